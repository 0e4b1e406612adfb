// The last things a link window did.
#include "EventList.h"

#include <QStringList>

namespace orvane {

EventList::EventList(QWidget *parent, int kept) : QListWidget(parent), m_kept(kept)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // Room for a few lines; the rest scrolls.
    setMaximumHeight(fontMetrics().height() * 6);
}

void EventList::add(const QString &line)
{
    addItem(line);
    while (count() > m_kept)
        delete takeItem(0);
    scrollToBottom();
}

QString EventList::text() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines << item(i)->text();
    return lines.join(QLatin1Char('\n'));
}

QString EventList::last() const
{
    return count() == 0 ? QString() : item(count() - 1)->text();
}

QLabel *troubleLine(QWidget *parent, const QString &objectName)
{
    auto *line = new QLabel(parent);
    line->setObjectName(objectName);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    line->hide();
    return line;
}

void showTrouble(QLabel *line, const QString &text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

} // namespace orvane

// The last things a link window did.
#include "EventList.h"

#include <QStringList>

namespace orvane {

EventList::EventList(QWidget *parent, int kept) : QListWidget(parent), m_kept(kept)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // A long line (the advice after a refused disk) wraps at the list's width instead of hiding its
    // end past a scroll bar.
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for a few lines; the rest scrolls.
    setMaximumHeight(fontMetrics().height() * 6);
}

void EventList::add(const QString &line)
{
    addItem(line);
    item(count() - 1)->setToolTip(line);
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
    if (line->text() == text && line->isHidden() == text.isEmpty())
        return;
    line->setText(text);
    line->setVisible(!text.isEmpty());
    // A window's least height leaves out what a wrapped line needs at its width: the window (or its
    // sub-window in the main program) grows to hold it, rather than squeezing what stands above it.
    QWidget *form = line->parentWidget();
    if (text.isEmpty() || !form || !form->isVisible() || !form->layout())
        return;
    form->layout()->activate();
    const int missing = form->layout()->totalHeightForWidth(form->width()) - form->height();
    QWidget *frame = form->isWindow() ? form : form->parentWidget();
    if (missing > 0 && frame)
        frame->resize(frame->width(), frame->height() + missing);
}

} // namespace orvane

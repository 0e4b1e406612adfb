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

} // namespace orvane

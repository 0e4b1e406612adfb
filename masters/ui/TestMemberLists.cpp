// Keeps the ticked tests and the selected list in step; Delete in the selected list unticks.
#include "TestMemberLists.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QSet>
#include <QSignalBlocker>

namespace orvane {

// Check boxes drive both lists: a changed item in the available list reaches ticked(), which adds
// or removes the matching row of the selected list. tick() and the Delete key only set check
// states and leave the rest to that path. Rows are matched by the id under Qt::UserRole, not by
// name. The object is a child of the available list and goes with it.
TestMemberLists::TestMemberLists(QListWidget *available, QListWidget *selected)
    : QObject(available), m_available(available), m_selected(selected)
{
    connect(m_available, &QListWidget::itemChanged, this, &TestMemberLists::ticked);
    m_selected->installEventFilter(this);
}

void TestMemberLists::offer(const QList<OfferedTest> &tests)
{
    // Filling a row emits itemChanged for its data and check state. Both lists are emptied here
    // and every row starts unticked, so ticked() has nothing to do.
    const QSignalBlocker quiet(m_available);
    m_available->clear();
    m_selected->clear();
    for (const auto &[id, name] : tests) {
        auto *item = new QListWidgetItem(name, m_available);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TestMemberLists::tick(const QList<qint32> &ids)
{
    // Signals stay on, so ticked() fills the selected list: with 3, 5 and 7 on offer, the ids 7
    // and 3 are added as 3, 7. Ids not on offer are ignored, and rows already ticked stay ticked.
    const QSet<qint32> wanted(ids.begin(), ids.end());
    for (int i = 0; i < m_available->count(); ++i) {
        QListWidgetItem *item = m_available->item(i);
        if (wanted.contains(item->data(Qt::UserRole).toInt()))
            item->setCheckState(Qt::Checked);
    }
}

QList<qint32> TestMemberLists::selectedIds() const
{
    QList<qint32> ids;
    for (int i = 0; i < m_selected->count(); ++i)
        ids.append(m_selected->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

void TestMemberLists::ticked(QListWidgetItem *item)
{
    const QVariant id = item->data(Qt::UserRole);
    // itemChanged also reports changes other than ticks, so the row is looked up first and a test
    // already selected is not added twice.
    int at = -1;
    for (int i = 0; i < m_selected->count() && at < 0; ++i)
        if (m_selected->item(i)->data(Qt::UserRole) == id)
            at = i;
    if (item->checkState() == Qt::Checked) {
        if (at < 0) {
            auto *chosen = new QListWidgetItem(item->text(), m_selected);
            chosen->setData(Qt::UserRole, id);
        }
    } else if (at >= 0) {
        // takeItem() hands the row over to the caller, which has to delete it.
        delete m_selected->takeItem(at);
    }
}

bool TestMemberLists::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_selected && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (QListWidgetItem *current = m_selected->currentItem()) {
            const QVariant id = current->data(Qt::UserRole);
            for (int i = 0; i < m_available->count(); ++i)
                if (m_available->item(i)->data(Qt::UserRole) == id) {
                    // This emits itemChanged, and ticked() then deletes the row `current` points
                    // to. The id was copied beforehand for that reason, and `current` must not be
                    // used after this.
                    m_available->item(i)->setCheckState(Qt::Unchecked);
                    break;
                }
        }
        // The Delete key is consumed here even when the list has no current row.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane

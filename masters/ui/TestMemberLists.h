// The two member lists of the profile and label-group editors: tests to tick, and the ticked ones.
#pragma once

#include "masters/CatalogueMembers.h"

#include <QList>
#include <QObject>

class QListWidget;
class QListWidgetItem;

namespace orvane {

class TestMemberLists : public QObject
{
    Q_OBJECT
public:
    // `available` gets a check box per test; `selected` mirrors the ticked ones in tick order.
    TestMemberLists(QListWidget *available, QListWidget *selected);

    // Offers these tests, none ticked.
    void offer(const QList<OfferedTest> &tests);
    // Ticks the offered tests among `ids`, in the order they are offered.
    void tick(const QList<qint32> &ids);
    // The ids of the selected list, in its order.
    QList<qint32> selectedIds() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ticked(QListWidgetItem *item);

    QListWidget *m_available;
    QListWidget *m_selected;
};

} // namespace orvane

// The bulk SMS list: SELECT (a tick), NAME, CONTACT, SMS, LABNO, PID.
#pragma once

#include "messaging/BulkSmsStore.h"

#include <QAbstractTableModel>
#include <QList>

namespace orvane {

// Holds the bulk SMS rows with a tick for each and offers them to a table view. Fill it with
// setRows before asking for a row or a tick: isTicked and row take an index within the current
// rows.
class BulkSmsListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // ColumnCount stays last, so that its value, 6, is the number of columns.
    enum Column { Select, Name, Contact, Sms, Labno, Pid, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<BulkSmsRow> rows, bool ticked);
    void setAllTicked(bool ticked);
    void setTicked(int row, bool ticked);
    bool isTicked(int row) const { return m_ticked.at(row); }
    const BulkSmsRow &row(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<BulkSmsRow> m_rows;
    // Same length and order as m_rows; setRows sets both.
    QList<bool> m_ticked;
};

} // namespace orvane

// The bulk SMS list's model: the rows as read, with a tick each.
#include "BulkSmsListModel.h"

namespace orvane {

// Keeps the rows and a parallel list of ticks, and shows them to a Qt view as a table whose first
// column is a check box. setRows replaces both lists inside one model reset, so they have the same
// length and one row index serves both. A click in the view arrives through setData, which hands
// it to setTicked; code that changes a tick announces it with dataChanged for the tick column
// alone.
void BulkSmsListModel::setRows(QList<BulkSmsRow> rows, bool ticked)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_ticked = QList<bool>(m_rows.size(), ticked);
    endResetModel();
}

void BulkSmsListModel::setAllTicked(bool ticked)
{
    // With no rows the last index would be row -1, so there is no range to announce.
    if (m_rows.isEmpty())
        return;
    m_ticked.fill(ticked);
    emit dataChanged(index(0, Select), index(rowCount() - 1, Select), {Qt::CheckStateRole});
}

void BulkSmsListModel::setTicked(int row, bool ticked)
{
    // The row goes straight into the list: it must lie within 0 to rowCount() - 1.
    m_ticked[row] = ticked;
    emit dataChanged(index(row, Select), index(row, Select), {Qt::CheckStateRole});
}

int BulkSmsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BulkSmsListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BulkSmsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const BulkSmsRow &r = m_rows.at(index.row());
    // The tick column answers the check state alone; with no display text the view draws just the
    // box.
    if (index.column() == Select)
        return role == Qt::CheckStateRole ? QVariant(m_ticked.at(index.row()) ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Name:
        return r.PATIENT_Name;
    case Contact:
        return r.PATIENT_Telno;
    case Sms:
        return r.sms;
    case Labno:
        return r.labno;
    case Pid:
        return r.PATIENT_id;
    default:
        return {};
    }
}

bool BulkSmsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Select || role != Qt::CheckStateRole)
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags BulkSmsListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Select)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant BulkSmsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The section indexes this array, so the headings must stand in the order of Column.
    static const char *const headings[] = {"SELECT", "NAME", "CONTACT", "SMS", "LABNO", "PID"};
    return QLatin1String(headings[section]);
}

} // namespace orvane

// The patient list's rows: the cells are made texts when they are painted, so a month of
// registrations goes into the grid in the time of the query.
#include "PatientListModel.h"

#include "core/DateFormat.h"

namespace orvane {

PatientListModel::PatientListModel(QColor oddRows, QObject *parent)
    : QAbstractTableModel(parent), m_oddRows(oddRows)
{
}

void PatientListModel::setRows(PatientList rows)
{
    beginResetModel();
    // The list came by value and is moved in, so a caller that hands over a temporary pays for no
    // copy of the rows.
    m_list = std::move(rows);
    endResetModel();
}

// Gives 0 for a row outside the list, which includes the -1 of an invalid index.
qint32 PatientListModel::patientIdAt(int row) const
{
    return row >= 0 && row < m_list.rows.size() ? m_list.rows.at(row).patientId : 0;
}

int PatientListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.rows.size());
}

int PatientListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant PatientListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const PatientListRow &row = m_list.rows.at(index.row());
        switch (index.column()) {
        case 0:
            return QString::number(row.patientId);
        case 1:
            // The name is asked of the list with the row as argument, so the whole PatientList is
            // kept here and not just its rows.
            return m_list.name(row);
        case 2:
            return row.labNo.isNull() ? QString() : row.labNo.toString();
        case 3:
            // A row without a valid date shows the text that came in its place.
            return row.date.isValid() ? formatShortDate(row.date) : row.dateText;
        default:
            return {};
        }
    }
    case Qt::BackgroundRole:
        // Rows count from 0 here, so the first, third and fifth rows on screen are 0, 2 and 4 and
        // take the m_oddRows colour.
        return index.row() % 2 == 0 ? m_oddRows : QColor(Qt::white);
    // Fixed along with the background, so a dark palette cannot put light text on the white rows.
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant PatientListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers for the vertical header, where it numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const headings[] = {"", "Patient Name", "Lab No", "Date"};
    return section >= 0 && section < 4 ? QString::fromLatin1(headings[section]) : QString();
}

// Takes the rows out of this list only. With ten rows, removing 2 from row 3 leaves eight, and
// rows 3 to 7 are then repainted, since their shading depends on their number. Removing the last
// rows leaves nothing below to repaint.
bool PatientListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // A range that does not fit is refused whole, never shortened.
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_list.rows.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_list.rows.remove(row, count);
    endRemoveRows();
    // The shading of the rows below changes with their place.
    if (row < m_list.rows.size())
        emit dataChanged(index(row, 0), index(int(m_list.rows.size()) - 1, 3), {Qt::BackgroundRole});
    return true;
}

} // namespace orvane

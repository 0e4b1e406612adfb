// The balance list's cells, headings and row colours.
#include "PaymentListModel.h"

#include "core/DateFormat.h"
#include "core/Money.h"
#include "registration/RegistrationAmounts.h"

#include <QBrush>
#include <QColor>

namespace orvane {

// Holds a copy of the balance rows and answers the view's questions about them. setRows replaces
// the whole list at once; the cells, colours and balance are worked out from the stored rows at
// each request. The two search methods give row numbers that hold only until the next setRows, and
// rowAt expects a number within the list.
PaymentListModel::PaymentListModel(QObject *parent) : QAbstractTableModel(parent) {}

void PaymentListModel::setRows(QList<PaymentRow> rows)
{
    // The swap must lie between the two reset calls: views then drop their old indexes and ask
    // again for the row count and the cells.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PaymentListModel::firstRowStartingWith(const QString &text) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].PATIENT_Name.startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

int PaymentListModel::rowOfPatient(qint32 patientId) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Patient_id == patientId)
            return i;
    return -1;
}

int PaymentListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows below a cell, so a valid parent gives 0, as the Qt model rules ask.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PaymentListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 7;
}

QVariant PaymentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PaymentRow &r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return QString::number(r.Patient_id);
        case 1:
            return r.PATIENT_Name;
        case 2:
            return r.Labno;
        case 3:
            return formatShortDate(r.PATIENT_Date);
        case 4:
            return moneyText(r.BillAmount);
        case 5:
            return moneyText(r.TotalAmountPaid);
        default:
            return moneyText(r.balance());
        }
    case Qt::BackgroundRole:
        // Only a positive balance is red. A settled registration, and an overpaid one with a
        // balance such as -12.50, stay white.
        return QBrush(r.balance() > 0 ? QColor(255, 0, 0) : QColor(255, 255, 255));
    case Qt::ForegroundRole:
        // The backgrounds are fixed colours, so the text colour is fixed too and does not follow a
        // dark palette.
        return QBrush(Qt::black);
    case Qt::TextAlignmentRole:
        // Columns 4 to 6 hold the money and are aligned right.
        return index.column() >= 4 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant PaymentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const headings[] = {
        "", "Patient Name", "Lab No", "Date", "Bill Amount", "Amount Paid", "Balance"};
    // The bound must match the number of headings and columnCount; a new column needs all three
    // changed, and its own case in data.
    return section >= 0 && section < 7 ? QVariant(QString::fromLatin1(headings[section])) : QVariant();
}

} // namespace orvane

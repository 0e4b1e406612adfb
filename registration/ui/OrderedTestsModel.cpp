// The ordered tests of a registration as the test grid shows them.
#include "OrderedTestsModel.h"

#include "core/Money.h"
#include "registration/RegistrationAmounts.h"

namespace orvane {

namespace {

// The grid shows rates to the cent and the save stores what it shows.
TestListRow toTheCent(TestListRow row)
{
    // The row is the function's own copy, so the caller's row keeps its unrounded rate.
    row.rate = roundMoney(row.rate);
    return row;
}

} // namespace

OrderedTestsModel::OrderedTestsModel(QObject *parent) : QAbstractTableModel(parent) {}

// One entry for each row, in grid order. The rates were rounded on their way in, so nothing is
// rounded here.
QList<double> OrderedTestsModel::rates() const
{
    QList<double> rates;
    rates.reserve(m_rows.size());
    for (const TestListRow &row : m_rows)
        rates.append(row.rate);
    return rates;
}

// A reset makes attached views drop their selection and any open editor. rateEdited is not raised,
// so whoever depends on the rates reads them again after the call.
void OrderedTestsModel::setRows(const QList<TestListRow> &rows)
{
    beginResetModel();
    m_rows.clear();
    for (const TestListRow &row : rows)
        m_rows.append(toTheCent(row));
    endResetModel();
}

void OrderedTestsModel::append(const TestListRow &row)
{
    const int r = int(m_rows.size());
    // The two numbers are the first and last new row, both inclusive: with three rows in the list
    // r is 3, and the one new row is 3 to 3. The call has to come before the list grows.
    beginInsertRows({}, r, r);
    m_rows.append(toTheCent(row));
    endInsertRows();
}

void OrderedTestsModel::setRate(int row, double rate)
{
    // A row outside the list is ignored, so the -1 of rowOf can be passed on without harm.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].rate = roundMoney(rate);
    const QModelIndex cell = index(row, RateColumn);
    emit dataChanged(cell, cell);
}

int OrderedTestsModel::rowOf(qint32 testId) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r).testId == testId)
            return r;
    return -1;
}

void OrderedTestsModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int OrderedTestsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a cell has no children, so only the invalid parent has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OrderedTestsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OrderedTestsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TestListRow &row = m_rows.at(index.row());
    // The editor opens with the same text as the cell shows.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case LetterColumn:
            return row.type;
        case IdColumn:
            return QString::number(row.testId);
        case NameColumn:
            return row.name;
        case RateColumn:
            return moneyText(row.rate);
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == RateColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant OrderedTestsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Nothing for the vertical header, so the rows carry no numbers from here.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == NameColumn)
        return QStringLiteral("Test Name");
    if (section == RateColumn)
        return QStringLiteral("Rate");
    return QString();
}

Qt::ItemFlags OrderedTestsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags fixed = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == RateColumn ? fixed | Qt::ItemIsEditable : fixed;
}

bool OrderedTestsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != RateColumn ||
        index.row() >= m_rows.size())
        return false;
    // Typed text is read by the same numericValue that PaymentBox uses for its boxes; another type
    // of value is converted by QVariant.
    const double typed = value.typeId() == QMetaType::QString
                             ? RegistrationAmounts::numericValue(value.toString())
                             : value.toDouble();
    TestListRow &row = m_rows[index.row()];
    // Compared as shown texts, not as doubles: "99.5" typed over a rate of 99.50 is accepted but
    // raises no signal.
    if (moneyText(typed) == moneyText(row.rate))
        return true;
    row.rate = roundMoney(typed);
    emit dataChanged(index, index);
    // Raised after the row holds the new rate, so a slot that calls rates() already gets it.
    emit rateEdited();
    return true;
}

bool OrderedTestsModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    // The last row is inclusive: removing 3 rows from row 2 announces 2 to 4. Removal raises no
    // rateEdited, only the model's own row signals.
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

} // namespace orvane

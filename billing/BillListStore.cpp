// The bill list's rows, totals, printed lines and deletion.
#include "BillListStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/Money.h"
#include "core/PatientPrinting.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QVariantList>

#include <cmath>

namespace orvane {

namespace {

// Reads, totals, prints and deletes rows of PATIENT_BILL_DETAILS, where a bill has no row of its
// own but is a group of lines. loadBills folds the lines into one entry per bill.
// tickedBillCondition goes the other way: it turns the key, number and date text of ticked bills
// into a row filter, which readPrintLines and deleteBills share. Periods are half-open, up to but
// not including the day after the last one, so a stored date with a time of day on the last day
// still counts.
QString dayText(const QDate &day)
{
    return isoDate(day);
}

} // namespace

// Appends to *values and never clears it, so the caller must first add the values of the
// placeholders that stand before the condition. Two bills produce two rows of three placeholders
// and six more values, in the order key, number, date.
QString tickedBillCondition(const QList<TickedBill> &bills, const QString &alias, QVariantList *values)
{
    // Q_ASSERT is compiled out of release builds, so the callers keep the limit: readPrintLines
    // refuses a longer list and deleteBills cuts it into slices.
    Q_ASSERT(bills.size() <= TickedBillsPerStatement);
    // An empty VALUES list would not parse, and leaving the condition out would make a delete take
    // the whole category; this one matches no row.
    if (bills.isEmpty())
        return QStringLiteral("1 = 0");
    // A list of rows rather than a chain of ORs: a month of ticked bills stays within the depth
    // of expression the database parses. The bill number is typed: the server reads an untyped
    // value in a list of rows as text.
    QStringList rows;
    rows.reserve(bills.size());
    for (const TickedBill &b : bills) {
        rows << QStringLiteral("(?, CAST(? AS INTEGER), ?)");
        *values << b.key << b.billNo << b.billDate;
    }
    return QStringLiteral("(%1.PatientBillDetId, %1.Bill_no, %1.Bill_Date) IN (VALUES %2)")
        .arg(alias, rows.join(QStringLiteral(", ")));
}

Result<QList<BillListLine>> BillListStore::loadBills(const QString &category, const QDate &from,
                                                     const QDate &to, int sortMode) const
{
    // The all-in-one list also tells bills apart by address and centre, as the lines carry them.
    const QString extra = category == QLatin1String("A")
                              ? QStringLiteral(", Patient_address1, Patient_Collection_Center")
                              : QString();
    // What is paid and due on the bill now, as its printed bill states it.
    const BillMoneySql money = billMoneySql(QStringLiteral("SUM(COALESCE(B.BillAmt, 0))"),
                                            QStringLiteral("MAX(COALESCE(B.Emergency_Charge, 0))"),
                                            QStringLiteral("MAX(COALESCE(B.Discount, 0))"));
    // The positions in this SELECT are the indexes read below. The extra columns of category A are
    // only grouped by, not selected, so indexes 0 to 9 hold for every category.
    QString sql =
        QStringLiteral("SELECT PATIENT_id, PATIENT_Name, Bill_no, Bill_Date, Sum(BillAmt), "
                       "PatientBillDetId, patient_Pincode, labno, %2, %3 FROM PATIENT_BILL_DETAILS B "
                       "WHERE Bill_Date >= ? AND Bill_Date < ? AND Bill_Category = ? "
                       "GROUP BY labno, Patientno, PATIENT_id, patient_Pincode, PATIENT_Name%1, Bill_no, "
                       "Bill_Date, TotalAmtPaid, PatientBillDetId, Bill_Category")
            .arg(extra, money.paid, money.balance);
    switch (sortMode) {
    case 3:
        sql += QStringLiteral(" ORDER BY PATIENT_Name");
        break;
    case 4:
        sql += QStringLiteral(" ORDER BY Bill_no");
        break;
    case 5:
        sql += QStringLiteral(" ORDER BY Bill_Date");
        break;
    default:
        sql += QStringLiteral(" ORDER BY Bill_no, labno DESC, Bill_Date DESC");
        break;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // For 1 to 31 March the bounds are 1 March and 1 April, the latter excluded.
    if (Result<> o = execBound(q, sql, {dayText(from), dayText(to.addDays(1)), category}); !o)
        return o;
    QList<BillListLine> lines;
    const Result<> read = forEachRow(q, [&] {
        BillListLine l;
        l.patientId = q.value(0).toInt();
        l.patientName = q.value(1).toString();
        l.billNo = q.value(2).toInt();
        // Kept as text because tickedBillCondition compares it for equality with the column; a
        // parsed and reformatted date might no longer match.
        l.billDate = q.value(3).toString();
        l.amount = q.value(4).toDouble();
        l.key = q.value(5).toString();
        l.paymentMode = q.value(6).toString();
        l.labNo = q.value(7).toInt();
        l.paid = roundMoney(q.value(8).toDouble());
        l.balance = roundMoney(q.value(9).toDouble());
        lines << l;
    });
    if (!read)
        return read;
    return lines;
}

QPair<QDate, QDate> BillListStore::financialYear(const QDate &day)
{
    // January to March belong to the year begun the April before: 15 February 2024 gives 1 April
    // 2023 to 31 March 2024, while 1 April 2024 opens the next year.
    const int first = day.month() >= 4 ? day.year() : day.year() - 1;
    return {QDate(first, 4, 1), QDate(first + 1, 3, 31)};
}

// The totals are matched to categories by position alone, so a failed query ends the call rather
// than leaving a gap in the list.
Result<QList<double>> BillListStore::yearTotals(const QDate &today) const
{
    const auto [from, to] = financialYear(today);
    QList<double> totals;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // One category at a time, so each sum reads only its own range of the category and date index.
    for (QChar category : BillCategories) {
        if (Result<> o =
                execBound(q,
                          QStringLiteral("SELECT Sum(BillAmt) FROM PATIENT_BILL_DETAILS "
                                         "WHERE Bill_Category = ? AND Bill_Date >= ? AND Bill_Date < ?"),
                          {QString(category), dayText(from), dayText(to.addDays(1))});
            !o)
            return o;
        const Result<bool> row = firstRow(q);
        if (!row)
            return row.outcome();
        totals << (row.value() ? q.value(0).toDouble() : 0.0);
        // Releases the result before the same query object runs for the next category.
        q.finish();
    }
    return totals;
}

QString BillListStore::totalText(double total)
{
    // A value within a hair of half a cent is a half (sums of REAL amounts carry float noise).
    const double cents = total * 100.0;
    double rounded = std::nearbyint(cents);
    // The nearest whole number alone would let noise decide a half. Here 267.49999999 cents counts
    // as 267.5; 267 is odd, so it becomes 268 and shows as 2.68, while 266.50000001 goes to 266
    // and shows as 2.66. Truncation goes towards zero, so "up" means away from zero for negative
    // totals.
    if (std::abs(std::abs(cents - std::trunc(cents)) - 0.5) < 1e-7) {
        const double down = std::trunc(cents);
        const double up = down + (cents < 0 ? -1 : 1);
        rounded = std::fmod(down, 2.0) == 0 ? down : up;
    }
    // The fixed two decimals protect the zeros of whole amounts: 100 becomes "100.00", the
    // trimming stops at the point, and "100" remains.
    QString text = QString::number(rounded / 100.0, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A total such as -0.001 rounds to negative zero, whose sign can outlast the trimming.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

Result<> BillListStore::readPrintLines(QSqlQuery &query, const QString &category,
                                       const QList<TickedBill> &bills) const
{
    if (bills.size() > TickedBillsPerStatement)
        return Result<>::refused(
            QStringLiteral("At most %1 bills can be printed together.").arg(TickedBillsPerStatement));
    // The category comes first because its placeholder precedes the condition's in the statement.
    QVariantList values{category};
    const QString condition = tickedBillCondition(bills, QStringLiteral("B"), &values);
    query = QSqlQuery(m_db);
    // The LEFT JOIN keeps bill lines whose patient has no row in PATIENT. The query is left
    // executed for the caller to step through.
    return execBound(
        query,
        QStringLiteral("SELECT B.*, ") + billPrintColumns() +
            QStringLiteral(" FROM PATIENT_BILL_DETAILS B LEFT JOIN PATIENT P ON P.PATIENT_id = B.Patient_id "
                           "WHERE B.Bill_Category = ? AND %1 "
                           "ORDER BY B.Bill_Date DESC, B.PatientBillDetId, B.Bill_no, B.Bill_Id")
                .arg(condition),
        values);
}

Result<> BillListStore::readPatients(QSqlQuery &query, const QList<qint32> &patientIds) const
{
    QStringList marks;
    QVariantList values;
    for (qint32 id : patientIds) {
        marks << QStringLiteral("?");
        values << id;
    }
    query = QSqlQuery(m_db);
    // An empty list becomes IN (NULL), which is valid SQL and matches nothing. A repeated id still
    // returns its patient once.
    return execBound(query,
                     QStringLiteral("SELECT * FROM PATIENT WHERE PATIENT_id IN (%1) ORDER BY PATIENT_id")
                         .arg(marks.isEmpty() ? QStringLiteral("NULL") : marks.join(u',')),
                     values);
}

Result<int> BillListStore::deleteBills(const QString &category, const QList<TickedBill> &bills,
                                       bool isAdmin) const
{
    if (!isAdmin)
        return Result<int>::refused(QStringLiteral("Only an administrator may delete bills."));
    if (bills.isEmpty())
        return 0;
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return Result<int>::failed(unit.message());
    int removed = 0;
    // 12000 bills go as slices of 5000, 5000 and 2000, all before the single commit below.
    for (qsizetype first = 0; first < bills.size(); first += TickedBillsPerStatement) {
        QVariantList values{category};
        const QString condition = tickedBillCondition(bills.mid(first, TickedBillsPerStatement),
                                                      QStringLiteral("PATIENT_BILL_DETAILS"), &values);
        QSqlQuery q(unit.database());
        if (Result<> o =
                execBound(q,
                          QStringLiteral("DELETE FROM PATIENT_BILL_DETAILS WHERE Bill_Category = ? AND %1")
                              .arg(condition),
                          values);
            !o)
            return o;
        // Counts lines, not bills: two bills of three lines each add 6.
        removed += q.numRowsAffected();
    }
    if (Result<> o = unit.commit(); !o)
        return o;
    return removed;
}

} // namespace orvane

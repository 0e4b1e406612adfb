// The export's bill statement.
#include "TallyBillStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"

#include <QSqlQuery>

namespace orvane {

// Runs one grouped query and turns each result row into a TallyBill, read by column position, so
// the SELECT list and the reading code must change together. A failed statement or a failed read
// returns its error at once, so a caller never gets a partial list.
Result<QList<TallyBill>> TallyBillStore::loadBills(QChar category, const QDate &from, const QDate &to) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Dates are ISO text: the half-open day range reads the category and date index.
    if (Result<> o =
            execBound(q,
                      QStringLiteral("SELECT Bill_no, Bill_Date, PATIENT_Name, Sum(BillAmt) AS BillAmt1, "
                                     "PatientBillDetId FROM PATIENT_BILL_DETAILS "
                                     "WHERE Bill_Category = ? AND Bill_Date >= ? AND Bill_Date < ? "
                                     "GROUP BY Bill_no, PATIENT_Name, Bill_Date, PatientBillDetId "
                                     "ORDER BY Bill_no, Bill_Date, PATIENT_Name, PatientBillDetId"),
                      {QString(category), isoDate(from), isoDate(to.addDays(1))});
        !o)
        return o;
    QList<TallyBill> bills;
    const Result<> read = forEachRow(q, [&] {
        TallyBill b;
        b.billNo = columnInt(q, 0);
        // Only the first ten characters are parsed, so "2024-03-05 00:00:00" gives 2024-03-05;
        // text that is no ISO date gives an invalid date.
        b.billDate = QDate::fromString(columnText(q, 1).left(10), Qt::ISODate);
        b.patientName = columnText(q, 2);
        // A sum that is null reads as 0.
        b.amount = q.value(3).toDouble();
        b.key = columnText(q, 4);
        bills << b;
    });
    if (!read)
        return read;
    return bills;
}

} // namespace orvane

// The bill list's SQL: the bills of a category in the working period, the year totals, the
// lines and patients of the ticked bills for the printed bill, and the deletion of ticked bills.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace orvane {

// One line of a bill list: the rows of one bill grouped together.
struct BillListLine
{
    qint32 patientId = 0;
    QString patientName;
    qint32 billNo = 0;
    QString billDate;  // as stored
    double amount = 0; // the sum of the bill's lines
    QString key;       // PatientBillDetId
    QString paymentMode;
    qint32 labNo = 0;
    // As the printed bill states them: what of the charge stands paid now and what is due on it
    // (a refund since the bill is due again).
    double paid = 0;
    double balance = 0;
};

// A ticked line as the list shows it: every part of it names the bill, so that two ticked bills
// never pull in a third that shares one's key and the other's number.
struct TickedBill
{
    QString key;
    qint32 billNo = 0;
    QString billDate; // as the list read it
};

// The bill categories in the order of the list's tabs.
inline const QString BillCategories = QStringLiteral("PXSAH");

class BillListStore
{
public:
    explicit BillListStore(QSqlDatabase db) : m_db(db) {}

    // The bills of a category whose date lies from `from` to `to` (both days whole). Sort mode 3
    // orders by patient name, 4 by bill number, 5 by bill date, any other by bill number, then
    // lab number and bill date descending.
    Result<QList<BillListLine>> loadBills(const QString &category, const QDate &from, const QDate &to,
                                          int sortMode) const;

    // The financial year (1 April to 31 March) that holds the day.
    static QPair<QDate, QDate> financialYear(const QDate &day);
    // The total billed in each category (in the order of BillCategories) in the financial year
    // of `today`; a category without bills counts 0.
    Result<QList<double>> yearTotals(const QDate &today) const;
    // A total as the labels show it: two decimals, halves to the even neighbour, no trailing
    // zeros and no thousands separator (345.5, 0).
    static QString totalText(double total);

    // Every column of the ticked bills' lines (at most TickedBillsPerStatement bills) of the category with
    // what the bill layout reads beside them (billPrintColumns: each line's bill and its own patient's
    // address), the most recent bill first and one bill's lines together.
    Result<> readPrintLines(QSqlQuery &query, const QString &category, const QList<TickedBill> &bills) const;
    // The registrations of the patients of those lines.
    Result<> readPatients(QSqlQuery &query, const QList<qint32> &patientIds) const;

    // Deletes every line of the ticked bills of the category, in one unit of work; only an
    // administrator may. Returns the number of lines removed.
    Result<int> deleteBills(const QString &category, const QList<TickedBill> &bills, bool isAdmin) const;

private:
    QSqlDatabase m_db;
};

// The most bills one statement names: three bound values each, well within the database's limit.
inline constexpr int TickedBillsPerStatement = 5000;

// The condition "the line belongs to one of these bills" (at most TickedBillsPerStatement) with its
// values, for any statement over PATIENT_BILL_DETAILS aliased `alias`.
QString tickedBillCondition(const QList<TickedBill> &bills, const QString &alias, QVariantList *values);

} // namespace orvane

// Category bills: the checks before a bill of one registration and one category, and the bill itself.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// One entry of the bill category box, in the box's order.
struct BillCategory
{
    QString entry;     // "Pathology" ...
    QString letter;    // Bill_Category: P, X, S, H or A
    QStringList types; // test types billed; empty: every type, profile headers too
};
const QList<BillCategory> &billCategories();
// The bill's heading: "BILL" for All-in-one, else the entry and " BILL".
QString billHeading(const BillCategory &category);

// The text key of a registration's bill of one category, "id/name/labno/dd-MMM-yyyy/letter", the
// date in English month names whatever the machine's locale: stored keys compare with it.
QString PatientBillDetId(qint32 patientId, const QString &patientName, const QString &labno,
                         const QDate &patientDate, const QString &letter);

struct BillRequest
{
    qint32 patientId = 0;
    QString patientName;
    QString labno;
    QDate patientDate;
    int category = -1; // position in billCategories()
    QDate billDate;    // today
};

struct ExistingBill
{
    qint32 billNo = 0;
    QDate billDate;
};

// What decides the questions before a bill is made.
struct BillCheck
{
    std::optional<double> discount;       // the registration's discount, when one was given
    std::optional<ExistingBill> existing; // the lowest-numbered bill of the category
};

struct MadeBill
{
    qint32 billNo = 0;
    QDate billDate;
    qint32 firstBillId = 0;
    int lines = 0; // 0: the registration has no test of the category, nothing was written
};

class BillMaker
{
public:
    explicit BillMaker(QSqlDatabase db) : m_db(std::move(db)) {}

    // Refused with DueMessage() unless the stored balance is zero; then the discount and an
    // existing bill, found by its key or by the registration and category.
    Result<BillCheck> check(const BillRequest &request) const;

    // In one unit of work: the balance again, the registration's lines of the category, the
    // first Bill_Id and the bill number of the category and financial year, and every line.
    // Two workstations billing at once wait for each other and never share a number.
    Result<MadeBill> makeBill(const BillRequest &request) const;

    static QString DueMessage();

private:
    QSqlDatabase m_db;
};

} // namespace orvane

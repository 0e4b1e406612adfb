// Bill lines copied from the registration's documents, numbered inside the writing transaction.
#include "BillMaker.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/Money.h"
#include "core/NumberSeries.h"
#include "core/StatementBatch.h"
#include "core/UnitOfWork.h"
#include "registration/RegistrationAmounts.h"
#include "schema/Columns.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <array>
#include <string_view>

namespace orvane {

namespace {

constexpr double Tolerance = 0.005;

// The registration's filter of the discount check and of the source lines: the id is the key, the
// name, lab number and date must still be those the list showed.
const QString RegistrationFilter =
    QStringLiteral("PATIENT_id = ? AND PATIENT_Name = ? AND labno = ? AND substr(PATIENT_Date, 1, 10) = ?");

QVariantList registrationValues(const BillRequest &r)
{
    return {r.patientId, r.patientName, r.labno.toLongLong(), isoDate(r.patientDate)};
}

// The source columns in the order of the bill line's columns Patient_id .. TotalAmtPaid.
const QString SourceColumns = QStringLiteral(
    "PATIENT_id, PATIENTno, PATIENT_Name, PATIENT_Address1, TESTMST_Alias, PATIENT_City, PATIENT_Country, "
    "PATIENT_State, PATIENT_Age, PATIENT_Region, PATIENT_Gender, PATIENT_Telno, PATIENT_Pincode, "
    "CENTER_Name, Doctor_Name1, Doctor_Name2, EmergencyCharges, EmergencyChargesPecent, Discount, "
    "DiscountPercent, DOCHDR_Rate, TESTMST_Name, PATIENT_AmountPaid, DOCHDR_Rate, labno, TotalAmountPaid");
constexpr int SourceColumnCount = 26;

// A bill line's columns, every one in the table's order: the lines of a bill go in one statement on
// a server (each statement sent costs it as much again as the row), one prepared row at a time on SQLite.
constexpr std::string_view LineTable = "PATIENT_BILL_DETAILS";
constexpr std::array<schema::Column, 32> LineColumns{{
    {0, "Bill_Id"},
    {1, "Bill_no"},
    {2, "PATIENT_Date"},
    {3, "Bill_Date"},
    {4, "Patient_id"},
    {5, "Patientno"},
    {6, "PATIENT_Name"},
    {7, "Patient_address1"},
    {8, "Patient_address2"},
    {9, "Patient_City"},
    {10, "Patient_Country"},
    {11, "Patient_State"},
    {12, "Patient_Age"},
    {13, "Patient_Region"},
    {14, "Patient_sex"},
    {15, "Patient_telno"},
    {16, "patient_Pincode"},
    {17, "Patient_Collection_Center"},
    {18, "DoctorName1"},
    {19, "DoctorName2"},
    {20, "Emergency_Charge"},
    {21, "EmergencyChargesPercentage"},
    {22, "Discount"},
    {23, "DiscountPercentage"},
    {24, "DocHdrRate"},
    {25, "TestName"},
    {26, "AmtPaid"},
    {27, "BillAmt"},
    {28, "Labno"},
    {29, "TotalAmtPaid"},
    {30, "PatientBillDetId"},
    {31, "Bill_Category"},
}};

} // namespace

const QList<BillCategory> &billCategories()
{
    static const QList<BillCategory> list{
        {QStringLiteral("Pathology"), QStringLiteral("P"), {QStringLiteral("P")}},
        {QStringLiteral("X Ray"),
         QStringLiteral("X"),
         {QStringLiteral("X"), QStringLiteral("D"), QStringLiteral("PR")}},
        {QStringLiteral("Sonography"),
         QStringLiteral("S"),
         {QStringLiteral("S"), QStringLiteral("CR"), QStringLiteral("CD")}},
        {QStringLiteral("HistoPathology"), QStringLiteral("H"), {QStringLiteral("H")}},
        {QStringLiteral("All-in-one"), QStringLiteral("A"), {}},
    };
    return list;
}

QString billHeading(const BillCategory &category)
{
    return category.letter == QLatin1String("A") ? QStringLiteral("BILL")
                                                 : category.entry + QStringLiteral(" BILL");
}

QString PatientBillDetId(qint32 patientId, const QString &patientName, const QString &labno,
                         const QDate &patientDate, const QString &letter)
{
    return QStringList{QString::number(patientId), patientName, labno, formatShortDate(patientDate), letter}
        .join(QLatin1Char('/'));
}

QString BillMaker::DueMessage()
{
    return QStringLiteral("Payment is Due\r\nCan't Generate Bill");
}

namespace {

// The registration's balance, read beside what the action needs of it.
int addBalanceRead(StatementBatch &batch, qint32 patientId)
{
    return batch.add(
        QStringLiteral("SELECT BillAmount - TotalAmountPaid FROM QER_PAYMENTS WHERE Patient_id = ?"),
        {patientId});
}

Result<> requireNoBalance(const QList<QVariantList> &balance)
{
    if (balance.isEmpty())
        return Result<>::refused(QStringLiteral("Patient Details Not Found"));
    // An overpaid registration is refused like one with money due.
    if (std::abs(roundMoney(balance.first().value(0).toDouble())) >= Tolerance)
        return Result<>::refused(BillMaker::DueMessage());
    return {};
}

} // namespace

Result<BillCheck> BillMaker::check(const BillRequest &request) const
{
    if (request.category < 0 || request.category >= billCategories().size())
        return Result<BillCheck>::refused(QStringLiteral("To make bill first Select Bill Category"));
    const BillCategory &category = billCategories().at(request.category);
    const QString key = PatientBillDetId(request.patientId, request.patientName, request.labno,
                                         request.patientDate, category.letter);
    // The balance, the concession and a bill made before, in one request.
    StatementBatch reads(m_db);
    const int balance = addBalanceRead(reads, request.patientId);
    const int discount = reads.add(QStringLiteral("SELECT Discount FROM PATIENT WHERE ") +
                                       RegistrationFilter + QStringLiteral(" AND Discount > 0"),
                                   registrationValues(request));
    // By the key as the bill was made, or by the registration when its name was corrected since.
    const int existing = reads.add(
        QStringLiteral("SELECT Bill_no, Bill_Date FROM PATIENT_BILL_DETAILS WHERE PatientBillDetId = ? "
                       "UNION ALL SELECT Bill_no, Bill_Date FROM PATIENT_BILL_DETAILS "
                       "WHERE Patient_id = ? AND Bill_Category = ? ORDER BY 1, 2 LIMIT 1"),
        {key, request.patientId, category.letter});
    if (Result<> o = reads.run(); !o)
        return Result<BillCheck>(o);
    if (Result<> o = requireNoBalance(reads.rows(balance)); !o)
        return Result<BillCheck>(o);
    BillCheck check;
    if (!reads.rows(discount).isEmpty())
        check.discount = reads.rows(discount).first().value(0).toDouble();
    if (!reads.rows(existing).isEmpty()) {
        const QVariantList &bill = reads.rows(existing).first();
        check.existing = ExistingBill{bill.value(0).toInt(),
                                      QDate::fromString(bill.value(1).toString().left(10), Qt::ISODate)};
    }
    return check;
}

Result<MadeBill> BillMaker::makeBill(const BillRequest &request) const
{
    if (request.category < 0 || request.category >= billCategories().size())
        return Result<MadeBill>::refused(QStringLiteral("To make bill first Select Bill Category"));
    if (!request.billDate.isValid())
        return Result<MadeBill>::failed(QStringLiteral("No bill date was given."));
    const BillCategory &category = billCategories().at(request.category);

    UnitOfWork work(m_db);
    if (!work.ok())
        return Result<MadeBill>::failed(work.message());

    QString sql = QStringLiteral("SELECT ") + SourceColumns +
                  QStringLiteral(" FROM VW_Patient_Bill_Details WHERE ") + RegistrationFilter +
                  QStringLiteral(" AND Profileid <= 0");
    QVariantList values = registrationValues(request);
    if (!category.types.isEmpty()) {
        QStringList marks;
        for (const QString &type : category.types) {
            marks << QStringLiteral("?");
            values << type;
        }
        sql +=
            QStringLiteral(" AND Type IN (%1) AND Profileid = 0 AND IsProfile = 'N'").arg(marks.join(u", "));
    }
    sql += QStringLiteral(" ORDER BY DOCHDR_lDocumentId");
    const Result<SqlPart> firstId =
        nextIdSql(QStringLiteral("Bill_Id"), QStringLiteral("PATIENT_BILL_DETAILS"), m_db);
    if (!firstId)
        return Result<MadeBill>(firstId.outcome());
    const Result<SqlPart> billNo =
        nextBillNoSql(QStringLiteral("A"), request.billDate, category.letter, m_db);
    if (!billNo)
        return Result<MadeBill>(billNo.outcome());

    // Under the write lock, in one request: the balance (a payment or refund saved since the list was
    // read counts), the lines and the numbers.
    StatementBatch reads(m_db);
    const int balance = addBalanceRead(reads, request.patientId);
    const int source = reads.add(sql, values);
    const int numbers =
        reads.add(QStringLiteral("SELECT %1, %2").arg(firstId.value().sql, billNo.value().sql),
                  firstId.value().values + billNo.value().values);
    if (Result<> o = reads.run(); !o)
        return Result<MadeBill>(o);
    if (Result<> o = requireNoBalance(reads.rows(balance)); !o)
        return Result<MadeBill>(o);
    const QList<QVariantList> &lines = reads.rows(source);
    MadeBill made;
    made.billDate = request.billDate;
    if (lines.isEmpty())
        return made;
    const QVariantList &numbered = reads.rows(numbers).value(0);
    made.firstBillId = numbered.value(0).toInt();
    made.billNo = numbered.value(1).toInt();

    const QString key = PatientBillDetId(request.patientId, request.patientName, request.labno,
                                         request.patientDate, category.letter);
    const QString patientDate = dayStart(request.patientDate);
    const QString billDate = dayStart(request.billDate);
    // The lines go with the commit.
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    qint32 billId = made.firstBillId;
    for (const QVariantList &line : lines) {
        QVariantList lineValues{billId++, made.billNo, patientDate, billDate};
        lineValues << line.mid(0, SourceColumnCount) << key << category.letter;
        rows << lineValues;
    }
    StatementBatch writes(m_db);
    writes.addRows(LineTable, LineColumns, rows);
    if (Result<> o = work.commit(writes); !o)
        return Result<MadeBill>(o);
    made.lines = int(lines.size());
    return made;
}

} // namespace orvane

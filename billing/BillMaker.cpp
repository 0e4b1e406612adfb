// Bill lines copied from the registration's documents, numbered inside the writing transaction.
#include "BillMaker.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/Money.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"
#include "registration/RegistrationAmounts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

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

const QString InsertLine = QStringLiteral(
    "INSERT INTO PATIENT_BILL_DETAILS (Bill_Id, Bill_no, PATIENT_Date, Bill_Date, Patient_id, Patientno, "
    "PATIENT_Name, Patient_address1, Patient_address2, Patient_City, Patient_Country, Patient_State, "
    "Patient_Age, Patient_Region, Patient_sex, Patient_telno, patient_Pincode, Patient_Collection_Center, "
    "DoctorName1, DoctorName2, Emergency_Charge, EmergencyChargesPercentage, Discount, DiscountPercentage, "
    "DocHdrRate, TestName, AmtPaid, BillAmt, Labno, TotalAmtPaid, PatientBillDetId, Bill_Category) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?)");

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

Result<> BillMaker::requireNoBalance(qint32 patientId) const
{
    QSqlQuery q(m_db);
    if (Result<> o = execBound(
            q, QStringLiteral("SELECT BillAmount - TotalAmountPaid FROM QER_PAYMENTS WHERE Patient_id = ?"),
            {patientId});
        !o)
        return o;
    if (!q.next())
        return Result<>::refused(QStringLiteral("Patient Details Not Found"));
    // An overpaid registration is refused like one with money due.
    if (std::abs(roundMoney(q.value(0).toDouble())) >= Tolerance)
        return Result<>::refused(DueMessage());
    return {};
}

Result<BillCheck> BillMaker::check(const BillRequest &request) const
{
    if (request.category < 0 || request.category >= billCategories().size())
        return Result<BillCheck>::refused(QStringLiteral("To make bill first Select Bill Category"));
    if (Result<> o = requireNoBalance(request.patientId); !o)
        return Result<BillCheck>(o);
    BillCheck check;
    QSqlQuery q(m_db);
    if (Result<> o = execBound(q,
                               QStringLiteral("SELECT Discount FROM PATIENT WHERE ") + RegistrationFilter +
                                   QStringLiteral(" AND Discount > 0"),
                               registrationValues(request));
        !o)
        return Result<BillCheck>(o);
    if (q.next())
        check.discount = q.value(0).toDouble();
    q.finish();

    const BillCategory &category = billCategories().at(request.category);
    const QString key = PatientBillDetId(request.patientId, request.patientName, request.labno,
                                         request.patientDate, category.letter);
    // By the key as the bill was made, or by the registration when its name was corrected since.
    if (Result<> o = execBound(
            q,
            QStringLiteral("SELECT Bill_no, Bill_Date FROM PATIENT_BILL_DETAILS WHERE PatientBillDetId = ? "
                           "UNION ALL SELECT Bill_no, Bill_Date FROM PATIENT_BILL_DETAILS "
                           "WHERE Patient_id = ? AND Bill_Category = ? ORDER BY 1, 2 LIMIT 1"),
            {key, request.patientId, category.letter});
        !o)
        return Result<BillCheck>(o);
    if (q.next())
        check.existing =
            ExistingBill{q.value(0).toInt(), QDate::fromString(q.value(1).toString().left(10), Qt::ISODate)};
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
    // Under the write lock: a payment or refund saved since the list was read counts.
    if (Result<> o = requireNoBalance(request.patientId); !o)
        return Result<MadeBill>(o);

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
    QSqlQuery source(m_db);
    source.setForwardOnly(true);
    if (Result<> o = execBound(source, sql, values); !o)
        return Result<MadeBill>(o);
    QList<QVariantList> lines;
    const Result<> read = forEachRow(source, [&] {
        QVariantList line;
        line.reserve(SourceColumnCount);
        for (int c = 0; c < SourceColumnCount; ++c)
            line << source.value(c);
        lines << line;
    });
    if (!read)
        return read;
    source.finish();
    MadeBill made;
    made.billDate = request.billDate;
    if (lines.isEmpty())
        return made;

    const Result<qint32> firstId =
        NextId(QStringLiteral("Bill_Id"), QStringLiteral("PATIENT_BILL_DETAILS"), m_db);
    if (!firstId)
        return Result<MadeBill>(firstId.outcome());
    const Result<qint32> billNo = NextBillNo(QStringLiteral("A"), request.billDate, category.letter, m_db);
    if (!billNo)
        return Result<MadeBill>(billNo.outcome());
    made.billNo = billNo.value();
    made.firstBillId = firstId.value();

    const QString key = PatientBillDetId(request.patientId, request.patientName, request.labno,
                                         request.patientDate, category.letter);
    const QString patientDate = dayStart(request.patientDate);
    const QString billDate = dayStart(request.billDate);
    QSqlQuery insert(m_db);
    if (Result<> o = prepareBound(insert, InsertLine); !o)
        return Result<MadeBill>(o);
    qint32 billId = made.firstBillId;
    for (const QVariantList &line : std::as_const(lines)) {
        QVariantList values{billId++, made.billNo, patientDate, billDate};
        values << line << key << category.letter;
        if (Result<> o = runBound(insert, values); !o)
            return Result<MadeBill>(o);
        ++made.lines;
    }
    if (Result<> o = work.commit(); !o)
        return Result<MadeBill>(o);
    return made;
}

} // namespace orvane

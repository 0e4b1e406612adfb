// Reads the rows of a patient's papers; every value is bound, id lists as one placeholder per id.
#include "PatientPrinting.h"

#include "BoundQuery.h"
#include "Connections.h"
#include "DateFormat.h"

#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

namespace orvane {

namespace {

// Every document of the patient that lies in a label group, profile headers included; the
// documents keep their registration order inside a group, so the aliases read as ordered.
constexpr const char *BarcodeLabelSql =
    "SELECT LABELGROUP.GRPID, LABELGROUP.GRPNAME, LABELGROUP.Prefix, QER_PATIENT.labno, "
    "QER_PATIENT.PATIENT_Name, QER_PATIENT.PATIENT_Date, QER_PATIENT.PATIENT_id, QER_PATIENT.WardNo, "
    "TESTMST.TESTMST_Alias "
    "FROM DOCHDR "
    "INNER JOIN QER_PATIENT ON DOCHDR.DOCHDR_lPatientId = QER_PATIENT.PATIENT_id "
    "INNER JOIN GROUPDET ON DOCHDR.DOCHDR_TestCatID = GROUPDET.TESTID "
    "INNER JOIN LABELGROUP ON LABELGROUP.GRPID = GROUPDET.GRPID "
    "INNER JOIN TESTMST ON DOCHDR.DOCHDR_TestCatID = TESTMST.TESTMST_CurrentId "
    "WHERE QER_PATIENT.PATIENT_id = ? "
    "ORDER BY LABELGROUP.GRPID, DOCHDR.DOCHDR_lDocumentId";

Result<> run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    return withData(
        [&](QSqlDatabase db) {
            query = QSqlQuery(db);
            return execBound(query, sql, values);
        },
        AfterData::LeaveOpen);
}

QVariantList idValues(const QList<qint32> &ids)
{
    QVariantList values;
    values.reserve(ids.size());
    for (qint32 id : ids)
        values << id;
    return values;
}

} // namespace

QStringList barcodeLabelColumns()
{
    return {QStringLiteral("GRPID"),        QStringLiteral("GRPNAME"),    QStringLiteral("labno"),
            QStringLiteral("PATIENT_Name"), QStringLiteral("TEST_ALIAS"), QStringLiteral("PATIENT_Date"),
            QStringLiteral("PATIENT_id"),   QStringLiteral("WardNo")};
}

QString barcodeLabelText(const QString &prefix, const QDate &patientDate, qint64 labNo)
{
    const QString date = patientDate.isValid() ? patientDate.toString(QStringLiteral("yyMMdd")) : QString();
    return prefix.trimmed() + date + QStringLiteral("%1").arg(labNo, 3, 10, QLatin1Char('0'));
}

Result<QList<BarcodeLabel>> readBarcodeLabels(qint32 patientId)
{
    QSqlQuery q;
    if (Result<> o = run(q, QLatin1String(BarcodeLabelSql), {patientId}); !o)
        return Result<QList<BarcodeLabel>>::failed(o.message());
    QList<BarcodeLabel> labels;
    std::optional<qint32> group; // no group yet: an id of 0 is a group like any other
    const Result<> read = forEachRow(q, [&] {
        const qint32 id = q.value(0).toInt();
        const QString alias = q.value(8).toString() + QStringLiteral(", ");
        if (group && *group == id) {
            // A test ordered alone and again inside a profile goes into one tube: named once.
            const QString name = alias.chopped(2);
            if (name.isEmpty() || !labels.last().TEST_ALIAS.split(QStringLiteral(", ")).contains(name))
                labels.last().TEST_ALIAS += alias;
            return;
        }
        group = id;
        BarcodeLabel l;
        l.GRPID = id;
        l.GRPNAME = q.value(1).toString();
        const QString registered = q.value(5).toString();
        l.labno = barcodeLabelText(q.value(2).toString(), QDate::fromString(registered.left(10), Qt::ISODate),
                                   q.value(3).toLongLong());
        l.PATIENT_Name = q.value(4).toString();
        l.TEST_ALIAS = alias;
        l.PATIENT_Date = registered;
        l.PATIENT_id = q.value(6).toInt();
        l.WardNo = q.value(7).toString();
        labels << l;
    });
    if (!read)
        return read;
    return labels;
}

std::optional<QList<qint32>> parseDocumentIds(const QString &idList)
{
    QList<qint32> ids;
    QSet<qint32> seen;
    for (const QString &part : idList.split(QLatin1Char(','))) {
        const QString text = part.trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const qint32 id = text.toInt(&ok);
        if (!ok)
            return std::nullopt;
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    }
    return ids;
}

Result<> readInvoiceRows(QSqlQuery &query, qint32 patientId)
{
    return run(query,
               QStringLiteral("SELECT *, -LastAmountPaid AS RefundAmount FROM QER_BILL WHERE Patient_id = ? "
                              "ORDER BY DOCHDR_lDocumentId"),
               {patientId});
}

Result<> readDocumentLines(QSqlQuery &query, const QList<qint32> &documentIds)
{
    // Sorted, because the report groups its lines by document.
    return run(query,
               QStringLiteral("SELECT * FROM QER_TESTS WHERE DOCHDR_lDocumentId IN (%1) "
                              "ORDER BY DOCHDR_lDocumentId, DOCDET_lFieldNo")
                   .arg(bindMarks(documentIds.size())),
               idValues(documentIds));
}

BillMoneySql billMoneySql(const QString &lines, const QString &emergency, const QString &concession)
{
    // A bill's amounts come from its own lines, which keep the registration as it stood when the
    // bill was made. A bill is made only at a balance of 0, so what had been paid then was the
    // registration's net; a category bill states that net and the tests it leaves to its other
    // bills, never the sum of its own lines as if it were what was charged.
    const QString allInOne = QStringLiteral("B.Bill_Category = 'A'");
    const QString charged = QStringLiteral("%1 + %2 - %3").arg(lines, emergency, concession);
    // A line written without what had been paid tells nothing of the registration but its own
    // tests, and it was billed paid in full all the same.
    const QString net =
        QStringLiteral("CASE WHEN %1 THEN %2 ELSE COALESCE(B.TotalAmtPaid, %2) END").arg(allInOne, charged);
    const QString paidAtBill = QStringLiteral("COALESCE(B.TotalAmtPaid, %1)").arg(charged);
    // What the registration owes now: a refund since the bill is due again, money paid since is
    // off it. Never more than the bill charged, nor below nothing; a registration deleted since
    // leaves the bill as it was made.
    const QString owed =
        QStringLiteral("COALESCE((SELECT M.BillAmount - M.TotalAmountPaid FROM QER_PAYMENTS M "
                       "WHERE M.PATIENT_id = B.Patient_id), %1 - %2)")
            .arg(net, paidAtBill);
    const QString balance =
        QStringLiteral("CASE WHEN %1 < 0 THEN 0 WHEN %1 > %2 THEN %2 ELSE %1 END").arg(owed, net);
    return {net, QStringLiteral("(%1 - (%2))").arg(net, balance), balance};
}

QString billPrintColumns()
{
    const QString lines = QStringLiteral("SUM(COALESCE(B.BillAmt, 0)) OVER (PARTITION BY B.PatientBillDetId, "
                                         "B.Bill_no, B.Bill_Date, B.Bill_Category)");
    const QString emergency = QStringLiteral("COALESCE(B.Emergency_Charge, 0)");
    const QString concession = QStringLiteral("COALESCE(B.Discount, 0)");
    const QString allInOne = QStringLiteral("B.Bill_Category = 'A'");
    const BillMoneySql money = billMoneySql(lines, emergency, concession);
    // Whole cents: a difference of sums is no amount of its own.
    auto cents = [](const QString &amount) {
        return QStringLiteral("CASE WHEN ABS(%1) < 0.005 THEN 0 ELSE %1 END").arg(amount);
    };
    return QStringLiteral("B.PatientBillDetId || '/' || B.Bill_no || '/' || B.Bill_Date AS BillGroup, "
                          "P.PATIENT_Address1 AS Reg_Address1, P.PATIENT_Address2 AS Reg_Address2, "
                          "P.PATIENT_City AS Reg_City, ") +
           QStringLiteral("CASE WHEN %1 THEN 0 ELSE %2 END AS Bill_LinesTotal, ").arg(allInOne, lines) +
           QStringLiteral("%1 AS Bill_TestsTotal, ")
               .arg(cents(money.net + QStringLiteral(" - %1 + %2").arg(emergency, concession))) +
           QStringLiteral("%1 AS Bill_Emergency, %2 AS Bill_Concession, ").arg(emergency, concession) +
           QStringLiteral("%1 AS Bill_NetAmount, %2 AS Bill_Paid, ").arg(cents(money.net), money.paid) +
           QStringLiteral("%1 AS Bill_Balance").arg(cents(money.balance));
}

Result<> readBillLines(QSqlQuery &query, qint32 billNo, const QDate &billDate, const QString &category)
{
    // A bill date is stored with or without a time of day; the whole day matches either.
    return run(
        query,
        QStringLiteral("SELECT B.*, ") + billPrintColumns() +
            QStringLiteral(" FROM Patient_Bill_Details B LEFT JOIN PATIENT P ON P.PATIENT_id = B.Patient_id "
                           "WHERE B.Bill_No = ? AND B.Bill_date >= ? AND B.Bill_date < ? "
                           "AND B.Bill_Category = ? ORDER BY B.Bill_Id"),
        {billNo, isoDate(billDate), isoDate(billDate.addDays(1)), category});
}

Result<> readPatientRow(QSqlQuery &query, qint32 patientId)
{
    return run(query, QStringLiteral("SELECT * FROM PATIENT WHERE Patient_Id = ?"), {patientId});
}

Result<> raisePrintCounts(const QList<qint32> &documentIds)
{
    if (documentIds.isEmpty())
        return {};
    QSqlQuery q;
    // One statement: counts that other workstations add meanwhile are not lost.
    return run(q,
               QStringLiteral("UPDATE DOCHDR SET NoOfPrintOuts = NoOfPrintOuts + 1 "
                              "WHERE DOCHDR_lDocumentId IN (%1)")
                   .arg(bindMarks(documentIds.size())),
               idValues(documentIds));
}

} // namespace orvane

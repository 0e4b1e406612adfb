// The queries of the Word report steps.
#include "WordReportStore.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"

#include <QSqlQuery>
#include <QStringList>

namespace orvane {

// Reads what a Word report needs from the database: the company's details through the system
// connection, the document's header row and the test's template names through the connection given
// to the store. A failed query comes back as an error, whereas a missing row is a success with
// empty content, so callers have to tell the two apart. The test id in the header is the key that
// templates() expects. Values are read by position and therefore depend on the column order of
// each SELECT.
bool isHistopathology(const QString &testType)
{
    return testType.trimmed().compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
}

Result<WordCompany> companyOf(qint32 companyId)
{
    return withSystemData([companyId](QSqlDatabase db) -> Result<WordCompany> {
        QSqlQuery q(db);
        if (Result<> o =
                readBound(q,
                          QStringLiteral("SELECT COMPANY_Name, COMPANY_Address1, COMPANY_Address2, "
                                         "COMPANY_City, COMPANY_State, COMPANY_PostalCode, "
                                         "COMPANY_PhoneNumber, COMPANY_Email, COMPANY_Pathologist, "
                                         "COMPANY_PathoDegree, COMPANY_RadDegree, COMPANY_SonoDegree "
                                         "FROM COMPANY WHERE COMPANY_Setupid = ?"),
                          {companyId});
            !o)
            return o;
        WordCompany c;
        if (!q.next())
            return c;
        // Name, address parts, phone and email are trimmed through this helper; the pathologist
        // and the degrees below are taken as stored.
        auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
        c.name = text(0);
        QStringList address;
        // Columns 1 to 5 are the two address lines, city, state and postal code. Blank ones are
        // skipped so that no stray comma appears: "12 Hill Road", "", "Pune", "", "411001" becomes
        // "12 Hill Road, Pune, 411001".
        for (int i = 1; i <= 5; ++i)
            if (!text(i).isEmpty())
                address << text(i);
        c.address = address.join(QStringLiteral(", "));
        c.phone = text(6);
        c.email = text(7);
        c.pathologist = q.value(8).toString();
        c.pathologistDegree = q.value(9).toString();
        c.radiologistDegree = q.value(10).toString();
        c.sonologistDegree = q.value(11).toString();
        return c;
    });
}

Result<std::optional<WordReportHeader>> WordReportStore::header(qint32 documentId)
{
    using R = Result<std::optional<WordReportHeader>>;
    QSqlQuery q(m_db);
    // The inner joins drop the row when the patient or the test is missing, while the left joins
    // keep it without a centre or doctor, whose columns then read as empty texts.
    if (Result<> o = readBound(
            q,
            QStringLiteral(
                "SELECT A.LabNo, B.Patient_Date, B.Patient_Name, B.Patient_Age, B.Patient_Gender, "
                "C.CENTER_Name, "
                "D.DOCTOR_NAME, E.TESTMST_PrintFormat, E.TESTMST_ReportHeading, A.DOCHDR_TestCatID, E.Type "
                "FROM DOCHDR A INNER JOIN PATIENT B ON A.DOCHDR_lPatientId = B.PATIENT_id "
                "LEFT JOIN COLLECTIONCENTER C ON C.CENTER_id = B.PATIENT_SampleCollected "
                "LEFT JOIN DOCTOR D ON D.DOCTOR_id = B.PATIENT_Doctorid "
                "INNER JOIN TESTMST E ON E.TESTMST_CurrentId = A.DOCHDR_TestCatID "
                "WHERE A.DOCHDR_lDocumentId = ?"),
            {documentId});
        !o)
        return o;
    if (!q.next())
        return R(std::nullopt);
    WordReportHeader h;
    // The numbers follow the SELECT list, where the centre (5) comes before the doctor (6). A
    // column inserted in the middle shifts every number after it.
    h.labNo = q.value(0).toString();
    h.patientDate = columnDate(q, 1);
    h.patientName = q.value(2).toString();
    h.age = q.value(3).toString();
    h.sex = q.value(4).toString();
    h.centerName = q.value(5).toString();
    h.doctorName = q.value(6).toString();
    h.printFormat = q.value(7).toString();
    h.reportHeading = q.value(8).toString();
    h.testId = q.value(9).toInt();
    h.testType = q.value(10).toString();
    return R(h);
}

Result<QStringList> WordReportStore::templates(qint32 testId)
{
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q,
                      QStringLiteral("SELECT TEST_FieldName FROM TEST_Format_DET WHERE TEST_TestMasterID = ? "
                                     "ORDER BY TEST_FormatSrNo"),
                      {testId});
        !o)
        return o;
    QStringList names;
    // A NULL name is kept as an empty entry, so the list has one entry per row and positions still
    // match the query's order.
    const Result<> read = forEachRow(q, [&] { names << q.value(0).toString(); });
    // When reading stops with an error, the names collected so far are dropped rather than
    // returned as a short list.
    if (!read)
        return read;
    return Result<QStringList>(names);
}

} // namespace orvane

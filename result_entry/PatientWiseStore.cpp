// Statements of the patient-wise result entry.
#include "PatientWiseStore.h"

#include "core/BoundQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

namespace {

// Dates are stored as ISO text with a time: the day after the end is the first one left out.
QVariantList period(const QDate &from, const QDate &to)
{
    // For 1 to 31 March 2024 this gives 2024-03-01 and 2024-04-01. A document stamped late on the
    // 31st still sorts below the second text, so the whole last day is included.
    return {from.toString(QStringLiteral("yyyy-MM-dd")),
            to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))};
}

} // namespace

bool ReportRunDocument::passedOver() const
{
    // This test comes first, so even a type P document is passed over when its print format is
    // blank. The types below are compared exactly, and a type outside those four is kept.
    if (printFormat.trimmed().isEmpty() || profileId == -1)
        return true;
    return type == QLatin1String("X") || type == QLatin1String("S") || type == QLatin1String("H") ||
           type == QLatin1String("R");
}

// The inner join drops a document whose test is no longer in TESTMST. A patient without pathology
// documents gives an empty list, not a failure.
Result<QList<PatientDocument>> PatientWiseStore::pathologyDocuments(qint32 patientId)
{
    using R = Result<QList<PatientDocument>>;
    QSqlQuery q(m_db);
    if (Result<> o = readBound(
            q,
            QStringLiteral("SELECT H.DOCHDR_lDocumentId, H.DOCHDR_TestCatID FROM DOCHDR H "
                           "JOIN TESTMST M ON M.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                           "WHERE H.DOCHDR_lPatientId = ? AND M.Type = 'P' ORDER BY H.DOCHDR_lDocumentId"),
            {patientId});
        !o)
        return R(o);
    QList<PatientDocument> rows;
    const Result<> read = forEachRow(q, [&] { rows.append({columnInt(q, 0), columnInt(q, 1)}); });
    if (!read)
        return read;
    return rows;
}

Result<std::optional<PatientContact>> PatientWiseStore::contact(qint32 patientId)
{
    using R = Result<std::optional<PatientContact>>;
    QSqlQuery q(m_db);
    if (Result<> o = readBound(
            q,
            QStringLiteral(
                "SELECT P.PATIENT_Name, P.PATIENT_Telno, D.DOCTOR_id, D.DOCTOR_Name, D.DOCTOR_Telno "
                "FROM PATIENT P LEFT JOIN DOCTOR D ON D.DOCTOR_id = P.PATIENT_Doctorid "
                "WHERE P.PATIENT_id = ?"),
            {patientId});
        !o)
        return R(o);
    // A false next() means either a read error or no such patient; lastError tells them apart, so
    // a database failure is not reported as a deleted patient.
    if (!q.next())
        return q.lastError().isValid() ? R::failed(failureText(q)) : R(std::nullopt);
    PatientContact c;
    c.name = columnText(q, 0);
    c.telno = columnText(q, 1);
    // Tested on the id from the joined DOCTOR row, not on the patient's own doctor id: a patient
    // who still points at doctor 7 after that row is gone gets false here.
    c.hasDoctor = !q.value(2).isNull();
    c.doctorName = columnText(q, 3);
    c.doctorTelno = columnText(q, 4);
    return std::optional<PatientContact>(c);
}

Result<> PatientWiseStore::saveValues(const QList<ChangedResult> &values)
{
    return PathologyResultStore(m_db).saveValues(values);
}

Result<QList<ReportRunDocument>> PatientWiseStore::reportRunDocuments(qint32 patientId, const QDate &from,
                                                                      const QDate &to)
{
    using R = Result<QList<ReportRunDocument>>;
    QSqlQuery q(m_db);
    QVariantList values{patientId};
    // Appends the two dates as separate entries, so the list holds three values in the order of
    // the three marks: patient, first day, day after the last.
    values << period(from, to);
    if (Result<> o = readBound(
            q,
            QStringLiteral("SELECT H.DOCHDR_lDocumentId, M.TESTMST_Name, M.Type, M.TESTMST_TestType, "
                           "M.TESTMST_PrintFormat, H.Profileid "
                           "FROM PATIENT P JOIN DOCHDR H ON H.DOCHDR_lPatientId = P.PATIENT_id "
                           "JOIN TESTMST M ON M.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                           "WHERE P.PATIENT_id = ? AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? "
                           "ORDER BY P.PATIENT_Name, M.TESTMST_Name, H.DOCHDR_lDocumentId"),
            values);
        !o)
        return R(o);
    // Rows are returned unfiltered; passedOver is left to the caller. Documents of the same test
    // follow each other by document id.
    QList<ReportRunDocument> rows;
    const Result<> read = forEachRow(q, [&] {
        ReportRunDocument d;
        d.documentId = columnInt(q, 0);
        d.testName = columnText(q, 1);
        d.type = columnText(q, 2);
        d.testType = columnText(q, 3);
        d.printFormat = columnText(q, 4);
        d.profileId = columnInt(q, 5);
        rows.append(d);
    });
    if (!read)
        return read;
    return rows;
}

} // namespace orvane

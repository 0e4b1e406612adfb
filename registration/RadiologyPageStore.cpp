// Statements of the radiology page.
#include "RadiologyPageStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

namespace {

} // namespace

// Reads the patients and the documents of the non-pathology tests for a period, finds a document's
// patient and counts prints. The methods share nothing but the connection: the caller takes a
// patient id from one list and passes it to the next call. A period is half-open, from the start
// of its first day up to but not including the start of the day after its last, so documents with
// a time on the last day are included. A failed statement or fetch comes back as a failed Result,
// not as an empty list.
Result<QList<PatientTreeRow>> RadiologyPageStore::patients(const QDate &from, const QDate &to,
                                                           PatientTreeOrder order) const
{
    // Documents of the period that bring a patient in.
    const QString reports = QStringLiteral(
        "FROM DOCHDR H JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
        "WHERE H.DOCHDR_lPatientId = P.PATIENT_id AND COALESCE(H.Profileid, 0) <> -1 AND T.Type <> 'P' "
        "AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ?");
    QSqlQuery q(m_db);
    // The text in %1 stands twice, once for the lab number and once for the EXISTS, so its two
    // dates are bound twice in the same order. EXISTS keeps a patient to one row however many
    // documents match, and the highest document id picks the lab number.
    if (const Result<> o =
            readBound(q,
                      QStringLiteral("SELECT P.PATIENT_id, P.PATIENT_Name, (SELECT H.labno %1 "
                                     "ORDER BY H.DOCHDR_lDocumentId DESC LIMIT 1), P.PATIENT_Age, "
                                     "P.PATIENT_Gender FROM PATIENT P WHERE EXISTS (SELECT 1 %1) "
                                     "ORDER BY %2")
                          .arg(reports, order == PatientTreeOrder::ByName
                                            ? QStringLiteral("P.PATIENT_Name, P.PATIENT_id")
                                            : QStringLiteral("P.PATIENT_id")),
                      {dayStart(from), dayStart(to.addDays(1)), dayStart(from), dayStart(to.addDays(1))});
        !o)
        return o;
    QList<PatientTreeRow> rows;
    const Result<> read = forEachRow(q, [&] {
        rows.append({q.value(0).toInt(), columnText(q, 1), columnText(q, 2), q.value(3), q.value(4)});
    });
    if (!read)
        return read;
    return rows;
}

Result<QList<RadiologyDocumentRow>> RadiologyPageStore::documents(qint32 patientId, const QDate &from,
                                                                  const QDate &to) const
{
    QSqlQuery q(m_db);
    // The profile is joined with LEFT JOIN because a single test has none and must still be
    // listed.
    if (const Result<> o = readBound(
            q,
            QStringLiteral(
                "SELECT H.DOCHDR_lDocumentId, H.MarkComplete, H.labno, D.DOCTOR_Name, H.DOCHDR_dDate, "
                "T.TESTMST_Name, T.TESTMST_PrintFormat, T.TESTMST_CurrentId, T.Type, H.Profileid, "
                "PR.TESTMST_Name, EXISTS (SELECT 1 FROM DOCDET V WHERE V.DOCDET_lHeaderId = "
                "H.DOCHDR_lDocumentId "
                "AND (V.DOCDET_tFieldValue <> '' OR V.DOCDET_tFieldValue1 <> '')) "
                "FROM DOCHDR H JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                "JOIN DOCTOR D ON D.DOCTOR_id = H.DOCHDR_lDoctorId "
                "LEFT JOIN TESTMST PR ON PR.TESTMST_CurrentId = H.Profileid "
                "WHERE T.Type <> 'R' AND T.Type <> 'P' AND H.DOCHDR_lPatientId = ? "
                "AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? ORDER BY T.TESTMST_Name, "
                "H.DOCHDR_lDocumentId"),
            {patientId, dayStart(from), dayStart(to.addDays(1))});
        !o)
        return o;
    QList<RadiologyDocumentRow> rows;
    const Result<> read = forEachRow(q, [&] {
        RadiologyDocumentRow r;
        r.documentId = q.value(0).toInt();
        r.complete = columnText(q, 1) == QLatin1String("Y");
        r.labNo = columnText(q, 2);
        r.doctorName = columnText(q, 3);
        // The first ten characters are the date part, so "2024-03-05 14:30:00" gives 5 March 2024.
        r.date = QDate::fromString(columnText(q, 4).left(10), Qt::ISODate);
        r.testName = columnText(q, 5);
        // Only a profile's member has a Profileid above 0; a null one reads as 0 and gets no
        // suffix.
        if (q.value(9).toInt() > 0 && !q.value(10).isNull())
            r.testName += QStringLiteral(" [ ") + columnText(q, 10) + QStringLiteral(" ]");
        r.printFormat = columnText(q, 6);
        r.testId = q.value(7).toInt();
        r.type = columnText(q, 8);
        r.hasValue = q.value(11).toInt() != 0;
        rows.append(r);
    });
    if (!read)
        return read;
    return rows;
}

Result<qint32> RadiologyPageStore::patientOf(qint32 documentId) const
{
    QSqlQuery q(m_db);
    if (const Result<> o =
            readBound(q,
                      QStringLiteral("SELECT P.PATIENT_id FROM DOCHDR H JOIN PATIENT P ON "
                                     "P.PATIENT_id = H.DOCHDR_lPatientId WHERE H.DOCHDR_lDocumentId = ?"),
                      {documentId});
        !o)
        return o;
    if (q.next())
        return q.value(0).toInt();
    // next() is false both for no row and for a failed fetch; only lastError() tells them apart.
    return q.lastError().isValid() ? Result<qint32>::failed(failureText(q)) : Result<qint32>(0);
}

Result<> RadiologyPageStore::countPrint(qint32 documentId) const
{
    QSqlQuery q(m_db);
    // The database adds the one itself, so two prints at the same time both count. COALESCE is
    // needed because null + 1 stays null.
    return readBound(q,
                     QStringLiteral("UPDATE DOCHDR SET NoOfPrintOuts = COALESCE(NoOfPrintOuts, 0) + 1 "
                                    "WHERE DOCHDR_lDocumentId = ?"),
                     {documentId});
}

} // namespace orvane

// The range's documents in the order the period run relies on: patient, then document id.
#include "PeriodDocumentStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

namespace {

// Dates are ISO text, possibly with a time: the day after the end is the first one left out.
constexpr const char *DocumentsSql =
    "SELECT P.labno, H.DOCHDR_lPatientId, H.DOCHDR_lDocumentId, P.PATIENT_Name, H.DOCHDR_dDate, "
    "T.TESTMST_Name, T.TESTMST_PrintFormat, T.TESTMST_TestType, PROFILE.TESTMST_Name AS Profile, T.Type "
    "FROM DOCHDR H "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "LEFT JOIN TESTMST AS PROFILE ON PROFILE.TESTMST_CurrentId = H.Profileid "
    "WHERE H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? %1"
    "ORDER BY H.DOCHDR_lPatientId, H.DOCHDR_lDocumentId, P.PATIENT_Name, T.TESTMST_Name";

} // namespace

// Compares whole, upper-case letters, which works on padded columns because read() trims the type
// first. P and R give false.
bool PeriodDocument::isWordReport() const
{
    return type == QLatin1String("X") || type == QLatin1String("S") || type == QLatin1String("H");
}

QString PeriodDocument::formatColumn() const
{
    // Biochemistry wins over the print format: a document of test type "B" shows "BioChem" even
    // when its test has a format of its own.
    return isBioChem() ? QStringLiteral("BioChem") : printFormat;
}

Result<QList<PeriodDocument>> PeriodDocumentStore::documents(const QDate &from, const QDate &to) const
{
    // The empty filter makes %1 vanish from the statement, leaving just the two date bounds to
    // bind.
    return read({}, {isoDate(from), isoDate(to.addDays(1))});
}

Result<QList<PeriodDocument>> PeriodDocumentStore::patientDocuments(qint32 patientId, const QDate &from,
                                                                    const QDate &to) const
{
    // The filter lands after both date conditions, so the patient's id has to be the third value.
    // Its trailing space keeps it apart from ORDER BY, which follows %1 directly.
    return read(QStringLiteral("AND H.DOCHDR_lPatientId = ? "),
                {isoDate(from), isoDate(to.addDays(1)), patientId});
}

Result<QList<PeriodDocument>> PeriodDocumentStore::read(const QString &filter,
                                                        const QVariantList &values) const
{
    QSqlQuery q(m_db);
    if (Result<> o = readBound(q, QString::fromLatin1(DocumentsSql).arg(filter), values); !o)
        return o;
    QList<PeriodDocument> rows;
    const Result<> rowsRead = forEachRow(q, [&] {
        PeriodDocument d;
        d.labNo = columnText(q, 0);
        d.patientId = q.value(1).toInt();
        d.documentId = q.value(2).toInt();
        d.patientName = columnText(q, 3);
        d.date = columnDate(q, 4);
        d.testName = columnText(q, 5);
        // Trimmed, like the test type and type below, because these codes are compared exactly: "B
        // " would not pass isBioChem().
        d.printFormat = columnText(q, 6).trimmed();
        d.testType = columnText(q, 7).trimmed();
        d.profile = columnText(q, 8);
        d.type = columnText(q, 9).trimmed();
        rows << d;
    });
    // A failure during the walk discards the rows gathered so far, so a run never starts on part
    // of a range.
    if (!rowsRead)
        return rowsRead;
    return rows;
}

} // namespace orvane

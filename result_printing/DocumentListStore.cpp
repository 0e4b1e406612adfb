// The document lists' statements, every value bound; a period is a half-open range of stored
// date-times, so the last day's documents are in it whatever their hour.
#include "DocumentListStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/ListRows.h"
#include "core/SqlDialect.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace orvane {

namespace {

// Each list comes from a statement run by readBound and walked by forEachRow, and a failure in
// either is handed back in place of the list. Values are mostly read by position, so a SELECT and
// the lambda that reads it must change together. The test-wise and patient-wise lists derive their
// state through stateOf, while both print lists end in toPrint and must select the same four
// columns. The store holds nothing but its connection, so every call reads the database again.
constexpr const char *TestsSql = "SELECT * FROM TESTMST ORDER BY TESTMST_Name, TESTMST_CurrentId";
constexpr const char *PrintFormatSql = "SELECT TESTMST_PrintFormat FROM TESTMST WHERE TESTMST_CurrentId = ?";

// %1: the value column that counts for the test's letter. A complete document's colour does not
// depend on its values: only the others look into their result rows. The test's own columns and
// the doctors' names are read once beside it, not joined into every row.
constexpr const char *TestDocumentsSql =
    "SELECT H.DOCHDR_lDocumentId, H.MarkComplete, H.DOCHDR_sDocNo, P.PATIENT_Name, H.labno, "
    "H.DOCHDR_lDoctorId, H.DOCHDR_dDate, "
    "CASE WHEN H.MarkComplete = 'Y' THEN TRUE ELSE "
    "EXISTS (SELECT 1 FROM DOCDET V WHERE V.DOCDET_lHeaderId = H.DOCHDR_lDocumentId AND V.%1 <> '') END "
    "FROM DOCHDR H "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "WHERE H.DOCHDR_TestCatID = ? AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? "
    "ORDER BY H.DOCHDR_lDocumentId DESC";
constexpr const char *TestColumnsSql =
    "SELECT TESTMST_PrintFormat, Type FROM TESTMST WHERE TESTMST_CurrentId = ?";
constexpr const char *DoctorNamesSql = "SELECT DOCTOR_id, DOCTOR_Name FROM DOCTOR";

// The join to R gives a name only when Profileid is above 0; as a LEFT JOIN it keeps documents
// outside a profile, with a null name that patientDocuments tests for. The join to T is an inner
// one, so a document whose test row is gone is not listed. A null Type fails the comparison with
// 'R' too and drops the row.
constexpr const char *PatientDocumentsSql =
    "SELECT H.DOCHDR_lDocumentId, T.TESTMST_CurrentId, T.Type, T.TESTMST_PrintFormat, H.labno, "
    "T.TESTMST_Name, "
    "R.TESTMST_Name, D.DOCTOR_Name, H.DOCHDR_dDate, H.MarkComplete, "
    "CASE WHEN H.MarkComplete = 'Y' THEN TRUE ELSE "
    "EXISTS (SELECT 1 FROM DOCDET V WHERE V.DOCDET_lHeaderId = H.DOCHDR_lDocumentId "
    "AND (V.DOCDET_tFieldValue <> '' OR V.DOCDET_tFieldValue1 <> '')) END "
    "FROM DOCHDR H "
    "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "LEFT JOIN DOCTOR D ON D.DOCTOR_id = H.DOCHDR_lDoctorId "
    "LEFT JOIN TESTMST R ON H.Profileid > 0 AND R.TESTMST_CurrentId = H.Profileid "
    "WHERE H.DOCHDR_lPatientId = ? AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? AND T.Type <> 'R' "
    "ORDER BY T.TESTMST_Name, H.DOCHDR_lDocumentId";

// The first four columns are the ones toPrint reads by position. Unlike the patient-wise list
// there is no test on Type here, so rows of type R come through as well.
constexpr const char *PatientDocumentsToPrintSql =
    "SELECT H.DOCHDR_lDocumentId, T.Type, T.TESTMST_PrintFormat, T.TESTMST_TestType "
    "FROM DOCHDR H "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "WHERE P.PATIENT_id = ? AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? "
    "ORDER BY P.PATIENT_Name, T.TESTMST_Name, H.DOCHDR_lDocumentId";

// Ends in a space and without an ORDER BY because registrations() appends to it: first the
// optional name condition, then the order.
constexpr const char *RegistrationsSql =
    "SELECT PATIENT_id, labno, PATIENT_Name, PATIENT_Date, PATIENT_DoctorID, Doc1 AS Doctor_Name "
    "FROM QER_PATIENT WHERE PATIENT_Date >= ? AND PATIENT_Date < ? ";

// Takes no period: the patient's id alone selects the documents. Rows with Profileid -1 are left
// out, and so is a null Profileid, since SQL does not count null <> -1 as true.
constexpr const char *RegistrationDocumentsSql =
    "SELECT H.DOCHDR_lDocumentId, T.Type, T.TESTMST_PrintFormat, T.TESTMST_TestType "
    "FROM DOCHDR H "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "WHERE P.PATIENT_id = ? AND H.Profileid <> -1 "
    "ORDER BY H.DOCHDR_lDocumentId";

// The mark is tested first, so "Y" gives Complete even when the second argument is 0. With any
// other mark, 1 gives InProgress, and 0 or null gives WithoutValue.
DocumentState stateOf(const QVariant &markComplete, const QVariant &hasValue)
{
    if (markComplete.toString() == u"Y")
        return DocumentState::Complete;
    // A driver may deliver the SQL truth value as a bool or as a number; toInt turns both into 0
    // or 1.
    return hasValue.toInt() ? DocumentState::InProgress : DocumentState::WithoutValue;
}

// Expects a query that has been run but not yet advanced, with id, type, print format and test
// type as columns 0 to 3. The braces fill DocumentToPrint in the order of its fields, so
// reordering that struct would swap values silently.
Result<QList<DocumentToPrint>> toPrint(QSqlQuery &q)
{
    QList<DocumentToPrint> rows;
    const Result<> read = forEachRow(q, [&] {
        rows.append(
            {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    });
    // Without this check a fetch that breaks off halfway would pass for a complete, shorter list.
    if (!read)
        return read;
    return rows;
}

} // namespace

Result<QList<CatalogueTest>> DocumentListStore::tests()
{
    QSqlQuery q(m_db);
    if (Result<> o = readBound(q, QLatin1String(TestsSql), {}); !o)
        return o;
    QList<CatalogueTest> rows;
    const Result<> read = forEachRow(q, [&] {
        // With SELECT * only the first two positions are relied on; Type is looked up by name
        // because its place depends on the table.
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(QStringLiteral("Type")).toString()});
    });
    if (!read)
        return read;
    return rows;
}

Result<QString> DocumentListStore::printFormatOfTest(qint32 testId)
{
    QSqlQuery q(m_db);
    if (Result<> o = readBound(q, QLatin1String(PrintFormatSql), {testId}); !o)
        return o;
    // No row and a null format both end as empty text, so the caller cannot tell them apart.
    return q.next() ? q.value(0).toString() : QString();
}

QString DocumentListStore::testDocumentsStatement(const QString &typeLetter)
{
    // A column name cannot be bound, so it is put into the text. Only these two literals can get
    // there, never the letter itself: "P" gives DOCDET_tFieldValue, while "X" or an empty letter
    // gives DOCDET_tFieldValue1.
    const QString column =
        typeLetter == u"P" ? QStringLiteral("DOCDET_tFieldValue") : QStringLiteral("DOCDET_tFieldValue1");
    return QString::fromLatin1(TestDocumentsSql).arg(column);
}

QString DocumentListStore::patientDocumentsStatement()
{
    return QLatin1String(PatientDocumentsSql);
}

// Runs three statements one after the other on the same query object: the test's columns, the
// doctors' names, then the documents. The letter passed in decides only which value column counts;
// the type put in each row is the one the catalogue holds.
Result<QList<TestDocument>> DocumentListStore::testDocuments(qint32 testId, const QString &typeLetter,
                                                             const QDate &from, const QDate &to)
{
    QSqlQuery q(m_db);
    // A test that is gone lists nothing.
    if (Result<> o = readBound(q, QLatin1String(TestColumnsSql), {testId}); !o)
        return o;
    if (!q.next())
        return QList<TestDocument>{};
    // Both texts are copied out now because the next statement on q replaces this result.
    const QString printFormat = q.value(0).toString();
    const QString type = q.value(1).toString();
    QHash<qint32, QString> doctors;
    if (Result<> o = readBound(q, QLatin1String(DoctorNamesSql)); !o)
        return o;
    const Result<> doctorsRead =
        forEachRow(q, [&] { doctors.insert(q.value(0).toInt(), q.value(1).toString()); });
    if (!doctorsRead)
        return doctorsRead;

    // The order of the values follows the question marks: the test's id, the first day, then the
    // end that is itself left out. For 1 to 31 March the rows run up to, but not including, 1
    // April.
    if (Result<> o =
            readBound(q, testDocumentsStatement(typeLetter), QVariantList{testId} + periodValues(from, to));
        !o)
        return o;
    QList<TestDocument> rows;
    const Result<> read = forEachRow(q, [&] {
        TestDocument d;
        d.documentId = q.value(0).toInt();
        d.docNo = q.value(2).toString();
        d.patientName = q.value(3).toString();
        d.labNo = q.value(4).toString();
        // A null doctor id reads as 0 and is looked up like any other id; value() gives empty text
        // for an id the hash does not hold.
        d.doctorName = doctors.value(q.value(5).toInt()); // empty when the doctor is gone
        d.date = dateOf(q.value(6));
        d.printFormat = printFormat;
        d.type = type;
        d.state = stateOf(q.value(1), q.value(7));
        rows.append(std::move(d));
    });
    if (!read)
        return read;
    return rows;
}

Result<QList<PatientDocument>> DocumentListStore::patientDocuments(qint32 patientId, const QDate &from,
                                                                   const QDate &to)
{
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q, patientDocumentsStatement(), QVariantList{patientId} + periodValues(from, to));
        !o)
        return o;
    QList<PatientDocument> rows;
    const Result<> read = forEachRow(q, [&] {
        PatientDocument d;
        d.documentId = q.value(0).toInt();
        d.testId = q.value(1).toInt();
        d.type = q.value(2).toString();
        d.printFormat = q.value(3).toString();
        d.labNo = q.value(4).toString();
        d.testName = q.value(5).toString();
        // Tests for null rather than empty text, as null is what the LEFT JOIN leaves without a
        // profile. A test "Urea" in a profile "Renal" becomes "Urea [ Renal ]".
        if (!q.value(6).isNull())
            d.testName += QStringLiteral(" [ ") + q.value(6).toString() + QStringLiteral(" ]");
        d.doctorName = q.value(7).toString();
        d.date = dateOf(q.value(8));
        d.state = stateOf(q.value(9), q.value(10));
        rows.append(std::move(d));
    });
    if (!read)
        return read;
    return rows;
}

Result<QList<DocumentToPrint>> DocumentListStore::patientDocumentsToPrint(qint32 patientId, const QDate &from,
                                                                          const QDate &to)
{
    QSqlQuery q(m_db);
    if (Result<> o = readBound(q, QLatin1String(PatientDocumentsToPrintSql),
                               QVariantList{patientId} + periodValues(from, to));
        !o)
        return o;
    return toPrint(q);
}

Result<QList<Registration>> DocumentListStore::registrations(const QDate &from, const QDate &to,
                                                             RegistrationSearch search, const QString &text)
{
    QString sql = QLatin1String(RegistrationsSql);
    // The period's two values come first, matching the two question marks already in the
    // statement.
    QVariantList values = periodValues(from, to);
    // The condition and its value are added together, so the count of question marks always equals
    // the count of values. With All, the text is ignored.
    if (search != RegistrationSearch::All) {
        // Both conditions name the backslash as LIKE's escape character, doubled here only for
        // C++. The doctor's comparison takes its operator from the connection's dialect, because
        // ignoring letter case is written differently from one database to another.
        sql += search == RegistrationSearch::PatientName
                   ? QStringLiteral("AND PATIENT_Name LIKE ? ESCAPE '\\' ")
                   : QStringLiteral("AND Doc1 %1 ? ESCAPE '\\' ").arg(dialectOf(m_db).likeNoCase());
        values << likePrefixPattern(text);
    }
    // Must be appended last, after any condition. The id settles the order of registrations with
    // equal name and date, so repeated searches list them alike.
    sql += QStringLiteral("ORDER BY PATIENT_Name, PATIENT_Date ASC, PATIENT_id");
    QSqlQuery q(m_db);
    if (Result<> o = readBound(q, sql, values); !o)
        return o;
    QList<Registration> rows;
    const Result<> read = forEachRow(q, [&] {
        // Filled by position into Registration, so the SELECT's column order and the struct's
        // field order have to agree. The doctor's id is kept as text.
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), dateOf(q.value(3)),
                     q.value(4).toString(), q.value(5).toString()});
    });
    if (!read)
        return read;
    return rows;
}

Result<QList<DocumentToPrint>> DocumentListStore::registrationDocuments(qint32 patientId)
{
    QSqlQuery q(m_db);
    if (Result<> o = readBound(q, QLatin1String(RegistrationDocumentsSql), {patientId}); !o)
        return o;
    return toPrint(q);
}

} // namespace orvane

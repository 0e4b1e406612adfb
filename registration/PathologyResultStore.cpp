// The pathology page's reads and its save.
#include "PathologyResultStore.h"

#include "PatientBalance.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/DocumentSaves.h"
#include "core/UnitOfWork.h"
#include "masters/FormulaEvaluator.h"
#include "masters/ResultGridModel.h"
#include "masters/TestStore.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace orvane {

namespace {

// Reads a patient's pathology documents from the database and writes changed result values back. A
// read joins document headers, test definitions and stored values in memory by document id. On the
// way back, the grid's unsaved rows become a list of values in their stored form, and the save
// writes that list as given, so the conversion must come first. Database failures travel up as a
// Result, and a multi-step read gives no partial list when a step fails.
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

Result<QList<PathologyDocument>> PathologyResultStore::documentsOf(qint32 patientId) const
{
    QList<PathologyDocument> documents;
    // Maps a document id to its position in the list, so the value query below finds its document
    // without a search. Positions stay right while the list grows, where pointers into it might
    // not.
    QHash<qint32, int> indexOfDocument;
    QList<qint32> testIds;
    {
        // The block ends this query before the test store and the value query use the same
        // connection.
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (Result<> o =
                execBound(q,
                          QStringLiteral("SELECT H.DOCHDR_lDocumentId, H.DOCHDR_TestCatID FROM DOCHDR H "
                                         "INNER JOIN TESTMST T ON H.DOCHDR_TestCatID = T.TESTMST_CurrentId "
                                         "WHERE H.DOCHDR_lPatientId = ? AND T.Type = 'P' "
                                         "ORDER BY H.DOCHDR_lDocumentId"),
                          {patientId});
            !o)
            return o;
        const Result<> read = forEachRow(q, [&] {
            PathologyDocument d;
            d.documentId = q.value(0).toInt();
            // Holds only the test's id for now; the loop below puts the full definition in its
            // place.
            d.test.Testid = q.value(1).toInt();
            indexOfDocument.insert(d.documentId, int(documents.size()));
            documents << d;
        });
        if (!read)
            return read;
    }
    if (documents.isEmpty())
        return documents;

    // Each test once, however many documents of it the patient has.
    QHash<qint32, clsTest> tests;
    TestStore store(m_db);
    for (PathologyDocument &d : documents) {
        const qint32 testId = d.test.Testid;
        auto it = tests.constFind(testId);
        // The first document of a test fetches the definition, and later ones copy it from the
        // hash. One test that cannot be fetched fails the whole read.
        if (it == tests.constEnd()) {
            clsTest test;
            if (Result<> o = store.fetch(testId, test); !o)
                return o;
            it = tests.insert(testId, test);
        }
        d.test = *it;
    }

    // The values by document, never by test.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o =
            execBound(q,
                      QStringLiteral("SELECT D.DOCDET_lHeaderId, D.DOCDET_lFieldNo, D.DOCDET_tFieldValue "
                                     "FROM DOCDET D INNER JOIN DOCHDR H ON D.DOCDET_lHeaderId = "
                                     "H.DOCHDR_lDocumentId WHERE H.DOCHDR_lPatientId = ?"),
                      {patientId});
        !o)
        return o;
    const Result<> read = forEachRow(q, [&] {
        // The query returns values of all the patient's documents, whatever their test type. Rows
        // of a document that is not in the list are passed over here.
        const auto it = indexOfDocument.constFind(q.value(0).toInt());
        if (it != indexOfDocument.constEnd())
            documents[*it].values.insert(q.value(1).toInt(), text(q.value(2)));
    });
    if (!read)
        return read;
    return documents;
}

QString PathologyResultStore::storedValue(const QString &value, bool carriesFormula)
{
    if (carriesFormula) {
        // An empty formula result stays empty and does not become a number.
        if (value.isEmpty())
            return value;
        bool number = false;
        const double v = value.toDouble(&number);
        // A formula result that does not parse as a number is kept as its text.
        return number ? FormulaEvaluator::formatTwoDecimals(v) : value;
    }
    // This must come before the whole-number rule, which would turn "0.0" into "0" and "007" into
    // "7".
    if (value.startsWith(QLatin1Char('0')))
        return value;
    // Digits are required on both sides of the point, so "12.", ".5" and "+5" do not match and are
    // kept as typed.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (decimal.match(value).hasMatch()) {
        // "-12.0" gives -12, equals its rounded value and is stored as "-12"; "12.50" is not whole
        // and keeps its last zero. From 1000000000000000 upwards the typed text is kept.
        const double v = value.toDouble();
        // Beyond 15 digits a double no longer holds every whole number exactly.
        if (v == std::round(v) && std::abs(v) < 1e15)
            return QString::number(qint64(std::round(v)));
    }
    return value;
}

QString PathologyResultStore::documentGoneMessage(qint32 documentId)
{
    return QStringLiteral("The result document %1 is no longer stored (its registration was changed or "
                          "deleted meanwhile); nothing was saved.")
        .arg(documentId);
}

QList<StoredResultValue> PathologyResultStore::unsavedValues(const ResultGridModel &grid)
{
    QList<StoredResultValue> values;
    for (int row : grid.unsavedRows()) {
        // Grid rows of several documents lie in blocks, so the document is looked up for each row.
        const ResultGridModel::Document &d = grid.document(grid.blockOf(row));
        values.append({d.documentId, d.testId, grid.fieldNoAt(row),
                       storedValue(grid.valueText(row), grid.carriesFormula(row))});
    }
    return values;
}

Result<> PathologyResultStore::saveValues(const QList<StoredResultValue> &values) const
{
    // The values, their inserts and the save counts share this unit, and each early return below
    // leaves before its commit.
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return unit.status();
    QSqlQuery update(m_db);
    if (Result<> o =
            prepareBound(update, QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = ? "
                                                "WHERE DOCDET_lHeaderId = ? AND DOCDET_lTestCatId = ? "
                                                "AND DOCDET_lFieldNo = ?"));
        !o)
        return o;
    // Only into a document of that test that is still there.
    QSqlQuery insert(m_db);
    // Selecting from DOCHDR makes the insert depend on the header: with no document of that id and
    // test it adds no row and reports no error. The placeholders run field, value, document, test,
    // unlike those of the update.
    if (Result<> o = prepareBound(
            insert,
            QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                           "DOCDET_lTestCatId, DOCDET_tFieldValue1) SELECT H.DOCHDR_lDocumentId, ?, ?, "
                           "H.DOCHDR_TestCatID, '' FROM DOCHDR H "
                           "WHERE H.DOCHDR_lDocumentId = ? AND H.DOCHDR_TestCatID = ?"));
        !o)
        return o;
    for (const StoredResultValue &v : values) {
        if (Result<> o = runBound(update, {v.value, v.documentId, v.testId, v.fieldNo}); !o)
            return o;
        // A row was there and now holds the value; going on to the insert would add a second row
        // for the same field.
        if (update.numRowsAffected() > 0)
            continue;
        if (Result<> o = runBound(insert, {v.fieldNo, v.value, v.documentId, v.testId}); !o)
            return o;
        // Neither statement touched a row, so the document is gone or belongs to another test.
        // Values already written in this loop are not committed either.
        if (insert.numRowsAffected() < 1)
            return Result<>::failed(documentGoneMessage(v.documentId));
    }
    QList<qint32> documents;
    // An id is added once for each value: three values of document 7 pass 7 three times.
    for (const StoredResultValue &v : values)
        documents << v.documentId;
    // Counted before the commit, so a failure here also fails the save of the values.
    if (Result<> o = countDocumentSaves(m_db, documents); !o)
        return o;
    return unit.commit();
}

Result<PathologyContact> PathologyResultStore::contact(qint32 patientId) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o =
            execBound(q,
                      QStringLiteral("SELECT P.PATIENT_Name, P.PATIENT_Telno, D.DOCTOR_Name, D.DOCTOR_Telno "
                                     "FROM PATIENT P LEFT JOIN DOCTOR D ON P.PATIENT_Doctorid = D.DOCTOR_id "
                                     "WHERE P.PATIENT_id = ?"),
                      {patientId});
        !o)
        return o;
    if (!q.next()) {
        // No row can mean a broken read or a missing patient; the error state tells which, as a
        // failure or a refusal.
        if (q.lastError().isValid())
            return Result<PathologyContact>::failed(failureText(q));
        return Result<PathologyContact>::refused(QStringLiteral("The patient is no longer registered."));
    }
    return PathologyContact{text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3))};
}

Result<double> PathologyResultStore::balanceDue(qint32 patientId) const
{
    return patientBalanceDue(m_db, patientId);
}

Result<QList<PrintRunDocument>> PathologyResultStore::printRunDocuments(qint32 patientId, const QDate &from,
                                                                        const QDate &to) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The end is the midnight after the last day, left out: for a period up to 31 March, a
    // document of 31 March 18:30 is taken and one of 1 April 00:00 is not. Tests whose print
    // format is NULL or empty are dropped.
    if (Result<> o = execBound(
            q,
            QStringLiteral("SELECT H.DOCHDR_lDocumentId, T.TESTMST_Name, T.TESTMST_TestType, "
                           "T.TESTMST_PrintFormat, H.labno, EXISTS (SELECT 1 FROM DOCDET D WHERE "
                           "D.DOCDET_lHeaderId = H.DOCHDR_lDocumentId AND D.DOCDET_tFieldValue <> '') "
                           "FROM DOCHDR H INNER JOIN TESTMST T ON H.DOCHDR_TestCatID = "
                           "T.TESTMST_CurrentId WHERE H.DOCHDR_lPatientId = ? AND H.DOCHDR_dDate >= ? "
                           "AND H.DOCHDR_dDate < ? AND COALESCE(T.TESTMST_PrintFormat, '') <> '' "
                           "ORDER BY T.TESTMST_Name, H.DOCHDR_lDocumentId"),
            {patientId, isoDateTime(QDateTime(from, QTime(0, 0))),
             isoDateTime(QDateTime(to.addDays(1), QTime(0, 0)))});
        !o)
        return o;
    QList<PrintRunDocument> documents;
    const Result<> read = forEachRow(q, [&] {
        documents << PrintRunDocument{q.value(0).toInt(), text(q.value(1)), text(q.value(2)),
                                      text(q.value(3)),   text(q.value(4)), q.value(5).toBool()};
    });
    if (!read)
        return read;
    return documents;
}

} // namespace orvane

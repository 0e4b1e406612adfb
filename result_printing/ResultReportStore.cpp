// Result lines with their abnormal marks, histogram pictures and print counts; every value bound.
#include "ResultReportStore.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/ReportRows.h"
#include "platform/report/ReportError.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace orvane {

namespace {

// Result lines pass through markedLines, which runs the statement, has the marks added and, for
// several documents, puts them in the caller's order. Single texts pass through firstText. Every
// access gets its connection from withData and leaves it open afterwards, and rows are copied into
// a table or text before the lambda returns, so no query outlives its connection.
constexpr const char *AllLinesSql =
    "SELECT * FROM QER_TESTS WHERE DOCHDR_lDocumentId = ? ORDER BY DOCDET_lFieldNo";
constexpr const char *ValuedLinesSql = "SELECT * FROM QER_TESTS WHERE DOCDET_tFieldValue <> '' AND "
                                       "DOCHDR_lDocumentId = ? ORDER BY DOCDET_lFieldNo";
// %1 takes the optional value condition and %2 one question mark per document. The order by
// document and field number is the base that markedLines' stable sort builds on.
constexpr const char *BioChemLinesSql =
    "SELECT * FROM QER_TESTS WHERE %1DOCHDR_lDocumentId IN (%2) ORDER BY DOCHDR_lDocumentId, DOCDET_lFieldNo";
constexpr const char *ValuedOnly = "DOCDET_tFieldValue <> '' AND ";
// One row per document; another document of the patient has histograms of its own.
constexpr const char *HistogramSql = "SELECT * FROM DOCHISTO WHERE DOCHDR_lDocumentId = ?";
constexpr const char *PrintFormatSql =
    "SELECT T.TESTMST_PrintFormat FROM DOCHDR H JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "WHERE H.DOCHDR_lDocumentId = ?";
constexpr const char *NarrationSql = "SELECT DOCDET_tFieldValue1 FROM DOCDET WHERE DOCDET_lHeaderId = ? "
                                     "ORDER BY DOCDET_lFieldNo LIMIT 1";
// The database adds the one itself, so two prints counted at the same moment do not overwrite each
// other's number.
constexpr const char *CountPrintSql =
    "UPDATE DOCHDR SET NoOfPrintOuts = NoOfPrintOuts + 1 WHERE DOCHDR_lDocumentId = ?";

// The rows of QER_TESTS with the two mark columns after the view's own; documents in `order`
// (when given) and fields by number.
Result<ReportTable> markedLines(const QString &sql, const QVariantList &values,
                                const QList<qint32> &order = {})
{
    Result<MarkedLines> marked = withData(
        [&](QSqlDatabase db) -> Result<MarkedLines> {
            QSqlQuery q(db);
            // Lets the driver drop rows already passed; whatever reads q may therefore only move
            // forward.
            q.setForwardOnly(true);
            if (Result<> o = execBound(q, sql, values); !o)
                return o;
            return markedResultLines(q);
        },
        AfterData::LeaveOpen);
    if (!marked)
        return Result<ReportTable>::failed(marked.message());
    MarkedLines lines = std::move(marked).value();
    // Without a wanted order the rows stay as the statement sorted them.
    if (order.isEmpty())
        return ReportTable(lines.columns, lines.rows);
    // A server names the view's columns in lower case.
    int document = -1;
    for (int c = 0; c < lines.columns.size() && document < 0; ++c) {
        if (lines.columns.at(c).compare(QLatin1String("DOCHDR_lDocumentId"), Qt::CaseInsensitive) == 0)
            document = c;
    }
    if (document < 0)
        return Result<ReportTable>::failed(QStringLiteral("QER_TESTS has no column DOCHDR_lDocumentId"));
    QList<QVariantList> &rows = lines.rows;
    QHash<qint32, int> position;
    // An id given twice keeps its last place: for 7, 3, 7 the positions are 3 at 1 and 7 at 2, so
    // document 3 comes first.
    for (int i = 0; i < order.size(); ++i)
        position.insert(order.at(i), i);
    // Only the document's position is compared; the stable sort keeps each document's lines by
    // field number. Given 12, 5, the database returns 5 first, but 12 has position 0 and moves
    // ahead.
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        return position.value(a.at(document).toInt()) < position.value(b.at(document).toInt());
    });
    return ReportTable(lines.columns, rows);
}

// The first row's text of a statement about one document; empty when there is no row.
Result<QString> firstText(const char *sql, qint32 documentId)
{
    return withData(
        [&](QSqlDatabase db) -> Result<QString> {
            QSqlQuery q(db);
            if (Result<> o = execBound(q, QLatin1String(sql), {documentId}); !o)
                return o;
            // next() is false both for no row and for an error; lastError tells a failure from a
            // plain empty answer.
            if (!q.next())
                return q.lastError().isValid() ? Result<QString>::failed(failureText(q)) : QString();
            return columnText(q, 0);
        },
        AfterData::LeaveOpen);
}

} // namespace

Result<ReportTable> ResultReportStore::documentLines(qint32 documentId, ResultLines lines)
{
    return markedLines(QLatin1String(lines == ResultLines::All ? AllLinesSql : ValuedLinesSql), {documentId});
}

Result<ReportTable> ResultReportStore::bioChemLines(const QList<qint32> &documentIds, ResultLines lines)
{
    // Markers and values grow side by side: ids 4 and 9 give "?, ?" and two values.
    QStringList marks;
    QVariantList values;
    for (qint32 id : documentIds) {
        marks << QStringLiteral("?");
        values << id;
    }
    // An empty IN () is not valid in standard SQL. IN (NULL) matches no row, so the statement
    // still runs and gives a table with columns but no lines.
    if (documentIds.isEmpty())
        marks << QStringLiteral("NULL");
    const QString filter = lines == ResultLines::Valued ? QLatin1String(ValuedOnly) : QString();
    return markedLines(QString::fromLatin1(BioChemLinesSql).arg(filter, marks.join(QStringLiteral(", "))),
                       values, documentIds);
}

Result<QString> ResultReportStore::printFormat(qint32 documentId)
{
    return firstText(PrintFormatSql, documentId);
}

Result<ReportTable> ResultReportStore::histograms(qint32 documentId)
{
    return withData(
        [documentId](QSqlDatabase db) -> Result<ReportTable> {
            QSqlQuery q(db);
            if (Result<> o = execBound(q, QLatin1String(HistogramSql), {documentId}); !o)
                return o;
            return reportRows(q);
        },
        AfterData::LeaveOpen);
}

Result<QString> ResultReportStore::narration(qint32 documentId)
{
    return firstText(NarrationSql, documentId);
}

Result<> CountPrint(qint32 documentId)
{
    return withData(
        [documentId](QSqlDatabase db) {
            return execStatement(db, QLatin1String(CountPrintSql), {documentId});
        },
        AfterData::LeaveOpen);
}

} // namespace orvane

// Result lines with their abnormal marks, histogram pictures and print counts; every value bound.
#include "ResultReportStore.h"

#include "core/Connections.h"
#include "masters/CatalogueNumbers.h"
#include "platform/report/ReportError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace orvane {

namespace {

constexpr const char *AllLinesSql =
    "SELECT * FROM QER_TESTS WHERE DOCHDR_lDocumentId = ? ORDER BY DOCDET_lFieldNo";
constexpr const char *ValuedLinesSql = "SELECT * FROM QER_TESTS WHERE DOCDET_tFieldValue <> '' AND "
                                       "DOCHDR_lDocumentId = ? ORDER BY DOCDET_lFieldNo";
constexpr const char *BioChemLinesSql =
    "SELECT * FROM QER_TESTS WHERE DOCDET_tFieldValue <> '' AND "
    "DOCHDR_lDocumentId IN (%1) ORDER BY DOCHDR_lDocumentId, DOCDET_lFieldNo";
// One row per document; another document of the patient has histograms of its own.
constexpr const char *HistogramSql = "SELECT * FROM DOCHISTO WHERE DOCHDR_lDocumentId = ?";
constexpr const char *PrintFormatSql =
    "SELECT T.TESTMST_PrintFormat FROM DOCHDR H JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "WHERE H.DOCHDR_lDocumentId = ?";
constexpr const char *CountPrintSql =
    "UPDATE DOCHDR SET NoOfPrintOuts = NoOfPrintOuts + 1 WHERE DOCHDR_lDocumentId = ?";

Result<> run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        return Result<>::failed(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return Result<>::failed(query.lastError().text());
    return {};
}

bool beginsWithNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d|\.\d))"));
    return number.match(text).hasMatch();
}

// The rows of QER_TESTS with the two mark columns after the view's own; documents in `order`
// (when given) and fields by number.
Result<ReportTable> markedLines(const QString &sql, const QVariantList &values,
                                const QList<qint32> &order = {})
{
    ConnectionUse use(DataConnectionName);
    if (!use.ok())
        return Result<ReportTable>::failed(use.message());
    QSqlQuery q(use.database());
    q.setForwardOnly(true);
    if (Result<> o = run(q, sql, values); !o)
        return Result<ReportTable>::failed(o.message());
    const QSqlRecord record = q.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    const int value = record.indexOf(QStringLiteral("DOCDET_tFieldValue"));
    const int minimum = record.indexOf(QStringLiteral("TESTDET_MinValue"));
    const int maximum = record.indexOf(QStringLiteral("TESTDET_MaxValue"));
    const int document = record.indexOf(QStringLiteral("DOCHDR_lDocumentId"));
    columns << QLatin1String(AbnormalMarkColumn) << QLatin1String(AbnormalFlagColumn);

    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        const QString text = q.value(value).toString();
        const ResultRange range = text.trimmed().isEmpty() ? ResultRange::Normal
                                                           : resultRange(text, q.value(minimum).toDouble(),
                                                                         q.value(maximum).toDouble());
        const bool abnormal = range != ResultRange::Normal;
        row << (abnormal ? QStringLiteral("Y") : QString());
        row << (abnormal && beginsWithNumber(text) ? QString(range == ResultRange::High ? u'H' : u'L')
                                                   : QString());
        rows << std::move(row);
    }
    if (q.lastError().isValid())
        return Result<ReportTable>::failed(q.lastError().text());
    if (!order.isEmpty()) {
        QHash<qint32, int> position;
        for (int i = 0; i < order.size(); ++i)
            position.insert(order.at(i), i);
        std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList &a, const QVariantList &b) {
            return position.value(a.at(document).toInt()) < position.value(b.at(document).toInt());
        });
    }
    return ReportTable(columns, rows);
}

} // namespace

ResultRange resultRange(const QString &value, double minValue, double maxValue)
{
    if (!(maxValue > 0))
        return ResultRange::Normal;
    const double v = CatalogueNumbers::numericValue(value);
    if (v < minValue)
        return ResultRange::Low;
    if (v > maxValue)
        return ResultRange::High;
    return ResultRange::Normal;
}

Result<ReportTable> ResultReportStore::documentLines(qint32 documentId, ResultLines lines)
{
    return markedLines(QLatin1String(lines == ResultLines::All ? AllLinesSql : ValuedLinesSql), {documentId});
}

Result<ReportTable> ResultReportStore::bioChemLines(const QList<qint32> &documentIds)
{
    QStringList marks;
    QVariantList values;
    for (qint32 id : documentIds) {
        marks << QStringLiteral("?");
        values << id;
    }
    if (documentIds.isEmpty())
        marks << QStringLiteral("NULL");
    return markedLines(QString::fromLatin1(BioChemLinesSql).arg(marks.join(QStringLiteral(", "))), values,
                       documentIds);
}

Result<QString> ResultReportStore::printFormat(qint32 documentId)
{
    ConnectionUse use(DataConnectionName);
    if (!use.ok())
        return Result<QString>::failed(use.message());
    QSqlQuery q(use.database());
    if (Result<> o = run(q, QLatin1String(PrintFormatSql), {documentId}); !o)
        return Result<QString>::failed(o.message());
    if (!q.next())
        return q.lastError().isValid() ? Result<QString>::failed(q.lastError().text()) : QString();
    return q.value(0).toString();
}

Result<ReportTable> ResultReportStore::histograms(qint32 documentId)
{
    ConnectionUse use(DataConnectionName);
    if (!use.ok())
        return Result<ReportTable>::failed(use.message());
    QSqlQuery q(use.database());
    if (Result<> o = run(q, QLatin1String(HistogramSql), {documentId}); !o)
        return Result<ReportTable>::failed(o.message());
    ReportError error;
    ReportTable table = ReportTable::fromQuery(q, &error);
    if (!error.ok())
        return Result<ReportTable>::failed(error.message());
    return table;
}

Result<> CountPrint(qint32 documentId)
{
    ConnectionUse use(DataConnectionName);
    if (!use.ok())
        return Result<>::failed(use.message());
    QSqlQuery q(use.database());
    return run(q, QLatin1String(CountPrintSql), {documentId});
}

} // namespace orvane

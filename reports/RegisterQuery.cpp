// Reading register rows: bound values only, the report table copied from the query.
#include "RegisterQuery.h"

#include "core/BoundQuery.h"
#include "core/ReportRows.h"

#include <QSqlQuery>

namespace orvane {

// Runs the registers' statements and reshapes their tables in memory. idCondition extends the SQL
// text and the caller's value list together, so the caller must place the text where its marks
// match that list. keepIds and withColumns copy rows in order into a new table, so the statement's
// sorting survives.
Result<ReportTable> readTable(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (const Result<> ran = execBound(q, sql, values); !ran)
        return ran;
    return reportRows(q);
}

QString idCondition(const QString &column, const QList<qint32> &ids, QVariantList &values)
{
    // An empty IN list is not valid in standard SQL; this condition selects nothing and appends no
    // value.
    if (ids.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList marks;
    marks.reserve(ids.size());
    for (const qint32 id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    return column + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

ReportTable keepIds(const ReportTable &rows, const QString &idColumn, const QSet<qint32> &ids)
{
    const int column = rows.columnIndex(idColumn);
    ReportTable kept(rows.columns());
    for (int r = 0; r < rows.rowCount(); ++r) {
        // A negative column index keeps no row, but the result still has its columns.
        if (column >= 0 && ids.contains(rows.value(r, column).toInt())) {
            QVariantList row;
            row.reserve(rows.columnCount());
            for (int c = 0; c < rows.columnCount(); ++c)
                row << rows.value(r, c);
            kept.appendRow(std::move(row));
        }
    }
    return kept;
}

ReportTable withColumns(const ReportTable &rows, const QStringList &columns,
                        const std::function<QVariantList(int row)> &values)
{
    ReportTable joined(rows.columns() + columns);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantList row;
        row.reserve(rows.columnCount() + columns.size());
        for (int c = 0; c < rows.columnCount(); ++c)
            row << rows.value(r, c);
        // Appended element by element, so the list needs one value per added column, in the same
        // order.
        row << values(r);
        joined.appendRow(std::move(row));
    }
    return joined;
}

} // namespace orvane

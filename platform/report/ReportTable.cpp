// Column lookup and the copy of a query's rows into a report table.
#include "platform/report/ReportTable.h"

#include "platform/report/ReportError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvane {

// Keeps a copy of rows that is read by row and column index. The constructor indexes the column
// names in lower case, columnIndex searches that index, and fromQuery fills a table from an
// executed select. Rows are stored as given, without a check against the number of columns. Of two
// names that differ only in case, the later column is the one found.
ReportTable::ReportTable(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns.at(i).toLower(), i);
}

ReportTable ReportTable::fromQuery(QSqlQuery &query, ReportError *error)
{
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    ReportTable table(columns);
    // On this path the caller gets a table without rows; the reason is reported only if error was
    // passed.
    if (!query.isActive() || !query.isSelect()) {
        if (error)
            *error = ReportError(
                ReportError::Kind::DataFailed,
                QStringLiteral("The query is not an executed select: %1").arg(query.lastError().text()));
        return table;
    }
    // A scrollable query gives all its rows; a forward-only one those not yet read.
    if (!query.isForwardOnly())
        query.first();
    else if (!query.isValid())
        query.next();
    // A forward-only query that already stands on a row starts with that row, so it is not
    // skipped.
    while (query.isValid()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        table.m_rows.append(std::move(row));
        query.next();
    }
    // Rows read before the failure stay in the table, so only error tells a partial result from a
    // full one.
    if (query.lastError().isValid() && error)
        *error = ReportError(ReportError::Kind::DataFailed, query.lastError().text());
    return table;
}

void ReportTable::appendRow(QVariantList row)
{
    m_rows.append(std::move(row));
}

int ReportTable::columnIndex(const QString &name) const
{
    // The -1 for an unknown name can go straight to value(), which answers it with an empty value.
    return m_index.value(name.toLower(), -1);
}

const QVariant &ReportTable::value(int row, int column) const
{
    // Static because a reference is returned and must outlive the call.
    static const QVariant empty;
    if (row < 0 || row >= m_rows.size())
        return empty;
    const QVariantList &r = m_rows.at(row);
    return column >= 0 && column < r.size() ? r.at(column) : empty;
}

} // namespace orvane

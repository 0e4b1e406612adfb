// A report's table read from a query's rows.
#pragma once

#include "core/BoundQuery.h"
#include "platform/report/ReportTable.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

namespace orvane {

// The rows of an executed read from where it stands (all of a query just run) as a report's table,
// through forEachRow: the rows whole, or the read's failure in the program's words.
inline Result<ReportTable> reportRows(QSqlQuery &q)
{
    const QSqlRecord record = q.record();
    QStringList columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    ReportTable table(columns);
    if (!q.isActive() || !q.isSelect())
        return Result<ReportTable>::failed(
            QStringLiteral("The query is not an executed select: %1").arg(failureText(q)));
    const Result<> read = forEachRow(q, [&] {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        table.appendRow(std::move(row));
    });
    if (!read)
        return read;
    return table;
}

} // namespace orvane

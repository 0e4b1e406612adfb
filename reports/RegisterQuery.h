// What the register statements share: rows read into a report table, ticked ids bound.
#pragma once

#include "platform/base/Result.h"
#include "platform/report/ReportTable.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

namespace orvane {

// The rows of a statement with its values bound.
Result<ReportTable> readTable(const QSqlDatabase &db, const QString &sql, const QVariantList &values);

// "column IN (?, ?, ...)" with one bound value per id appended to `values`.
QString idCondition(const QString &column, const QList<qint32> &ids, QVariantList &values);

// The rows whose id column holds one of `ids`. Ticked patients are kept this way rather than
// in the statement, so that a period of any size can be ticked whole.
ReportTable keepIds(const ReportTable &rows, const QString &idColumn, const QSet<qint32> &ids);

// The rows with further columns whose values come from each row.
ReportTable withColumns(const ReportTable &rows, const QStringList &columns,
                        const std::function<QVariantList(int row)> &values);

} // namespace orvane

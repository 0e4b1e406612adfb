// The row-level SQL the party masters share: one keyed row read, written or deleted, and use checks.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>

namespace orvane {

// Column values of one row in the table's order. Table and column names come from the code.
using ColumnValues = QList<QPair<QString, QVariant>>;

// Where another table names a record: (table, column).
using References = QList<QPair<QString, QString>>;

// What an edit screen says when the record it shows was deleted at another workstation.
QString vanishedRecordMessage();

// The row of `key`, every column; nothing when there is none.
Result<std::optional<QSqlRecord>> readKeyedRow(QSqlDatabase db, const QString &table,
                                               const QString &keyColumn, qint32 key);

// Adds a row (key 0) with the next key of the table, taken inside the inserting transaction,
// or updates the row of `key`. A row that is gone is not written again and says so.
// Returns the row's key; a database failure says what was being done ("Saving the doctor").
Result<qint32> writeKeyedRow(QSqlDatabase db, const QString &table, const QString &keyColumn, qint32 key,
                             const ColumnValues &values, const QString &doing);

// True when any of the references names the key.
Result<bool> isReferenced(QSqlDatabase db, qint32 key, const References &references);

// Nothing, or the value of a column as a number (a Null stays nothing).
std::optional<double> optionalNumber(const QVariant &value);

} // namespace orvane

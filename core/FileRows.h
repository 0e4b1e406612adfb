// Rows of a statement on a data file stepped through SQLite's own interface: a list of tens of
// thousands of rows spends most of its time in the driver's conversion of every value to a QVariant.
#pragma once

#include "platform/base/Result.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace orvane {

// The SQLite handle of a file connection (the driver hands out the library the program links), or
// null for a server's connection.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// The current row, read where SQLite keeps it; valid inside the call that receives it.
class FileRow
{
public:
    explicit FileRow(sqlite3_stmt *statement) : m_statement(statement) {}
    bool isNull(int column) const;
    qint64 integer(int column) const;
    // The stored text's bytes (UTF-8), empty for Null.
    QByteArrayView utf8(int column) const;
    QString text(int column) const;
    // The value as Qt's driver gives it: an integer as qlonglong, a real as double, a blob as
    // QByteArray, a text as QString, Null as a null QString.
    QVariant value(int column) const;

private:
    sqlite3_stmt *m_statement;
};

// Binds `value` to the placeholder `index` (from 1) as Qt's driver would: the same stored value and
// type for every value the program binds. A text is not copied: the value outlives the step.
int bindAsTheDriver(sqlite3_stmt *statement, int index, const QVariant &value);
// A failure of SQLite in the driver's words, so that it is told as one through the driver is.
QSqlError fileError(sqlite3 *handle, const char *doing, QSqlError::ErrorType type, int code);

// Runs the read `sql` with `values` bound in order on the file connection `db` and calls `perRow`
// for each row, front to back (false stops). Failures as forEachRow's: a read that stops part way
// is a failure in a read's words, a lock the busy message, never a shorter list.
Result<> forEachFileRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                        const std::function<bool(const FileRow &)> &perRow);

} // namespace orvane

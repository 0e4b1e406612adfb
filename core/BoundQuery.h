// Running a statement with bound values, the way every store does.
#pragma once

#include "platform/base/Result.h"
#include "schema/Columns.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <type_traits>

namespace orvane {

// How long a statement waits for another program's lock on the data before it gives up.
inline constexpr int BusyTimeoutMs = 10000;

// A piece of a statement and the values of its placeholders, in their order: a key or a series
// number worked out inside the statement that stores it (no round trip of its own on a server).
struct SqlPart
{
    QString sql;
    QVariantList values;
};

// Prepares `sql` on `q`, binds `values` in order and runs it; the driver's text on a failure,
// or a busy message when another program held the data locked for longer than the busy time-out.
Result<> execBound(QSqlQuery &q, const QString &sql, const QVariantList &values = {});
// execBound on a statement of its own, for a write whose rows are not read.
Result<> execStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// execBound for rows that are read once, front to back.
Result<> readBound(QSqlQuery &q, const QString &sql, const QVariantList &values = {});
// The end of the rows of `q`: a failure when they stopped on an error (a server lost, a statement
// failing part way, a disk error) rather than at the last row. next() says false either way. Told in a
// read's words ("could not be read"; a lost connection naming the server), unless a unit that writes
// lost its connection: that is a save's.
Result<> rowsEnded(QSqlQuery &q);
Result<> rowsEnded(const QSqlDriver *driver, const QSqlError &error);
inline constexpr const char *ReadFailedPrefix = "The laboratory's data could not be read";
// Calls `perRow` for each row of `q`, front to back (it reads the row from `q`). It may return a bool
// (false stops the read) or a Result<> (a failure stops it and is the outcome). Ends with rowsEnded,
// so a list whose read failed part way is a failure, never a shorter list. Never inlined: the guard of
// row loops (cmake/CheckRowLoops.py) finds the program's loops over next() in its compiled code and
// knows this one by its name.
template <typename PerRow> [[gnu::noinline]] Result<> forEachRow(QSqlQuery &q, PerRow &&perRow)
{
    using Returned = std::invoke_result_t<PerRow &>;
    while (q.next()) {
        if constexpr (std::is_same_v<Returned, bool>) {
            if (!perRow())
                return {};
        } else if constexpr (std::is_same_v<Returned, Result<>>) {
            if (Result<> o = perRow(); !o)
                return o;
        } else {
            static_assert(std::is_void_v<Returned>, "a row's call returns void, bool or Result<>");
            perRow();
        }
    }
    return rowsEnded(q);
}
// Moves `q` to its first row, for a read of one row: true when there is one, false when there is none,
// a failure (forEachRow's) when the read failed.
inline Result<bool> firstRow(QSqlQuery &q)
{
    bool found = false;
    const Result<> o = forEachRow(q, [&found] {
        found = true;
        return false; // the one row
    });
    if (!o)
        return o;
    return found;
}
// Why `values` cannot go with `sql` (more or fewer than its placeholders, a text holding a NUL), in
// the same words on both engines; empty when they can.
QString refusedValues(const QString &sql, const QVariantList &values);
// The same for a statement whose placeholders were counted already (SQLite counts a prepared one's).
QString refusedValues(const QString &sql, const QVariantList &values, int placeholders);
// A statement run many times in one action: prepared once, then run with each row's values.
Result<> prepareBound(QSqlQuery &q, const QString &sql);
Result<> runBound(QSqlQuery &q, const QVariantList &values);
// "?, ?, ?": the marks of an IN list of `count` values.
QString bindMarks(qsizetype count);
// Inserts `rows`, each with a value per column, in order: on a server in a few statements of
// many rows each (a statement is one round trip), on SQLite one prepared row at a time.
Result<> insertRows(const QSqlDatabase &db, std::string_view table, std::span<const schema::Column> columns,
                    const QList<QVariantList> &rows);

// What a statement stores for `value`. An empty text is stored as an empty text, whether the
// box was emptied, typed empty or never filled; Null is stored only for a value made Null on
// purpose (QVariant() or a typed variant without content, as dateValue gives).
QVariant boundValue(const QVariant &value);

// A store's failure with what it was doing in front ("Saving the registration: <database text>").
// Refusals, the lock messages and the lost-connection message stand as they are: they already
// tell the user what happened and what to do.
Result<> whileDoing(const QString &doing, Result<> outcome);
template <typename T> Result<T> whileDoing(const QString &doing, Result<T> outcome)
{
    if (outcome.ok())
        return outcome;
    return Result<T>(whileDoing(doing, outcome.outcome()));
}

// A statement that failed on another program's lock (SQLite's BUSY or LOCKED, or a server's lock
// waited for longer than its bound).
bool isBusyError(const QSqlError &error);
// What the user is told then: what happened and what to do. A write, or any statement of a unit
// of work, says nothing was saved; a read outside any unit says what it could not do.
inline constexpr const char *BusyMessage =
    "Another program is writing to the laboratory's data; nothing was saved, try again.";
inline constexpr const char *ReadBusyMessage =
    "Another program is writing to the laboratory's data; it could not be read yet, try again.";
bool isBusyMessage(const QString &message);
// The error's text for the user: a busy message for a lock, the lost-connection message naming the
// server of `driver`'s connection, else the driver's text. Without the statement, a lock outside any
// unit of work is taken for a read's.
QString failureText(const QSqlError &error, const QSqlDriver *driver = nullptr);
QString failureText(const QSqlQuery &q);
// The failure of the first statement run through execBound (and its kin) that failed on the
// connection of `driver` since the last call, taken out: what spoiled a server's transaction.
QString takeFirstFailure(const QSqlDriver *driver);
// What the user is told of `sql` failing with `error` on `driver`'s connection (failureText, a busy
// message for a read or a write), kept as the connection's first failure for takeFirstFailure.
QString statementFailed(const QSqlDriver *driver, const QSqlError &error, const QString &sql);
// The same for a statement of an action that writes (`actionWrites`, as statements sent together with
// a write): a lost connection or a lock is told in a save's words even when this one only reads.
QString statementFailed(const QSqlDriver *driver, const QSqlError &error, const QString &sql,
                        bool actionWrites);
// Whether `sql` only reads (a SELECT or WITH that neither inserts, updates nor deletes).
bool isReadStatement(const QString &sql);
// How many rows of `columns` values one INSERT carries on the engine of `db` (insertRows).
qsizetype rowsPerInsert(const QSqlDatabase &db, qsizetype columns);

// A column of the current row with a Null read as "" or 0, as stored rows from older programs have them.
QString columnText(const QSqlQuery &q, int column);
qint32 columnInt(const QSqlQuery &q, int column);
double columnNumber(const QSqlQuery &q, int column);
// The day of a stored date (ISO text, any time part ignored); an invalid date for Null.
QDate dateOf(const QVariant &stored);
QDate columnDate(const QSqlQuery &q, int column);

// A day as the data stores it: "yyyy-MM-dd 00:00:00", so that a period is [first day, day after last).
QString dayStart(const QDate &day);
// dayStart for a valid date; a typed Null otherwise.
QVariant dateValue(const QDate &day);
// The bound values of "date >= ? AND date < ?" for the days from `first` to `last`.
QVariantList periodValues(const QDate &first, const QDate &last);

} // namespace orvane

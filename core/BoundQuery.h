// Running a statement with bound values, the way every store does.
#pragma once

#include "platform/base/Result.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace orvane {

// How long a statement waits for another program's lock on the data before it gives up.
inline constexpr int BusyTimeoutMs = 10000;

// Prepares `sql` on `q`, binds `values` in order and runs it; the driver's text on a failure,
// or BusyMessage when another program held the data locked for longer than the busy time-out.
Result<> execBound(QSqlQuery &q, const QString &sql, const QVariantList &values = {});

// A statement that failed on another program's lock (SQLite's BUSY or LOCKED).
bool isBusyError(const QSqlError &error);
// What the user is told then: what happened and what to do.
inline constexpr const char *BusyMessage =
    "Another program is writing to the laboratory's data; nothing was saved, try again.";
// The error's text for the user: BusyMessage for a lock, else the driver's text.
QString failureText(const QSqlError &error);

// A column of the current row with a Null read as "" or 0, as stored rows from older programs have them.
QString columnText(const QSqlQuery &q, int column);
qint32 columnInt(const QSqlQuery &q, int column);

} // namespace orvane

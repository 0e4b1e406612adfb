// Server sessions kept open after their connection closed, for the next open with the same
// parameters. Off unless switched on: the test runs turn it on, where every test opens and closes
// its connections and a new session (a server process) costs more than the test's statements.
#pragma once

#include "PgSession.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace orvane::pgsql {

void setSessionReuse(bool on);
bool sessionReuse();

// A kept session opened with `key` (ConnectionParameters::key), still alive and outside any
// transaction, now the caller's; null when none.
std::unique_ptr<Session> takeIdleSession(const QByteArray &key);
// Keeps `session` for the next open with `key`, made as a new session would be: its transaction
// rolled back, its settings, locks, cursors, temporary tables and listens dropped (its prepared
// statements stay). A session that cannot be made so, or one too many, is closed instead.
void keepIdleSession(const QByteArray &key, std::unique_ptr<Session> session);
// Closes the kept sessions on `database` (before it is dropped or renamed), or every one.
void closeIdleSessions(const QString &database = {});
// How many sessions are kept, on `database` or on any, and their server processes.
int idleSessionCount(const QString &database = {});
QList<int> idleSessionPids(const QString &database = {});

} // namespace orvane::pgsql

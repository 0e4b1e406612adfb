// A company's data database on a PostgreSQL server: the company's setting, opening and checking it.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace orvane {

// The company's server setting in libpq's own form: a URI ("postgresql://host:port/dbname?sslmode=..."),
// "service=NAME" or a bare service name of pg_service.conf. Empty: the SQLite file of the data folder.
// What openDatabaseFile takes for a server: the setting with a bare service name made "service=NAME".
QString serverLocation(const QString &companySetting);
bool isServerLocation(const QString &location);

// The setting read back for messages, "database lab on server db1:5432" (never a password).
QString describeServer(const QString &location);

// A setting the program accepts: a password in it is refused (libpq's password file holds it).
Result<> checkServerSetting(const QString &companySetting);

// Opens the server database under a connection name (replacing one of that name) and brings its
// schema up to date. An unreachable server, a refused login, a missing database or a database
// of another program each give a message that names the server and the database and says what
// to do; on failure no connection of that name is left open.
Result<> openServerDatabase(const QString &connectionName, const QString &location);

// The same connection without touching the schema (the copy of a data file makes it itself).
Result<> connectServerDatabase(const QString &connectionName, const QString &location);

// The company program's "Test": connects aside and says what it found.
Result<QString> testServerDatabase(const QString &companySetting);

// A statement that failed because the connection to the data server went away (server stopped or
// restarted, the session ended by its administrator, the network cut). failureText (BoundQuery.h)
// then gives LostConnectionMessage: the server rolled the action back, the next one connects again.
bool isLostConnectionError(const QSqlError &error);
inline constexpr const char *LostConnectionMessage =
    "The connection to the laboratory's data server was lost; nothing of this action was saved. Check "
    "that the server is running and this workstation reaches it, then try again.";

// Whether a failed statement on a server connection lost the connection itself.
bool serverConnectionLost(const QString &connectionName);
// Whether the server ended this open connection's session while it sat idle (restarted, stopped by
// its administrator). Reads what the server sent without waiting; no round trip.
bool serverSessionEnded(const QSqlDatabase &db);
// Closes and opens a server connection again after the server came back.
Result<> reopenServerConnection(const QString &connectionName);

} // namespace orvane

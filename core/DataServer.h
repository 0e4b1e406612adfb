// A company's data database on a PostgreSQL server: the company's setting, opening and checking it.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QString>

namespace orvane {

// The company's server setting in libpq's own form: a URI ("postgresql://host:port/dbname?sslmode=..."),
// key=value pairs ("host=db1 dbname=lab user=lab", "service=NAME ...") or a bare service name of
// pg_service.conf. Empty: the SQLite file of the data folder. What openDatabaseFile takes for a
// server: the setting with a bare service name made "service=NAME".
QString serverLocation(const QString &companySetting);
// A URI or key=value form; also any text that spells a password (a data source "lab password=..."),
// so that it is refused as a server setting, never shown as the name of a file.
bool isServerLocation(const QString &location);

// The setting read back for messages, "database lab on server db1:5432" (never a password).
QString describeServer(const QString &location);

// A setting the program accepts: one that libpq cannot read as one connection string, one that
// holds a password in any of its forms (a dbname or service that is itself a connection string
// included), or one whose dbname is a connection string (libpq takes it for a database's name) is
// refused; libpq's password file holds the password. The refusal never repeats a secret.
Result<> checkServerSetting(const QString &companySetting);

// Opens the server database under a connection name (replacing one of that name) and brings its
// schema up to date. An unreachable server, a refused login, a missing database or a database
// of another program each give a message that names the server and the database and says what
// to do; on failure no connection of that name is left open.
Result<> openServerDatabase(const QString &connectionName, const QString &location);

// The same connection without touching the schema (the copy of a data file makes it itself).
Result<> connectServerDatabase(const QString &connectionName, const QString &location);

// The same connection made but not opened: its first use opens it (Connections.h, openIfClosed),
// and only then does the server start a session for it. Refused when the location is unreadable.
Result<> addServerDatabase(const QString &connectionName, const QString &location);

// The company program's "Test": connects aside and says what it found. An empty database is
// filled from a data file (orvane-setup, then orvane-dbcopy); no login lays one out.
inline constexpr const char *EmptyDatabaseRoute =
    "A laboratory's data comes from a data file that has its users: lay one out with orvane-setup "
    "(its first administrator), then copy it into this database with orvane-dbcopy.";
Result<QString> testServerDatabase(const QString &companySetting);

// A statement that failed because the connection to the data server went away (server stopped or
// restarted, the session ended by its administrator, the network cut). failureText (BoundQuery.h)
// then gives lostConnectionMessage: the server rolled the action back, the next one connects again.
bool isLostConnectionError(const QSqlError &error);
inline constexpr const char *LostConnectionPrefix = "The connection to the laboratory's data server";
// `server` as describeServer gives it; empty when unknown. A save's words: the server rolled it back.
QString lostConnectionMessage(const QString &server);
// A read's words: nothing was saved or lost, the rows could not be read.
QString lostReadMessage(const QString &server);
// The server of an open connection for messages (describeServer), found by its driver; without one,
// or for a driver of no server connection, the server of the data connection; empty when none.
QString serverOfConnection(const QSqlDriver *driver = nullptr);

// How long a server session waits. lockTimeoutMs bounds every statement's wait for another
// session's lock (lock_timeout, reads as writes) and all the waits of one unit of work together,
// its writer lock included; SQLite's busy time-out plays that part on a file. lostCommitReconnectMs
// is how long outcomeOfLostCommit tries to reach the server again.
// A workstation cut off in the middle of an action holds the writer lock until its session ends:
// the server ends a session that has sat idleInActionMs inside an unfinished transaction
// (idle_in_transaction_session_timeout), and both ends give a connection up once it has been
// silent for silentConnectionMs (TCP keepalives, and tcp_user_timeout for data never acknowledged).
struct ServerWaits
{
    int lockTimeoutMs = 15000;
    int lostCommitReconnectMs = 10000;
    int idleInActionMs = 30000;
    int silentConnectionMs = 30000;
};
const ServerWaits &serverWaits();
// For the sessions opened and the units begun from now on; a test that waits out a bound on purpose
// shortens it.
void setServerWaits(const ServerWaits &waits);

// What became of a unit whose COMMIT lost the connection: the unit wrote `token` into
// UNITOUTCOME inside its transaction. Connects again (for a while, as a restarting server takes
// a moment) and looks for it: ok when it is there (the action was saved); the lost-connection
// message when it is certainly not (its session gone too); otherwise a message that says the
// outcome is unknown and what to check.
Result<> outcomeOfLostCommit(const QString &connectionName, const QString &token);

// Whether a failed statement on a server connection lost the connection itself.
bool serverConnectionLost(const QString &connectionName);
// Whether the server ended this open connection's session while it sat idle (restarted, stopped by
// its administrator). Reads what the server sent without waiting; no round trip.
bool serverSessionEnded(const QSqlDatabase &db);
// Closes and opens a server connection again after the server came back.
Result<> reopenServerConnection(const QString &connectionName);

} // namespace orvane

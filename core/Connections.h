// The named database connections of the main program and their open and close routines.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <type_traits>

namespace schema {
struct UpgradeHooks;
enum class DatabaseFile;
} // namespace schema

namespace orvane {

inline constexpr const char *DataConnectionName = "gDataConnection";
inline constexpr const char *ReportConnectionName = "gReportConnection";
inline constexpr const char *SystemConnectionName = "gSystemConnection";
inline constexpr const char *SessionConnectionName = "gSessionConnection";

// Opens an existing SQLite file under a connection name (replacing one of that name):
// WAL, a busy time-out so several programs share the file, and the schema brought up to
// date. A missing file is an error; it is never created here, and an empty one is damage,
// never a new database. The message names the file and says what to do; `fault`, when
// given, says what kind of trouble it was. For a data database `path` may be a server
// location instead (core/DataServer.h): the connection is then one of
// the server driver (platform/pgsql).
// Settings: the analyzer link program's SETTINGS.mdb.
enum class DatabaseKind { System, Data, Session, Settings };
enum class DatabaseFileFault { None, Missing, Damaged, ReadOnly, Other };
Result<> openDatabaseFile(const QString &connectionName, const QString &path, DatabaseKind kind,
                          DatabaseFileFault *fault = nullptr);
// The connection openDatabaseFile would open, made but left closed: its first use opens it
// (ConnectionUse, OpenDataConnection, OpenReportConnection). Nothing is checked here, the file or
// the server is found out at that use. A second connection on a data database that a session may
// never use costs nothing then: on a server, each open one is a server process of its own.
Result<> addDatabaseFile(const QString &connectionName, const QString &path, DatabaseKind kind);
// How a database that lacks schema steps is brought up to date while someone watches: the runner
// shows that it runs and calls `work` with hooks that tell it how the steps go, and returns what
// `work` returned. A screen that opens databases installs one for as long as it does (the login);
// without one the steps run unseen. It is called only when steps are missing.
using UpgradeWork = std::function<Result<>(const schema::UpgradeHooks &)>;
using SchemaUpgradeRunner = std::function<Result<>(const UpgradeWork &work)>;
void setSchemaUpgradeRunner(SchemaUpgradeRunner runner);
SchemaUpgradeRunner currentSchemaUpgradeRunner();
// The open database brought up to date, through the runner when steps are missing.
Result<> upgradeSchema(QSqlDatabase db, schema::DatabaseFile file);

// What SQLite keeps per connection (page cache, sync level), set at every open of a connection.
void applyConnectionSettings(QSqlDatabase db);
// Creates a new database file with the latest schema of its kind (installation, tests).
Result<> createDatabaseFile(const QString &path, DatabaseKind kind);
// Tests: run every data file of a test on a server database instead. The function maps the
// absolute path of a data file to a server location ("" keeps the file); `fresh` asks for an
// empty database in place of what that path had (createDatabaseFile).
using DataDatabaseRedirect = std::function<QString(const QString &absolutePath, bool fresh)>;
void setDataDatabaseRedirect(DataDatabaseRedirect redirect);

// Removes a named connection (closing it first).
void dropConnection(const QString &connectionName);

// The connections by name; an invalid QSqlDatabase when they do not exist yet.
QSqlDatabase gDataConnection();
QSqlDatabase gReportConnection();
QSqlDatabase gSystemConnection();
QSqlDatabase gSessionConnection();

// The one way a named connection opens again once made: when closed, or when the server ended its
// session meanwhile. A file's connection gets its settings (applyConnectionSettings), a server's
// session its bounds and its record for the lost-commit check (core/DataServer.h). An error
// when the connection does not exist.
Result<> openConnectionIfClosed(const QString &connectionName);

// Open when closed; an error when the connection does not exist (before the first login).
Result<> OpenDataConnection();
Result<> OpenReportConnection();
// Close when open, errors ignored. A close never cuts work in progress: while a
// transaction or a ConnectionUse is active on the connection, it stays open. A server
// connection stays open whatever its users (core/DataServer.h): only the file is let go.
void CloseDataConnection();
void CloseReportConnection();
// At the program's end: both closed on either engine (unless still in use).
void CloseConnectionsAtExit();

// Marks a connection as in use for the lifetime of the object (opening it when closed),
// so that a close called meanwhile by another routine waits for the last user.
class ConnectionUse
{
public:
    explicit ConnectionUse(const QString &connectionName);
    explicit ConnectionUse(const char *connectionName) : ConnectionUse(QString::fromLatin1(connectionName)) {}
    ~ConnectionUse();
    ConnectionUse(const ConnectionUse &) = delete;
    ConnectionUse &operator=(const ConnectionUse &) = delete;
    bool ok() const { return m_outcome.ok(); }
    const QString &message() const { return m_outcome.message(); }
    QSqlDatabase database() const;

private:
    QString m_name;
    Result<> m_outcome;
};

// What withData does with the data connection once the store has answered: close it (unless
// another user still holds it), or leave it open for the screen's next action.
enum class AfterData { Close, LeaveOpen };

namespace detail {
void closeConnectionIfIdle(const QString &connectionName);

template <typename Call>
auto withConnection(const char *connectionName, Call &&call, AfterData after)
    -> std::invoke_result_t<Call &, QSqlDatabase>
{
    using Outcome = std::invoke_result_t<Call &, QSqlDatabase>;
    Outcome outcome = [&]() -> Outcome {
        const ConnectionUse use{connectionName};
        if (!use.ok())
            return Outcome::failed(use.message());
        return call(use.database());
    }();
    if (after == AfterData::Close)
        closeConnectionIfIdle(QLatin1String(connectionName));
    return outcome;
}
} // namespace detail

// How a screen reaches a store: `call(db)` runs with the data connection held open and
// returns a Result; when the connection cannot open, its failure comes back instead and
// `call` is not run.
template <typename Call> auto withData(Call &&call, AfterData after = AfterData::Close)
{
    return detail::withConnection(DataConnectionName, std::forward<Call>(call), after);
}

// withData on the report connection, which the printed reports and their runs read through.
template <typename Call> auto withReportData(Call &&call, AfterData after = AfterData::Close)
{
    return detail::withConnection(ReportConnectionName, std::forward<Call>(call), after);
}

// withData on the system connection (users, companies), which stays open for the session.
template <typename Call> auto withSystemData(Call &&call)
{
    return detail::withConnection(SystemConnectionName, std::forward<Call>(call), AfterData::LeaveOpen);
}

// How many users hold the connection open now (ConnectionUse and UnitOfWork).
int connectionUsers(const QString &connectionName);

namespace detail {
void retainConnection(const QString &connectionName);
void releaseConnection(const QString &connectionName);
} // namespace detail

} // namespace orvane

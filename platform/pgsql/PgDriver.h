// A QtSql driver for PostgreSQL over libpq. A bound statement goes to the server with its values
// beside it (not inside its text) in one round trip, and a session needs no statements of its own
// to start: its settings (UTF-8, ISO dates, UTC) travel with the login. Its rules for whoever writes
// statements are in README.md beside it.
#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <utility>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace orvane::pgsql {

class Session;

// The name to give QSqlDatabase::addDatabase; registerDriver() must have run first.
inline constexpr const char *DriverName = "ORVANE_PGSQL";
// Makes the driver known to QtSql, once per process (any thread).
void registerDriver();

bool isServerDriver(const QSqlDriver *driver);
bool isServerConnection(const QSqlDatabase &db);
// The libpq connection of an open connection of this driver; null otherwise.
PGconn *connectionOf(const QSqlDatabase &db);

// The current row's value of `field` of a query of this driver as the server sent it (UTF-8 text
// for a text column), read without making a QVariant of it; empty for Null or another driver's query.
QByteArrayView sentText(const QSqlQuery &q, int field);

// Where the session of a connection that closes goes, and where an opening one may find one: the test
// runs keep sessions for the next open (their tests open and close connections by the thousand). The
// program sets none: a connection that closes ends its session.
class SessionKeeper
{
public:
    virtual ~SessionKeeper() = default;
    // A kept session opened with `key` (ConnectionParameters::key), now the caller's; null when none.
    virtual std::unique_ptr<Session> take(const QByteArray &key) = 0;
    // The session of a closed connection, its readers let go; ended when it is not kept.
    virtual void keep(const QByteArray &key, std::unique_ptr<Session> session) = 0;
};
// Null for none; the keeper outlives every connection of the driver.
void setSessionKeeper(SessionKeeper *keeper);

// Told of each statement the driver sends, as its caller gave it: the statement-cache benchmark
// records a day's statements with it, to run them again on other drivers. The program sets none.
class StatementObserver
{
public:
    virtual ~StatementObserver() = default;
    // `bound`: prepared with its values beside it; else a text run as it stands (a transaction's
    // begin or end among them), `values` empty.
    virtual void sent(const QString &statement, const QList<QVariant> &values, bool bound) = 0;
};
void setStatementObserver(StatementObserver *observer);
// The observer set, or null.
StatementObserver *statementObserver();

// Statements with their values ("?" placeholders), as runTogether and runThenCommit take them.
using StatementList = QList<std::pair<QString, QList<QVariant>>>;

// What runTogether came to for one statement.
struct StatementAnswer
{
    bool ran = false;     // it ran (its rows, or its count of rows changed, are here)
    bool skipped = false; // not run because another one sent with it failed or was refused
    QSqlError error;      // why not
    QList<QList<QVariant>> rows;
    int rowsAffected = -1;
};
// Statements that need none of one another's answers in one round trip and in their order, each
// one's rows read whole. After one fails the rest do not run; outside a transaction they are one,
// so nothing of them stays.
QList<StatementAnswer> runTogether(const QSqlDatabase &db, const StatementList &statements);

// What runThenCommit came to.
struct ClosingRun
{
    bool sent = false; // the request left the program: the server may have committed
    QList<StatementAnswer> answers;
    qsizetype failed = -1; // the statement that failed, or -1
    QSqlError statement;   // its failure
    QSqlError commit;      // COMMIT's failure; none when it committed
    bool committed = false;
};
// A unit's last statements, and COMMIT only when they all succeeded, in one round trip.
ClosingRun runThenCommit(const QSqlDatabase &db, const StatementList &statements);

class PgDriver final : public QSqlDriver
{
    Q_OBJECT
public:
    explicit PgDriver(QObject *parent = nullptr);
    ~PgDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &database, const QString &user, const QString &password, const QString &host,
              int port, const QString &connectOptions) override;
    void close() override;
    // Open while libpq's connection stands: a statement that found the server gone leaves it closed.
    bool isOpen() const override;
    QSqlResult *createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;
    // The PGconn* (as QVariant of that type).
    QVariant handle() const override;

    PGconn *connection() const;
    Session *session() const { return m_session.get(); }
    ClosingRun runThenCommit(const StatementList &statements);
    QList<StatementAnswer> runTogether(const StatementList &statements);

private:
    // The statements sent in one request, with COMMIT after them when `committed` is given (its
    // answer, null when none came, for the caller to clear).
    QList<StatementAnswer> exchange(const StatementList &statements, PGresult **committed, bool *sent);
    bool command(const char *sql, const QString &what, QSqlError::ErrorType type);

    std::unique_ptr<Session> m_session;
    QByteArray m_sessionKey;
};

} // namespace orvane::pgsql

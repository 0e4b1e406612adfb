// A QtSql driver for PostgreSQL over libpq. A bound statement goes to the server with its values
// beside it (not inside its text) in one round trip, and a session needs no statements of its own
// to start: its settings (UTF-8, ISO dates, UTC) travel with the login.
#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <memory>

typedef struct pg_conn PGconn;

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

private:
    bool command(const char *sql, const QString &what, QSqlError::ErrorType type);

    std::unique_ptr<Session> m_session;
    QByteArray m_sessionKey;
};

} // namespace orvane::pgsql

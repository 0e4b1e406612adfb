// The driver: libpq's connection and its transactions.
#include "PgDriver.h"

#include "PgResult.h"
#include "PgSession.h"
#include "PgValues.h"

#include <QLoggingCategory>
#include <QSqlError>

#include <libpq-fe.h>

#include <atomic>
#include <mutex>
#include <vector>

Q_DECLARE_OPAQUE_POINTER(PGconn *)
Q_DECLARE_METATYPE(PGconn *)

namespace orvane::pgsql {

namespace {

Q_LOGGING_CATEGORY(serverNotices, "orvane.pgsql.notice", QtWarningMsg)

// The server's notices ("there is no transaction in progress" ...) are for whoever debugs, not for
// standard error: libpq would print them there.
void takeNotice(void *, const char *message)
{
    qCInfo(serverNotices, "%s", QByteArray(message).trimmed().constData());
}

std::atomic<SessionKeeper *> &sessionKeeper()
{
    static std::atomic<SessionKeeper *> keeper{nullptr};
    return keeper;
}

std::atomic<StatementObserver *> &observer()
{
    static std::atomic<StatementObserver *> told{nullptr};
    return told;
}

} // namespace

void registerDriver()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QSqlDatabase::registerSqlDriver(QLatin1String(DriverName), new QSqlDriverCreator<PgDriver>);
    });
}

bool isServerDriver(const QSqlDriver *driver)
{
    return qobject_cast<const PgDriver *>(driver) != nullptr;
}

bool isServerConnection(const QSqlDatabase &db)
{
    return isServerDriver(db.driver());
}

PGconn *connectionOf(const QSqlDatabase &db)
{
    const auto *driver = qobject_cast<const PgDriver *>(db.driver());
    return driver && driver->isOpen() ? driver->connection() : nullptr;
}

void setSessionKeeper(SessionKeeper *keeper)
{
    sessionKeeper() = keeper;
}

void setStatementObserver(StatementObserver *told)
{
    observer() = told;
}

StatementObserver *statementObserver()
{
    return observer();
}

PgDriver::PgDriver(QObject *parent) : QSqlDriver(parent) {}

PgDriver::~PgDriver()
{
    close();
}

bool PgDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case QuerySize:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LowPrecisionNumbers:
        return true;
    case NamedPlaceholders:
    case LastInsertId:
    case BatchOperations:
    case SimpleLocking:
    case EventNotifications:
    case FinishQuery:
    case MultipleResultSets:
    case CancelQuery:
        return false;
    }
    return false;
}

bool PgDriver::open(const QString &database, const QString &user, const QString &password,
                    const QString &host, int port, const QString &connectOptions)
{
    close();
    const ConnectionParameters p = connectionParameters(database, user, password, host, port, connectOptions);
    if (!p.error.isEmpty()) {
        setLastError(QSqlError(QStringLiteral("Unable to connect"), p.error, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    m_sessionKey = p.key();
    if (SessionKeeper *keeper = sessionKeeper())
        m_session = keeper->take(m_sessionKey);
    if (!m_session) {
        std::vector<const char *> keywords, values;
        for (qsizetype i = 0; i < p.keywords.size(); ++i) {
            keywords.push_back(p.keywords.at(i).constData());
            values.push_back(p.values.at(i).constData());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        PGconn *conn = PQconnectdbParams(keywords.data(), values.data(), 0);
        QString refused;
        if (PQstatus(conn) != CONNECTION_OK) {
            refused = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        } else if (!p.settingsSql.isEmpty()) {
            PGresult *set = PQexec(conn, p.settingsSql.constData());
            if (PQresultStatus(set) != PGRES_COMMAND_OK)
                refused = QString::fromUtf8(PQresultErrorMessage(set)).trimmed();
            PQclear(set);
        }
        if (!refused.isNull()) {
            setLastError(QSqlError(QStringLiteral("Unable to connect"), refused, QSqlError::ConnectionError));
            PQfinish(conn);
            setOpenError(true);
            return false;
        }
        PQsetNoticeProcessor(conn, takeNotice, nullptr);
        m_session = std::make_unique<Session>(conn, p.settingsSql);
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

void PgDriver::close()
{
    if (m_session) {
        m_session->releaseReaders();
        if (SessionKeeper *keeper = sessionKeeper())
            keeper->keep(m_sessionKey, std::move(m_session));
    }
    m_session.reset();
    setOpen(false);
    setOpenError(false);
}

bool PgDriver::isOpen() const
{
    return m_session && PQstatus(m_session->connection()) == CONNECTION_OK;
}

PGconn *PgDriver::connection() const
{
    return m_session ? m_session->connection() : nullptr;
}

QSqlResult *PgDriver::createResult() const
{
    return new PgResult(this);
}

bool PgDriver::command(const char *sql, const QString &what, QSqlError::ErrorType type)
{
    if (!isOpen()) {
        setLastError(statementError(what, connection(), nullptr, type));
        return false;
    }
    if (StatementObserver *told = statementObserver())
        told->sent(QString::fromLatin1(sql), {}, false);
    PGresult *r = m_session->exec(sql);
    // A COMMIT of a transaction that had failed answers ROLLBACK: that is no success.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(r), "ROLLBACK") != 0;
    if (!ok)
        setLastError(statementError(what, connection(), r, type));
    PQclear(r);
    return ok;
}

bool PgDriver::beginTransaction()
{
    return command("BEGIN", QStringLiteral("Could not begin the transaction"), QSqlError::TransactionError);
}

bool PgDriver::commitTransaction()
{
    return command("COMMIT", QStringLiteral("Could not commit the transaction"), QSqlError::TransactionError);
}

bool PgDriver::rollbackTransaction()
{
    if (StatementObserver *told = isOpen() ? statementObserver() : nullptr)
        told->sent(QStringLiteral("ROLLBACK"), {}, false);
    PGresult *r = isOpen() ? m_session->exec("ROLLBACK") : nullptr;
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        setLastError(statementError(QStringLiteral("Could not roll the transaction back"), connection(), r,
                                    QSqlError::TransactionError));
    PQclear(r);
    return ok;
}

ClosingRun PgDriver::runThenCommit(const QString &statement, const QList<QVariant> &values)
{
    ClosingRun run;
    const QString what = QStringLiteral("Could not commit the transaction");
    if (!isOpen()) {
        run.statement = statementError(QString(), connection(), nullptr);
        return run;
    }
    int placeholders = 0;
    const QByteArray numbered = numberedPlaceholders(statement, &placeholders);
    const ParameterTexts parameters = parameterTexts(values);
    if (placeholders != values.size() || parameters.nulAt >= 0) {
        run.statement =
            QSqlError(QString(),
                      parameters.nulAt >= 0 ? nulTextMessage(statement, parameters.nulAt)
                                            : valueCountMessage(statement, placeholders, values.size()),
                      QSqlError::StatementError);
        return run;
    }
    if (StatementObserver *told = statementObserver()) {
        told->sent(statement, values, true);
        told->sent(QStringLiteral("COMMIT"), {}, false);
    }
    PGresult *committed = nullptr;
    PGresult *answer = m_session->runThen(numbered, int(parameters.pointers.size()),
                                          parameters.pointers.data(), "COMMIT", &committed, &run.sent);
    const ExecStatusType status = answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        run.statement = statementError(QString(), connection(), answer, QSqlError::StatementError, numbered);
    } else {
        // A COMMIT of a transaction that had failed answers ROLLBACK: that is no success.
        run.committed = committed && PQresultStatus(committed) == PGRES_COMMAND_OK &&
                        qstrcmp(PQcmdStatus(committed), "ROLLBACK") != 0;
        if (!run.committed)
            run.commit = statementError(what, connection(), committed, QSqlError::TransactionError);
    }
    PQclear(answer);
    PQclear(committed);
    return run;
}

ClosingRun runThenCommit(const QSqlDatabase &db, const QString &statement, const QList<QVariant> &values)
{
    auto *driver = qobject_cast<PgDriver *>(db.driver());
    if (!driver) {
        ClosingRun run;
        run.statement = QSqlError(QString(), QStringLiteral("The connection is not a server's."),
                                  QSqlError::ConnectionError);
        return run;
    }
    return driver->runThenCommit(statement, values);
}

QString PgDriver::escapeIdentifier(const QString &identifier, IdentifierType) const
{
    if (identifier.isEmpty() ||
        (identifier.startsWith(QLatin1Char('"')) && identifier.endsWith(QLatin1Char('"'))))
        return identifier;
    QString quoted = identifier;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QVariant PgDriver::handle() const
{
    return QVariant::fromValue(connection());
}

} // namespace orvane::pgsql

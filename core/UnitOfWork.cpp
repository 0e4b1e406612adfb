// The unit of work: one immediate transaction per connection, joined by nested units.
#include "UnitOfWork.h"

#include "BoundQuery.h"
#include "Connections.h"
#include "DataServer.h"
#include "DateFormat.h"
#include "SqlDialect.h"
#include "StatementBatch.h"
#include "platform/pgsql/PgDriver.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace orvane {

namespace {

struct OpenUnit
{
    int depth = 0;
    bool spoiled = false;
};

QHash<QString, OpenUnit> &openUnits()
{
    static QHash<QString, OpenUnit> units;
    return units;
}

QSet<const QSqlDriver *> &writingDrivers()
{
    static QSet<const QSqlDriver *> drivers;
    return drivers;
}

// A server's error codes for work another workstation made fail (SQLSTATE).
bool lostToAnotherWriter(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("55P03") || code == QLatin1String("40001") || code == QLatin1String("40P01");
}

QString anotherWriterMessage()
{
    return QStringLiteral("Another workstation was saving to the same data and did not let this action "
                          "finish; nothing was saved. Try again.");
}

// What is left of the unit's lock bound after the writer lock took `waitedMs`: the transaction's
// later statements wait no longer than that, so that the whole action waits once. Set only after
// a wait worth a round trip.
Result<> keepToOneBound(QSqlDatabase db, qint64 waitedMs)
{
    if (waitedMs < 100)
        return {};
    const qint64 left = std::max<qint64>(1, serverWaits().lockTimeoutMs - waitedMs);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET LOCAL lock_timeout = '%1ms'").arg(left))) {
        const QString message = failureText(q);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return Result<>::failed(message);
    }
    return {};
}

// The dialect's begin; on a server whose connection was lost (restarted, network cut) the
// connection is made again once, so the next action works as soon as the server is back.
Result<> beginWriting(QSqlDatabase db)
{
    const SqlDialect &dialect = dialectOf(db);
    QElapsedTimer waited;
    waited.start();
    QSqlQuery q(db);
    if (q.exec(dialect.beginWriting()))
        return dialect.isServer() ? keepToOneBound(db, waited.elapsed()) : Result<>();
    if (!dialect.isServer())
        return Result<>::failed(failureText(q));
    // The server's begin may have got as far as the transaction: it ends before anything is asked.
    const auto failed = [&db](const QSqlQuery &step) {
        const QString message =
            lostToAnotherWriter(step.lastError()) ? anotherWriterMessage() : failureText(step);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return Result<>::failed(message);
    };
    Result<> outcome = failed(q);
    if (!serverConnectionLost(db.connectionName()))
        return outcome;
    if (const Result<> back = reopenServerConnection(db.connectionName()); !back)
        return back;
    waited.restart();
    QSqlQuery again(db);
    if (again.exec(dialect.beginWriting()))
        return keepToOneBound(db, waited.elapsed());
    return failed(again);
}

// The token a server unit writes inside its transaction, so that a COMMIT whose answer was lost
// can be found out; the connection's previous one, whose outcome is known, goes in the same step.
QHash<QString, QString> &lastTokens()
{
    static QHash<QString, QString> byConnection;
    return byConnection;
}

QString spoiledMessage(const QString &cause)
{
    return cause.isEmpty() ? QStringLiteral("A step of this action failed; nothing was saved.")
                           : QStringLiteral("A step of this action failed; nothing was saved. The step's "
                                            "failure: %1")
                                 .arg(cause);
}

} // namespace

UnitOfWork::UnitOfWork(const char *connectionName)
    : UnitOfWork(QSqlDatabase::database(QString::fromLatin1(connectionName), false))
{
}

UnitOfWork::UnitOfWork(QSqlDatabase db) : m_db(db)
{
    if (!m_db.isValid()) {
        m_message = QStringLiteral("The database connection does not exist: nobody has logged in.");
        return;
    }
    const QString name = m_db.connectionName();
    auto it = openUnits().find(name);
    if (it != openUnits().end() && it->depth > 0) {
        ++it->depth;
        m_joined = true;
        m_active = true;
        return;
    }
    if (const Result<> open = openConnectionIfClosed(name); !open) {
        m_message = open.message();
        return;
    }
    (void)takeFirstFailure(m_db.driver()); // what failed before this unit is not its cause
    if (const Result<> begun = beginWriting(m_db); !begun) {
        m_message = begun.message();
        return;
    }
    openUnits().insert(name, OpenUnit{1, false});
    writingDrivers().insert(m_db.driver());
    m_active = true;
    detail::retainConnection(name);
}

UnitOfWork::~UnitOfWork()
{
    rollback();
}

bool UnitOfWork::isOpen(const QString &connectionName)
{
    return openUnits().value(connectionName).depth > 0;
}

bool UnitOfWork::isWriting(const QSqlDriver *driver)
{
    return driver && writingDrivers().contains(driver);
}

Result<> UnitOfWork::commit()
{
    StatementBatch none(m_db);
    return commit(none);
}

Result<> UnitOfWork::commit(StatementBatch &last)
{
    if (!m_active)
        return Result<>::failed(m_message.isEmpty() ? QStringLiteral("No transaction is open.") : m_message);
    const QString name = m_db.connectionName();
    if (openUnits().value(name).spoiled && !m_joined) {
        const QString cause = takeFirstFailure(m_db.driver());
        rollback();
        return Result<>::failed(spoiledMessage(cause));
    }
    if (!m_joined && dialectOf(m_db).isServer())
        return commitOnServer(&last);
    if (Result<> o = last.run(); !o) {
        rollback();
        return o;
    }
    if (m_joined) {
        finish(true);
        return {};
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString message = failureText(q);
        rollback();
        return Result<>::failed(message);
    }
    finish(true);
    return {};
}

Result<> UnitOfWork::commitOnServer(StatementBatch *last)
{
    // The token's insert is also the check that the transaction still stands: a server ends one in
    // which a statement failed with a rollback that COMMIT reports as success. It goes after the
    // unit's last statements with the COMMIT in one round trip, and the COMMIT runs only when they
    // and the token were written.
    const QString name = m_db.connectionName();
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    pgsql::StatementList statements = last->serverStatements();
    const qsizetype own = statements.size();
    statements.append({QStringLiteral("WITH known AS (DELETE FROM UNITOUTCOME WHERE Token = ?) "
                                      "INSERT INTO UNITOUTCOME (Token, Written) VALUES (?, ?)"),
                       {lastTokens().value(name), token, isoDateTime(QDateTime::currentDateTime())}});
    const pgsql::ClosingRun run = pgsql::runThenCommit(m_db, statements);
    last->keepAnswers(run.answers);
    if (run.committed) {
        lastTokens().insert(name, token);
        finish(true);
        return {};
    }
    const QSqlError &error = run.statement.isValid() ? run.statement : run.commit;
    last->m_error = error;
    // Lost: the server's word for it, or only libpq's (a connection given up as silent).
    const bool lost = isLostConnectionError(error) || !m_db.driver()->isOpen();
    if (lost && run.sent) {
        // The server may have committed before the connection went: ask it.
        const Result<> found = outcomeOfLostCommit(name, token);
        if (found)
            lastTokens().insert(name, token);
        finish(found.ok());
        return found;
    }
    // One of the action's own statements says what it would have said run on its own.
    const bool ownFailed =
        run.failed >= 0 && run.failed < own && run.statement.nativeErrorCode() != QLatin1String("25P02");
    // In the words the same statements run alone would have given, naming the one that failed.
    const Result<> ownFailure = ownFailed ? last->failedAt(run.failed, run.statement) : Result<>();
    const QString cause = takeFirstFailure(m_db.driver());
    rollback();
    if (lost) // the COMMIT was never sent
        return Result<>::failed(lostConnectionMessage(serverOfConnection(m_db.driver())));
    if (ownFailed)
        return ownFailure;
    if (run.statement.isValid())
        return Result<>::failed(spoiledMessage(run.statement.nativeErrorCode() == QLatin1String("25P02")
                                                   ? cause
                                                   : failureText(run.statement, m_db.driver())));
    return Result<>::failed(lostToAnotherWriter(error) ? anotherWriterMessage()
                                                       : failureText(error, m_db.driver()));
}

void UnitOfWork::rollback()
{
    if (!m_active)
        return;
    if (!m_joined)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    finish(false);
}

void UnitOfWork::finish(bool committed)
{
    const QString name = m_db.connectionName();
    auto it = openUnits().find(name);
    m_active = false;
    if (it == openUnits().end())
        return;
    if (m_joined) {
        if (!committed)
            it->spoiled = true;
        --it->depth;
        return;
    }
    openUnits().erase(it);
    writingDrivers().remove(m_db.driver());
    detail::releaseConnection(name);
}

} // namespace orvane

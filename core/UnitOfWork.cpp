// The unit of work: one immediate transaction per connection, joined by nested units.
#include "UnitOfWork.h"

#include "BoundQuery.h"
#include "Connections.h"
#include "DataServer.h"
#include "SqlDialect.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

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

// The dialect's begin; on a server whose connection was lost (restarted, network cut) the
// connection is made again once, so the next action works as soon as the server is back.
Result<> beginWriting(QSqlDatabase db)
{
    const SqlDialect &dialect = dialectOf(db);
    QSqlQuery q(db);
    if (!q.exec(dialect.beginWriting())) {
        const QString first = failureText(q.lastError());
        if (!dialect.isServer() || !serverConnectionLost(db.connectionName()))
            return Result<>::failed(first);
        if (const Result<> back = reopenServerConnection(db.connectionName()); !back)
            return back;
        QSqlQuery again(db);
        if (!again.exec(dialect.beginWriting()))
            return Result<>::failed(failureText(again.lastError()));
    }
    for (const QString &statement : dialect.afterBegin()) {
        QSqlQuery step(db);
        if (!step.exec(statement)) {
            const QSqlError error = step.lastError();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return Result<>::failed(lostToAnotherWriter(error) ? anotherWriterMessage() : error.text());
        }
    }
    return {};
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
    if (!m_db.isOpen() && !m_db.open()) {
        m_message = m_db.lastError().text();
        return;
    }
    if (const Result<> begun = beginWriting(m_db); !begun) {
        m_message = begun.message();
        return;
    }
    openUnits().insert(name, OpenUnit{1, false});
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

Result<> UnitOfWork::commit()
{
    if (!m_active)
        return Result<>::failed(m_message.isEmpty() ? QStringLiteral("No transaction is open.") : m_message);
    const QString name = m_db.connectionName();
    if (m_joined) {
        finish(true);
        return {};
    }
    if (openUnits().value(name).spoiled) {
        rollback();
        return Result<>::failed(QStringLiteral("A step of this action failed; nothing was saved."));
    }
    QSqlQuery q(m_db);
    // A server ends a transaction in which a statement failed with a rollback that COMMIT
    // reports as success: ask first whether it still stands.
    if (dialectOf(m_db).isServer() && !q.exec(QStringLiteral("SELECT 1"))) {
        rollback();
        return Result<>::failed(QStringLiteral("A step of this action failed; nothing was saved."));
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString message =
            lostToAnotherWriter(q.lastError()) ? anotherWriterMessage() : failureText(q.lastError());
        rollback();
        return Result<>::failed(message);
    }
    finish(true);
    return {};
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
    detail::releaseConnection(name);
}

} // namespace orvane

// The unit of work: one immediate transaction per connection, joined by nested units.
#include "UnitOfWork.h"

#include "BoundQuery.h"
#include "Connections.h"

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
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_message = failureText(q.lastError());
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
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString message = failureText(q.lastError());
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

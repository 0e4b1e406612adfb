// The immediate transaction guard.
#include "Transaction.h"

#include "Connections.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

// Opens an immediate write transaction on construction and holds it until commit() or rollback().
// m_begun alone says whether one is open, so the destructor's rollback() does nothing after a
// successful commit(). Each successful begin retains the connection once, and whichever call ends
// the transaction releases it once.
Transaction::Transaction(QSqlDatabase db) : m_db(db)
{
    if (!m_db.isOpen() && !m_db.open()) {
        m_error = m_db.lastError().text();
        return;
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_error = q.lastError().text();
        return;
    }
    m_begun = true;
    detail::retainConnection(m_db.connectionName());
}

Transaction::~Transaction()
{
    rollback();
}

Outcome Transaction::commit()
{
    if (!m_begun)
        return Outcome::failure(m_error.isEmpty() ? QStringLiteral("No transaction is open.") : m_error);
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString message = q.lastError().text();
        // SQLite can refuse COMMIT and leave the transaction open, so it is ended here.
        rollback();
        return Outcome::failure(message);
    }
    m_begun = false;
    detail::releaseConnection(m_db.connectionName());
    return {};
}

void Transaction::rollback()
{
    if (!m_begun)
        return;
    QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    m_begun = false;
    detail::releaseConnection(m_db.connectionName());
}

} // namespace orvane

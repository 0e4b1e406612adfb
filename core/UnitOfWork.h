// One unit of work per user action: every row an action writes commits together or not at all.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>

namespace orvane {

class StatementBatch;

// The outermost unit on a connection opens it when closed (openConnectionIfClosed, the one open
// path) and begins a writing transaction (SQLite: BEGIN IMMEDIATE; a server: BEGIN and the
// database's writer lock), so keys and series numbers read inside it cannot be taken by another
// writer, on any workstation, before the insert. What it waits for other writers' locks, the writer
// lock and its statements' together, stays within one bound (core/DataServer.h, ServerWaits). A
// unit made while another is open on the same connection joins it: its commit only records
// that its part went well, and the outermost commit writes everything. A joined unit that
// ends without commit spoils the whole action: the outermost commit then rolls back.
class UnitOfWork
{
public:
    explicit UnitOfWork(QSqlDatabase db);
    // On a named connection of the main program (gDataConnection ...).
    explicit UnitOfWork(const char *connectionName);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    bool ok() const { return m_active; }
    const QString &message() const { return m_message; }
    // What the opening came to, to hand on from a store function.
    Result<> status() const { return m_active ? Result<>() : Result<>::failed(m_message); }
    QSqlDatabase database() const { return m_db; }
    bool joined() const { return m_joined; }

    Result<> commit();
    // `last` run as the unit's last statements, then the commit: on a server in one round trip, the
    // COMMIT sent only to run when every one of them succeeded.
    Result<> commit(StatementBatch &last);
    // Ends this unit without writing; a joined unit spoils the enclosing one.
    void rollback();

    // Whether a unit is open on the connection now.
    static bool isOpen(const QString &connectionName);
    // The same by the connection's driver (what a failed statement knows of its connection).
    static bool isWriting(const QSqlDriver *driver);

private:
    Result<> commitOnServer(StatementBatch *last);
    void finish(bool committed);

    QSqlDatabase m_db;
    bool m_active = false;
    bool m_joined = false;
    QString m_message;
};

} // namespace orvane

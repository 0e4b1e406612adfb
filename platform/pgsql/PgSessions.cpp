// The kept server sessions, shared by the connections of every thread of the process.
#include "PgSessions.h"

#include <QList>

#include <libpq-fe.h>

#include <atomic>
#include <mutex>

namespace orvane::pgsql {

namespace {

struct IdleSession
{
    QByteArray key;
    PGconn *conn;
};

// Enough for the few connections a program holds on each database at once.
constexpr qsizetype MaxPerKey = 6;
constexpr qsizetype MaxIdle = 16;

struct Sessions
{
    std::mutex mutex;
    QList<IdleSession> idle; // the oldest first
    ~Sessions()
    {
        for (const IdleSession &s : std::as_const(idle))
            PQfinish(s.conn);
    }
};

Sessions &sessions()
{
    static Sessions s;
    return s;
}

std::atomic_bool &reuse()
{
    static std::atomic_bool on{false};
    return on;
}

bool command(PGconn *conn, const char *sql)
{
    PGresult *r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return ok;
}

// Whether the server ended the session while it was kept: its farewell and the end of the stream are
// read without a round trip.
bool alive(PGconn *conn)
{
    for (int i = 0; i < 2 && PQstatus(conn) == CONNECTION_OK; ++i)
        PQconsumeInput(conn);
    return PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE;
}

bool onDatabase(const IdleSession &s, const QString &database)
{
    return database.isEmpty() || QString::fromUtf8(PQdb(s.conn)) == database;
}

} // namespace

void setSessionReuse(bool on)
{
    reuse() = on;
    if (!on)
        closeIdleSessions();
}

bool sessionReuse()
{
    return reuse();
}

PGconn *takeIdleSession(const QByteArray &key)
{
    for (;;) {
        PGconn *conn = nullptr;
        {
            Sessions &s = sessions();
            const std::lock_guard lock(s.mutex);
            for (qsizetype i = s.idle.size() - 1; i >= 0; --i)
                if (s.idle.at(i).key == key) {
                    conn = s.idle.takeAt(i).conn;
                    break;
                }
        }
        if (!conn)
            return nullptr;
        if (alive(conn))
            return conn;
        PQfinish(conn);
    }
}

void keepIdleSession(const QByteArray &key, PGconn *conn)
{
    if (!conn)
        return;
    // DISCARD ALL may not run inside a transaction block: an open one is rolled back first.
    const bool clean = reuse() && PQstatus(conn) == CONNECTION_OK &&
                       (PQtransactionStatus(conn) == PQTRANS_IDLE || command(conn, "ROLLBACK")) &&
                       command(conn, "DISCARD ALL") && PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (!clean) {
        PQfinish(conn);
        return;
    }
    QList<PGconn *> surplus;
    {
        Sessions &s = sessions();
        const std::lock_guard lock(s.mutex);
        s.idle.append({key, conn});
        qsizetype sameKey = 0;
        for (qsizetype i = s.idle.size() - 1; i >= 0; --i)
            if (s.idle.at(i).key == key && ++sameKey > MaxPerKey)
                surplus << s.idle.takeAt(i).conn;
        while (s.idle.size() > MaxIdle)
            surplus << s.idle.takeFirst().conn;
    }
    for (PGconn *c : std::as_const(surplus))
        PQfinish(c);
}

void closeIdleSessions(const QString &database)
{
    QList<PGconn *> closing;
    {
        Sessions &s = sessions();
        const std::lock_guard lock(s.mutex);
        s.idle.removeIf([&](const IdleSession &i) {
            if (!onDatabase(i, database))
                return false;
            closing << i.conn;
            return true;
        });
    }
    for (PGconn *c : std::as_const(closing))
        PQfinish(c);
}

int idleSessionCount(const QString &database)
{
    Sessions &s = sessions();
    const std::lock_guard lock(s.mutex);
    return int(std::count_if(s.idle.cbegin(), s.idle.cend(),
                             [&](const IdleSession &i) { return onDatabase(i, database); }));
}

QList<int> idleSessionPids(const QString &database)
{
    Sessions &s = sessions();
    const std::lock_guard lock(s.mutex);
    QList<int> pids;
    for (const IdleSession &i : std::as_const(s.idle))
        if (onDatabase(i, database))
            pids << PQbackendPID(i.conn);
    return pids;
}

} // namespace orvane::pgsql

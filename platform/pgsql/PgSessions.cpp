// The kept server sessions, shared by the connections of every thread of the process.
#include "PgSessions.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace orvane::pgsql {

namespace {

struct IdleSession
{
    QByteArray key;
    std::unique_ptr<Session> session;
};

// Enough for the few connections a program holds on each database at once.
constexpr qsizetype MaxPerKey = 6;
constexpr qsizetype MaxIdle = 16;

struct Sessions
{
    std::mutex mutex;
    std::vector<IdleSession> idle; // the oldest first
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

bool command(Session &session, const char *sql)
{
    PGresult *r = session.exec(sql);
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
    return database.isEmpty() || QString::fromUtf8(PQdb(s.session->connection())) == database;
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

std::unique_ptr<Session> takeIdleSession(const QByteArray &key)
{
    for (;;) {
        std::unique_ptr<Session> session;
        {
            Sessions &s = sessions();
            const std::lock_guard lock(s.mutex);
            for (auto it = s.idle.rbegin(); it != s.idle.rend(); ++it)
                if (it->key == key) {
                    session = std::move(it->session);
                    s.idle.erase(std::next(it).base());
                    break;
                }
        }
        if (!session || alive(session->connection()))
            return session;
    }
}

void keepIdleSession(const QByteArray &key, std::unique_ptr<Session> session)
{
    if (!session)
        return;
    PGconn *conn = session->connection();
    // What DISCARD ALL drops but the prepared statements (DISCARD ALL may not run in a transaction
    // block, which a text of several statements is): an open transaction is rolled back first.
    const bool clean =
        reuse() && PQstatus(conn) == CONNECTION_OK &&
        (PQtransactionStatus(conn) == PQTRANS_IDLE || command(*session, "ROLLBACK")) &&
        command(*session, "CLOSE ALL; SET SESSION AUTHORIZATION DEFAULT; RESET ALL; UNLISTEN *; "
                          "SELECT pg_advisory_unlock_all(); DISCARD TEMP; DISCARD SEQUENCES") &&
        PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (!clean)
        return;
    std::vector<std::unique_ptr<Session>> surplus;
    {
        Sessions &s = sessions();
        const std::lock_guard lock(s.mutex);
        s.idle.push_back({key, std::move(session)});
        qsizetype sameKey = 0;
        for (auto it = s.idle.end(); it != s.idle.begin();) {
            --it;
            if (it->key == key && ++sameKey > MaxPerKey) {
                surplus.push_back(std::move(it->session));
                it = s.idle.erase(it);
            }
        }
        while (qsizetype(s.idle.size()) > MaxIdle) {
            surplus.push_back(std::move(s.idle.front().session));
            s.idle.erase(s.idle.begin());
        }
    }
}

void closeIdleSessions(const QString &database)
{
    std::vector<std::unique_ptr<Session>> closing;
    {
        Sessions &s = sessions();
        const std::lock_guard lock(s.mutex);
        for (auto it = s.idle.begin(); it != s.idle.end();) {
            if (onDatabase(*it, database)) {
                closing.push_back(std::move(it->session));
                it = s.idle.erase(it);
            } else {
                ++it;
            }
        }
    }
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
            pids << PQbackendPID(i.session->connection());
    return pids;
}

} // namespace orvane::pgsql

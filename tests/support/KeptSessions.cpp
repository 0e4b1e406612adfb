// The kept server sessions of a test run.
#include "KeptSessions.h"

#include "platform/pgsql/PgSession.h"

#include <libpq-fe.h>

#include <algorithm>

namespace orvane::test {

namespace {

// Enough for the few connections a program holds on each database at once.
constexpr qsizetype MaxPerKey = 6;
constexpr qsizetype MaxKept = 16;

bool command(pgsql::Session &session, const char *sql)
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

} // namespace

KeptSessions &KeptSessions::instance()
{
    static KeptSessions kept;
    return kept;
}

KeptSessions::~KeptSessions()
{
    pgsql::setSessionKeeper(nullptr);
}

void KeptSessions::setOn(bool on)
{
    m_on = on;
    pgsql::setSessionKeeper(on ? this : nullptr);
    if (!on)
        close();
}

bool KeptSessions::isOn() const
{
    return m_on;
}

bool KeptSessions::onDatabase(const Kept &k, const QString &database)
{
    return database.isEmpty() || QString::fromUtf8(PQdb(k.session->connection())) == database;
}

std::unique_ptr<pgsql::Session> KeptSessions::take(const QByteArray &key)
{
    for (;;) {
        std::unique_ptr<pgsql::Session> session;
        {
            const std::lock_guard lock(m_mutex);
            for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it)
                if (it->key == key) {
                    session = std::move(it->session);
                    m_kept.erase(std::next(it).base());
                    break;
                }
        }
        if (!session || alive(session->connection()))
            return session;
    }
}

void KeptSessions::keep(const QByteArray &key, std::unique_ptr<pgsql::Session> session)
{
    if (!session)
        return;
    PGconn *conn = session->connection();
    // What DISCARD ALL drops but the prepared statements (DISCARD ALL may not run in a transaction
    // block, which a text of several statements is): an open transaction is rolled back first. RESET
    // ALL goes back to the login's settings, not to what the session set at its start: those run again.
    const bool clean =
        isOn() && PQstatus(conn) == CONNECTION_OK &&
        (PQtransactionStatus(conn) == PQTRANS_IDLE || command(*session, "ROLLBACK")) &&
        command(*session, "CLOSE ALL; SET SESSION AUTHORIZATION DEFAULT; RESET ALL; UNLISTEN *; "
                          "SELECT pg_advisory_unlock_all(); DISCARD TEMP; DISCARD SEQUENCES") &&
        (session->startSettings().isEmpty() || command(*session, session->startSettings().constData())) &&
        PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (!clean)
        return;
    std::vector<std::unique_ptr<pgsql::Session>> surplus; // ended outside the lock
    const std::lock_guard lock(m_mutex);
    m_kept.push_back({key, std::move(session)});
    qsizetype sameKey = 0;
    for (auto it = m_kept.end(); it != m_kept.begin();) {
        --it;
        if (it->key == key && ++sameKey > MaxPerKey) {
            surplus.push_back(std::move(it->session));
            it = m_kept.erase(it);
        }
    }
    while (qsizetype(m_kept.size()) > MaxKept) {
        surplus.push_back(std::move(m_kept.front().session));
        m_kept.erase(m_kept.begin());
    }
}

void KeptSessions::close(const QString &database)
{
    std::vector<std::unique_ptr<pgsql::Session>> closing;
    const std::lock_guard lock(m_mutex);
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (onDatabase(*it, database)) {
            closing.push_back(std::move(it->session));
            it = m_kept.erase(it);
        } else {
            ++it;
        }
    }
}

int KeptSessions::count(const QString &database)
{
    const std::lock_guard lock(m_mutex);
    return int(std::count_if(m_kept.cbegin(), m_kept.cend(),
                             [&](const Kept &k) { return onDatabase(k, database); }));
}

QList<int> KeptSessions::pids(const QString &database)
{
    const std::lock_guard lock(m_mutex);
    QList<int> found;
    for (const Kept &k : std::as_const(m_kept))
        if (onDatabase(k, database))
            found << PQbackendPID(k.session->connection());
    return found;
}

} // namespace orvane::test

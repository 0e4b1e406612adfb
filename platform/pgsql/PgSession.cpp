// A session's statements: run unnamed the first time, prepared from the second.
#include "PgSession.h"

#include <libpq-fe.h>

#include <cstring>

namespace orvane::pgsql {

namespace {

// Enough for the statements of a day's work; past that the oldest habits are let go all at once.
constexpr qsizetype MaxPrepared = 400;
constexpr qsizetype MaxSeenOnce = 4000;

// A prepared statement whose tables changed their columns since (another workstation brought the
// data's layout up to date): the server refuses to run its old plan.
bool planOutdated(const PGresult *answer)
{
    const char *state = answer ? PQresultErrorField(answer, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = answer ? PQresultErrorField(answer, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return state && message && std::strcmp(state, "0A000") == 0 &&
           std::strstr(message, "cached plan must not change result type");
}

} // namespace

Session::~Session()
{
    PQfinish(m_conn);
}

PGresult *Session::runUnnamed(const QByteArray &statement, int count, const char *const *values)
{
    return PQexecParams(m_conn, statement.constData(), count, nullptr, values, nullptr, nullptr, 0);
}

void Session::deallocateForgotten()
{
    // Not inside a failed transaction, where the server takes nothing but its end.
    if (m_forgotten.isEmpty() || PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        return;
    QByteArray sql;
    for (const QByteArray &name : std::as_const(m_forgotten))
        sql += "DEALLOCATE " + name + ';';
    PQclear(PQexec(m_conn, sql.constData()));
    m_forgotten.clear();
}

PGresult *Session::run(const QByteArray &statement, int count, const char *const *values)
{
    deallocateForgotten();
    if (const auto it = m_prepared.constFind(statement); it != m_prepared.cend()) {
        PGresult *answer = PQexecPrepared(m_conn, it->constData(), count, values, nullptr, nullptr, 0);
        if (!planOutdated(answer))
            return answer;
        m_forgotten << it.value();
        m_prepared.erase(it);
        // Outside a transaction the refusal undid nothing: the statement runs anew. Inside one, the
        // transaction failed with it, as it would have failed on any other refusal.
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            return answer;
        PQclear(answer);
        return runUnnamed(statement, count, values);
    }
    if (!m_seenOnce.contains(statement)) {
        if (m_seenOnce.size() >= MaxSeenOnce)
            m_seenOnce.clear();
        m_seenOnce.insert(statement);
        return runUnnamed(statement, count, values);
    }
    if (m_prepared.size() >= MaxPrepared) {
        m_forgotten << m_prepared.values();
        m_prepared.clear();
        deallocateForgotten();
    }
    const QByteArray name = "orvane_" + QByteArray::number(++m_names);
    PGresult *prepared = PQprepare(m_conn, name.constData(), statement.constData(), 0, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
        return prepared; // what running it would have said: the server cannot take the statement
    PQclear(prepared);
    m_seenOnce.remove(statement);
    m_prepared.insert(statement, name);
    return PQexecPrepared(m_conn, name.constData(), count, values, nullptr, nullptr, 0);
}

} // namespace orvane::pgsql

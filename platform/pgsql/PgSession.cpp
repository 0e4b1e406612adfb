// A session's statements: run unnamed the first time, prepared from the second; rows whole or one by
// one.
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

void Session::letRowsGo()
{
    m_rowsFor = nullptr;
    while (PGresult *r = PQgetResult(m_conn))
        PQclear(r);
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

PGresult *Session::exec(const char *sql)
{
    letRowsGo();
    return PQexec(m_conn, sql);
}

bool Session::sendUnnamed(const QByteArray &statement, int count, const char *const *values)
{
    return PQsendQueryParams(m_conn, statement.constData(), count, nullptr, values, nullptr, nullptr, 0);
}

bool Session::sendNamed(const QByteArray &statement, int count, const char *const *values, PGresult **failure)
{
    auto it = m_prepared.constFind(statement);
    if (it == m_prepared.cend()) {
        if (m_prepared.size() >= MaxPrepared) {
            m_forgotten << m_prepared.values();
            m_prepared.clear();
            deallocateForgotten();
        }
        const QByteArray name = "orvane_" + QByteArray::number(++m_names);
        PGresult *prepared = PQprepare(m_conn, name.constData(), statement.constData(), 0, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
            *failure = prepared; // what running it would have said: the server cannot take the statement
            return false;
        }
        PQclear(prepared);
        m_seenOnce.remove(statement);
        it = m_prepared.insert(statement, name);
    }
    return PQsendQueryPrepared(m_conn, it->constData(), count, values, nullptr, nullptr, 0);
}

PGresult *Session::send(const QByteArray &statement, int count, const char *const *values, Send how)
{
    letRowsGo();
    deallocateForgotten();
    const bool named = m_prepared.contains(statement) || m_seenOnce.contains(statement);
    if (!named) {
        if (m_seenOnce.size() >= MaxSeenOnce)
            m_seenOnce.clear();
        m_seenOnce.insert(statement);
    }
    PGresult *failure = nullptr;
    const bool sent =
        named ? sendNamed(statement, count, values, &failure) : sendUnnamed(statement, count, values);
    if (!sent)
        return failure;
    if (how == Send::RowByRow)
        PQsetSingleRowMode(m_conn);
    PGresult *answer = PQgetResult(m_conn);
    if (!named || !planOutdated(answer))
        return answer;
    // Outside a transaction the refusal undid nothing: the statement runs anew. Inside one, the
    // transaction failed with it, as it would have failed on any other refusal.
    m_forgotten << m_prepared.take(statement);
    m_seenOnce.insert(statement);
    letRowsGo();
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return answer;
    PQclear(answer);
    if (!sendUnnamed(statement, count, values))
        return nullptr;
    if (how == Send::RowByRow)
        PQsetSingleRowMode(m_conn);
    return PQgetResult(m_conn);
}

PGresult *Session::run(const QByteArray &statement, int count, const char *const *values)
{
    PGresult *answer = send(statement, count, values, Send::Whole);
    letRowsGo(); // the end of the answers (libpq's PQexec reads them the same way)
    return answer;
}

PGresult *Session::start(const QByteArray &statement, int count, const char *const *values, const void *owner)
{
    PGresult *first = send(statement, count, values, Send::RowByRow);
    if (first && PQresultStatus(first) == PGRES_SINGLE_TUPLE)
        m_rowsFor = owner;
    else
        letRowsGo();
    return first;
}

PGresult *Session::next(const void *owner)
{
    if (!owner || m_rowsFor != owner)
        return nullptr;
    PGresult *answer = PQgetResult(m_conn);
    // The end or a failure: what follows it is the end of the answers.
    if (!answer || PQresultStatus(answer) != PGRES_SINGLE_TUPLE)
        letRowsGo();
    return answer;
}

void Session::stop(const void *owner)
{
    if (owner && m_rowsFor == owner)
        letRowsGo();
}

} // namespace orvane::pgsql

// A session's statements: run unnamed the first time, prepared from the second within a budget of what
// they cost the server, prepared again when the server finds them stale; rows whole or one by one, read
// ahead for their reader when another statement comes between.
#include "PgSession.h"

#include <libpq-fe.h>

#include <QHash>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace orvane::pgsql {

namespace {

constexpr qsizetype MaxSeenOnce = 4000;

// What a kept statement costs the server: its parsed and rewritten trees and, from its sixth run, a
// generic plan. Each figure is an upper bound of what bench_statement_cache measures on the
// laboratory's statements: a plain one of a few columns takes 12 to 24 KB, each byte of text about 25
// bytes (a statement of 4000 values over half a megabyte), each column of the result up to a kilobyte,
// and each view it reads its joined tables' trees (up to 800 KB for the widest, with its plan).
constexpr qint64 StatementFloor = 24 * 1024;
constexpr qint64 PerTextByte = 48;
constexpr qint64 PerResultColumn = 1536;
constexpr qint64 PerView = 850 * 1024;

constexpr const char *ViewsSql =
    "SELECT lower(c.relname) FROM pg_catalog.pg_class c WHERE c.relkind IN ('v', 'm') AND c.relnamespace "
    "NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace)";

constexpr const char *Savepoint = "SAVEPOINT orvane_fresh";
constexpr const char *ReleaseSavepoint = "RELEASE SAVEPOINT orvane_fresh";
constexpr const char *BackToSavepoint = "ROLLBACK TO SAVEPOINT orvane_fresh; RELEASE SAVEPOINT orvane_fresh";

bool hasState(const PGresult *answer, const char *state)
{
    const char *found = answer ? PQresultErrorField(answer, PG_DIAG_SQLSTATE) : nullptr;
    return found && std::strcmp(found, state) == 0;
}

// A kept statement that the server will not run as it was prepared: what it reads changed since (a
// column's type, a view's columns), or the server no longer has it.
bool isStale(const PGresult *answer)
{
    return hasState(answer, "0A000") || hasState(answer, "26000") || hasState(answer, "42883") ||
           hasState(answer, "42804");
}

bool succeeded(const PGresult *answer)
{
    const ExecStatusType s = PQresultStatus(answer);
    return answer && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE);
}

bool isIdentifierByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u >= 0x80;
}

// Whether the lower-case `text` has `name` as a word of its own.
bool namesWord(const QByteArray &text, const QByteArray &name)
{
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !isIdentifierByte(text[at - 1])) &&
            (end >= text.size() || !isIdentifierByte(text[end])))
            return true;
    }
    return false;
}

// The row of a single-row answer appended to `rows`.
bool appendRow(PGresult *rows, const PGresult *row)
{
    const int at = PQntuples(rows);
    for (int f = 0, n = PQnfields(row); f < n; ++f) {
        const bool null = PQgetisnull(row, 0, f);
        if (!PQsetvalue(rows, at, f, null ? nullptr : PQgetvalue(row, 0, f),
                        null ? -1 : PQgetlength(row, 0, f)))
            return false;
    }
    return true;
}

} // namespace

Session::Session(PGconn *conn, QByteArray startSettings)
    : m_conn(conn), m_startSettings(std::move(startSettings))
{
}

Session::~Session()
{
    releaseReaders();
    PQfinish(m_conn);
}

PGresult *Session::mainAnswer()
{
    if (m_mainOver)
        return nullptr;
    PGresult *answer = PQgetResult(m_conn);
    if (!answer)
        m_mainOver = true;
    return answer;
}

PGresult *Session::wholeAnswer()
{
    PGresult *answer = mainAnswer();
    // libpq keeps the row-by-row mode of a reader read before a pipeline for the pipeline's first
    // statement: its rows come one by one, then an empty answer that carries the command's tag.
    std::vector<PGresult *> single;
    while (answer && PQresultStatus(answer) == PGRES_SINGLE_TUPLE) {
        single.push_back(answer);
        answer = mainAnswer();
    }
    if (single.empty())
        return answer;
    PGresult *whole = nullptr;
    if (answer && PQresultStatus(answer) == PGRES_TUPLES_OK) {
        whole = PQcopyResult(answer, PG_COPYRES_ATTRS);
        for (const PGresult *row : single)
            if (whole && !appendRow(whole, row)) {
                PQclear(whole);
                whole = nullptr; // the rows could not be kept: no answer
            }
        PQclear(answer);
    } else {
        whole = answer; // the failure that ended the rows
    }
    for (PGresult *row : single)
        PQclear(row);
    return whole;
}

void Session::endExchange()
{
    if (m_exchange == Exchange::None)
        return;
    while (PGresult *r = mainAnswer())
        PQclear(r);
    if (m_exchange == Exchange::Pipeline) {
        // The statements after it, then the pipeline's end. Each statement's answers end with a null:
        // two in a row mean that nothing more comes (the connection went).
        int nulls = 0;
        while (PQstatus(m_conn) == CONNECTION_OK && nulls < 2) {
            PGresult *r = PQgetResult(m_conn);
            if (!r) {
                ++nulls;
                continue;
            }
            nulls = 0;
            const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (end)
                break;
        }
        PQexitPipelineMode(m_conn);
    }
    m_exchange = Exchange::None;
    m_mainOver = true;
}

void Session::settle()
{
    if (m_rowsFor) {
        // The reader's rest, read now into one answer of many rows, then its end or its failure.
        std::deque<PGresult *> &kept = m_readAhead[m_rowsFor];
        PGresult *rows = nullptr;
        while (PGresult *r = mainAnswer()) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE && PQnfields(r) > 0 &&
                (rows || (rows = PQcopyResult(r, PG_COPYRES_ATTRS))) && appendRow(rows, r)) {
                PQclear(r);
                continue;
            }
            if (rows)
                kept.push_back(std::exchange(rows, nullptr));
            kept.push_back(r);
        }
        if (rows)
            kept.push_back(rows);
        m_rowsFor = nullptr;
    }
    endExchange();
}

void Session::releaseReaders()
{
    for (std::deque<PGresult *> &answers : m_readAhead)
        for (PGresult *r : answers)
            PQclear(r);
    m_readAhead.clear();
    m_rowsFor = nullptr;
    endExchange();
}

void Session::forget(const QByteArray &statement, bool onServer)
{
    const auto it = m_prepared.find(statement);
    if (it == m_prepared.end())
        return;
    if (onServer)
        m_forgotten << it->name;
    m_preparedCost -= it->cost;
    m_prepared.erase(it);
}

void Session::makeRoom(qint64 cost)
{
    if (m_preparedCost + cost <= m_budget)
        return;
    std::vector<std::pair<quint64, QByteArray>> byAge;
    byAge.reserve(size_t(m_prepared.size()));
    for (auto it = m_prepared.cbegin(); it != m_prepared.cend(); ++it)
        byAge.emplace_back(it->lastRun, it.key());
    std::sort(byAge.begin(), byAge.end());
    // Down to three quarters of the budget: the names go to the server in one batch, not one by one.
    const qint64 target = m_budget - m_budget / 4;
    for (const auto &[lastRun, statement] : byAge) {
        if (m_preparedCost + cost <= target)
            break;
        forget(statement, true);
    }
}

void Session::setPreparedBudget(qint64 bytes)
{
    m_budget = std::max<qint64>(0, bytes);
    if (m_preparedCost > m_budget)
        makeRoom(0);
    deallocateForgotten();
}

qint64 Session::estimatedCost(const QByteArray &statement)
{
    if (!m_views) {
        m_views.emplace();
        PGresult *found = PQexec(m_conn, ViewsSql);
        if (PQresultStatus(found) == PGRES_TUPLES_OK)
            for (int i = 0, n = PQntuples(found); i < n; ++i)
                m_views->append(QByteArray(PQgetvalue(found, i, 0)));
        PQclear(found);
    }
    qint64 cost = StatementFloor + PerTextByte * statement.size();
    const QByteArray text = statement.toLower();
    for (const QByteArray &view : std::as_const(*m_views))
        if (namesWord(text, view))
            cost += PerView;
    return cost;
}

void Session::deallocateForgotten()
{
    // Not inside a transaction, where a refusal would end it; each name on its own, so that one the
    // server no longer has does not keep the others.
    if (m_forgotten.isEmpty() || m_exchange != Exchange::None ||
        PQtransactionStatus(m_conn) != PQTRANS_IDLE || !PQenterPipelineMode(m_conn))
        return;
    int ends = 0;
    for (const QByteArray &name : std::as_const(m_forgotten)) {
        const QByteArray sql = "DEALLOCATE " + name;
        PQsendQueryParams(m_conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        ends += PQpipelineSync(m_conn) ? 1 : 0;
    }
    m_forgotten.clear();
    int nulls = 0;
    while (ends > 0 && PQstatus(m_conn) == CONNECTION_OK && nulls < 2) {
        PGresult *r = PQgetResult(m_conn);
        if (!r) {
            ++nulls;
            continue;
        }
        nulls = 0;
        ends -= PQresultStatus(r) == PGRES_PIPELINE_SYNC ? 1 : 0;
        PQclear(r);
    }
    PQexitPipelineMode(m_conn);
}

void Session::noteCommand(const PGresult *answer)
{
    // The session's own change of tables or of its prepared statements: what the open transaction ran
    // before may be stale now, and the views may be others.
    if (PQresultStatus(answer) != PGRES_COMMAND_OK)
        return;
    const char *tag = PQcmdStatus(const_cast<PGresult *>(answer));
    for (const char *changing : {"ALTER", "CREATE", "DROP", "DEALLOCATE", "DISCARD"})
        if (std::strncmp(tag, changing, std::strlen(changing)) == 0) {
            m_ranInTransaction.clear();
            m_views.reset();
            if (std::strncmp(tag, "DEALLOCATE", 10) == 0 || std::strcmp(tag, "DISCARD ALL") == 0)
                m_guards.clear();
            return;
        }
}

PGresult *Session::exec(const char *sql)
{
    settle();
    m_ranInTransaction.clear(); // a transaction's end, or anything else
    // A text of several statements answers with its last: one that may have let the session's
    // prepared statements go is known by its words.
    const QByteArray text = QByteArray(sql).toLower();
    if (text.contains("deallocate") || text.contains("discard all"))
        m_guards.clear();
    PGresult *answer = PQexec(m_conn, sql);
    noteCommand(answer);
    return answer;
}

Session::Transaction Session::beginRun()
{
    settle();
    const PGTransactionStatusType status = PQtransactionStatus(m_conn);
    if (status == PQTRANS_IDLE) {
        m_ranInTransaction.clear();
        deallocateForgotten();
    }
    return {status == PQTRANS_INTRANS, status == PQTRANS_INERROR};
}

QByteArray Session::newName()
{
    return "orvane_" + QByteArray::number(++m_names);
}

void Session::noteSeen(const QByteArray &statement)
{
    if (m_seenOnce.size() >= MaxSeenOnce)
        m_seenOnce.clear();
    m_seenOnce.insert(statement);
}

void Session::keep(const QByteArray &statement, const QByteArray &name, qint64 cost)
{
    m_prepared.insert(statement, {name, cost, ++m_runs});
    m_preparedCost += cost;
    m_seenOnce.remove(statement);
}

void Session::addResultCost(const QByteArray &statement, const PGresult *answer)
{
    if (!answer || PQnfields(answer) == 0)
        return;
    const qint64 columns = PerResultColumn * PQnfields(answer);
    m_prepared[statement].cost += columns;
    m_preparedCost += columns;
}

bool Session::backToSavepoint()
{
    PGresult *back = PQexec(m_conn, BackToSavepoint);
    const bool undone = PQresultStatus(back) == PGRES_COMMAND_OK;
    PQclear(back);
    return undone;
}

PGresult *Session::takeAnswer(bool whole)
{
    m_mainOver = false;
    PGresult *answer = whole ? wholeAnswer() : mainAnswer();
    while (PGresult *more = mainAnswer())
        PQclear(more);
    return answer;
}

Session::Plan Session::plan(const std::vector<Statement> &statements, bool inTransaction, bool mayPrepare)
{
    Plan p;
    p.hows.assign(statements.size(), How::Unnamed);
    p.names.resize(statements.size());
    p.costs.assign(statements.size(), 0);
    // A text that comes again in the request runs by the name its first run prepared.
    QHash<QByteArray, QByteArray> preparedHere;
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement &s = statements[i];
        if (s.ends)
            continue;
        How &how = p.hows[i];
        QByteArray &name = p.names[i];
        if (const auto here = preparedHere.constFind(s.text); here != preparedHere.cend()) {
            how = How::Named;
            name = *here;
        } else if (const auto it = m_prepared.find(s.text); it != m_prepared.end()) {
            it->lastRun = ++m_runs;
            how = How::Named;
            name = it->name;
            p.guarded = p.guarded || (inTransaction && !m_ranInTransaction.contains(s.text));
        } else if (mayPrepare && m_seenOnce.contains(s.text)) {
            p.costs[i] = estimatedCost(s.text);
            if (p.costs[i] <= m_budget) {
                makeRoom(p.costs[i]);
                how = How::Preparing;
                name = newName();
            }
        }
        if (how == How::Unnamed)
            noteSeen(s.text);
        else
            preparedHere.insert(s.text, name);
    }
    return p;
}

bool Session::sendPlanned(const std::vector<Statement> &statements, const Plan &plan)
{
    if (!PQenterPipelineMode(m_conn))
        return false;
    m_exchange = Exchange::Pipeline;
    const auto plain = [this](const char *sql) {
        return PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
    };
    bool ok = !plan.guarded || plain(Savepoint);
    bool released = !plan.guarded;
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement &s = statements[i];
        if (s.ends && !released) {
            ok = ok && plain(ReleaseSavepoint);
            released = true;
        }
        const QByteArray &name = plan.names[i];
        if (plan.hows[i] == How::Preparing)
            ok = ok && PQsendPrepare(m_conn, name.constData(), s.text.constData(), 0, nullptr);
        if (plan.hows[i] == How::Unnamed)
            ok = ok && PQsendQueryParams(m_conn, s.text.constData(), s.count, nullptr, s.values, nullptr,
                                         nullptr, 0);
        else
            ok = ok && PQsendQueryPrepared(m_conn, name.constData(), s.count, s.values, nullptr, nullptr, 0);
    }
    if (!released)
        ok = ok && plain(ReleaseSavepoint);
    ok = PQpipelineSync(m_conn) && ok;
    if (!ok)
        endExchange();
    return ok;
}

Session::Outcome Session::readPlanned(const std::vector<Statement> &statements, const Plan &plan,
                                      std::vector<PGresult *> &answers)
{
    // Each answer ends with a null; one skipped after a failure answers PGRES_PIPELINE_ABORTED.
    Outcome outcome;
    if (plan.guarded)
        PQclear(takeAnswer(false)); // the savepoint
    bool released = !plan.guarded;
    for (size_t i = 0; i < statements.size() && !outcome.lost; ++i) {
        const Statement &s = statements[i];
        if (s.ends && !released) {
            PQclear(takeAnswer(false)); // the savepoint's release
            released = true;
        }
        bool prepared = true;
        if (plan.hows[i] == How::Preparing) {
            PGresult *ready = takeAnswer(false);
            prepared = PQresultStatus(ready) == PGRES_COMMAND_OK;
            if (!prepared) {
                answers[i] = ready;         // what running it would have said
                PQclear(takeAnswer(false)); // its run, skipped
            } else {
                PQclear(ready);
                keep(s.text, plan.names[i], plan.costs[i]);
            }
        }
        if (prepared) {
            answers[i] = takeAnswer(true);
            if (plan.hows[i] == How::Preparing)
                addResultCost(s.text, answers[i]);
        }
        outcome.stale = outcome.stale || (plan.hows[i] == How::Named && isStale(answers[i]));
        outcome.lost = !answers[i] || PQstatus(m_conn) != CONNECTION_OK;
    }
    endExchange();
    return outcome;
}

bool Session::undoStale(const std::vector<Statement> &statements, const Plan &plan,
                        std::vector<PGresult *> &answers)
{
    for (size_t i = 0; i < statements.size(); ++i) {
        if (plan.hows[i] == How::Named && isStale(answers[i]))
            forget(statements[i].text, !hasState(answers[i], "26000"));
        PQclear(answers[i]);
        answers[i] = nullptr;
    }
    return !plan.guarded || backToSavepoint();
}

void Session::noteRan(const std::vector<Statement> &statements, const std::vector<PGresult *> &answers,
                      bool inTransaction)
{
    for (size_t i = 0; i < statements.size() && answers[i]; ++i) {
        if (inTransaction && !statements[i].ends && succeeded(answers[i]))
            m_ranInTransaction.insert(statements[i].text);
        noteCommand(answers[i]);
    }
}

std::vector<PGresult *> Session::runAll(const std::vector<Statement> &statements, bool *sent)
{
    std::vector<PGresult *> answers(statements.size(), nullptr);
    if (sent)
        *sent = false;
    if (statements.empty()) {
        settle();
        return answers;
    }
    const Transaction transaction = beginRun();
    Plan planned;
    // The request as the kept statements stand, in one pipeline.
    const auto sendRequest = [&] {
        planned = plan(statements, transaction.open, !transaction.failed);
        return sendPlanned(statements, planned);
    };
    if (!sendRequest())
        return answers;
    if (sent)
        *sent = true;
    const Outcome read = readPlanned(statements, planned, answers);
    // A stale kept statement is prepared again and the whole request sent once more, as one run
    // alone is; in a transaction only behind the savepoint, without which the refusal ended it.
    if (read.stale && !read.lost && (!transaction.open || planned.guarded)) {
        if (!undoStale(statements, planned, answers) || !sendRequest())
            return answers;
        readPlanned(statements, planned, answers);
    }
    noteRan(statements, answers, transaction.open);
    if (PQtransactionStatus(m_conn) != PQTRANS_INTRANS)
        m_ranInTransaction.clear(); // they ended the transaction, or one failed in it
    return answers;
}

PGresult *Session::dispatch(How how, const QByteArray &statement, int count, const char *const *values,
                            Send rows)
{
    qint64 cost = 0;
    if (how == How::Preparing) {
        cost = estimatedCost(statement);
        if (cost > m_budget)
            how = How::Unnamed;
        else
            makeRoom(cost);
    }
    switch (how) {
    case How::Unnamed:
        noteSeen(statement);
        if (!PQsendQueryParams(m_conn, statement.constData(), count, nullptr, values, nullptr, nullptr, 0))
            return nullptr;
        m_exchange = Exchange::Plain;
        break;
    case How::Named:
        if (!PQsendQueryPrepared(m_conn, m_prepared.value(statement).name.constData(), count, values, nullptr,
                                 nullptr, 0))
            return nullptr;
        m_exchange = Exchange::Plain;
        break;
    case How::Guarded:
    case How::Preparing: {
        // One round trip: the savepoint (or the preparation), the run, the savepoint's release.
        if (!PQenterPipelineMode(m_conn))
            return nullptr;
        m_exchange = Exchange::Pipeline;
        const bool guarded = how == How::Guarded;
        const QByteArray name = guarded ? m_prepared.value(statement).name : newName();
        // The savepoint and its release are statements the session keeps too, prepared with the first.
        const int guardsPrepared = guarded && m_guards.isEmpty() ? 2 : 0;
        if (guardsPrepared)
            m_guards = "orvane_guard" + QByteArray::number(++m_names);
        const QByteArray savepoint = m_guards + "_s";
        const QByteArray release = m_guards + "_r";
        bool sent = true;
        if (guardsPrepared)
            sent = PQsendPrepare(m_conn, savepoint.constData(), Savepoint, 0, nullptr) &&
                   PQsendPrepare(m_conn, release.constData(), ReleaseSavepoint, 0, nullptr);
        sent = sent &&
               (guarded ? PQsendQueryPrepared(m_conn, savepoint.constData(), 0, nullptr, nullptr, nullptr, 0)
                        : PQsendPrepare(m_conn, name.constData(), statement.constData(), 0, nullptr));
        sent = sent && PQsendQueryPrepared(m_conn, name.constData(), count, values, nullptr, nullptr, 0);
        if (guarded)
            sent = sent && PQsendQueryPrepared(m_conn, release.constData(), 0, nullptr, nullptr, nullptr, 0);
        sent = PQpipelineSync(m_conn) && sent;
        if (!sent) {
            endExchange();
            return nullptr;
        }
        for (int i = 0; i < guardsPrepared; ++i) {
            PGresult *ready = PQgetResult(m_conn);
            const bool ok = PQresultStatus(ready) == PGRES_COMMAND_OK;
            PQclear(ready);
            PQclear(PQgetResult(m_conn));
            if (!ok)
                m_guards.clear();
        }
        PGresult *before = PQgetResult(m_conn);
        if (PQresultStatus(before) != PGRES_COMMAND_OK) {
            // What running it would have said: the server cannot take the statement.
            if (guarded)
                m_guards.clear();
            endExchange();
            return before;
        }
        PQclear(before);
        PQclear(PQgetResult(m_conn)); // the end of its answers
        if (how == How::Preparing)
            keep(statement, name, cost);
        break;
    }
    }
    m_mainOver = false;
    if (rows == Send::RowByRow)
        PQsetSingleRowMode(m_conn);
    PGresult *first = mainAnswer();
    if (how == How::Preparing)
        addResultCost(statement, first);
    return first;
}

PGresult *Session::runAgain(PGresult *refusal, bool guarded, const QByteArray &statement, int count,
                            const char *const *values, Send rows)
{
    forget(statement, !hasState(refusal, "26000"));
    endExchange();
    if (guarded) {
        if (!backToSavepoint())
            return refusal;
    } else if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
        return refusal; // the transaction failed with it, as on any other refusal
    }
    PQclear(refusal);
    return dispatch(How::Preparing, statement, count, values, rows);
}

PGresult *Session::send(const QByteArray &statement, int count, const char *const *values, Send rows)
{
    const Transaction transaction = beginRun();
    const bool inTransaction = transaction.open;
    How how = How::Unnamed;
    if (const auto it = m_prepared.find(statement); it != m_prepared.end()) {
        it->lastRun = ++m_runs;
        how = inTransaction && !m_ranInTransaction.contains(statement) ? How::Guarded : How::Named;
    } else if (!transaction.failed && m_seenOnce.contains(statement)) {
        how = How::Preparing;
    }
    PGresult *first = dispatch(how, statement, count, values, rows);
    if ((how == How::Named || how == How::Guarded) && isStale(first))
        first = runAgain(first, how == How::Guarded, statement, count, values, rows);
    if (inTransaction && succeeded(first))
        m_ranInTransaction.insert(statement);
    noteCommand(first);
    return first;
}

PGresult *Session::run(const QByteArray &statement, int count, const char *const *values)
{
    PGresult *answer = send(statement, count, values, Send::Whole);
    endExchange(); // the end of the answers (libpq's PQexec reads them the same way)
    return answer;
}

PGresult *Session::start(const QByteArray &statement, int count, const char *const *values, const void *owner)
{
    stop(owner);
    PGresult *first = send(statement, count, values, Send::RowByRow);
    if (first && PQresultStatus(first) == PGRES_SINGLE_TUPLE)
        m_rowsFor = owner;
    else
        endExchange();
    return first;
}

PGresult *Session::next(const void *owner)
{
    if (!owner)
        return nullptr;
    if (const auto it = m_readAhead.find(owner); it != m_readAhead.end()) {
        PGresult *answer = it->front();
        it->pop_front();
        if (it->empty())
            m_readAhead.erase(it);
        return answer;
    }
    if (m_rowsFor != owner)
        return nullptr;
    PGresult *answer = mainAnswer();
    // The end or a failure: what follows it is the end of the answers.
    if (!answer || PQresultStatus(answer) != PGRES_SINGLE_TUPLE) {
        m_rowsFor = nullptr;
        endExchange();
    }
    return answer;
}

void Session::stop(const void *owner)
{
    if (!owner)
        return;
    if (const auto it = m_readAhead.find(owner); it != m_readAhead.end()) {
        for (PGresult *r : *it)
            PQclear(r);
        m_readAhead.erase(it);
    }
    if (m_rowsFor == owner) {
        m_rowsFor = nullptr;
        endExchange();
    }
}

} // namespace orvane::pgsql

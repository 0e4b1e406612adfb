// One server session: libpq's connection, the statements it keeps prepared and the rows on their way.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <deque>
#include <optional>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace orvane::pgsql {

// A statement runs with its values in one round trip. One that runs a second time is prepared under a
// name of the session's own, in the same round trip as its run, so that from then on the server neither
// parses nor (once it has seen the values' kind of plans) plans it again. What the kept statements
// cost the server (their parsed and planned trees: a few kilobytes for a plain statement, most of a
// megabyte over a wide view) is estimated, and past a budget the least recently run are let go.
//
// A kept statement that the server refuses because what it reads changed under it (known by SQLSTATE:
// 0A000 its result's type changed, 26000 it is no longer prepared, 42883 or 42804 a value's type no
// longer fits) is prepared again and run once more. Outside a transaction the refusal undid nothing.
// Inside one it would end the transaction, so a kept statement's first run in a transaction goes
// behind a savepoint sent in the same round trip, and only a stale refusal is rolled back to it; once
// it ran, the transaction holds its tables until it ends, so its later runs there need none.
//
// The rows of a statement read once from the first to the last (a forward-only query) come one by one
// as the server sends them, so that a long list is read while the server still writes it. Another
// statement on the session while they come first reads the rest of them and keeps them for their
// reader: both statements work, as they do on SQLite.
class Session
{
public:
    // `startSettings`: the statements that set the new session up (for a service-form login); a
    // session made as new again runs them again.
    explicit Session(PGconn *conn, QByteArray startSettings = {});
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    PGconn *connection() const { return m_conn; }
    const QByteArray &startSettings() const { return m_startSettings; }
    // `values` as the server's texts (null for NULL), `count` of them; libpq's whole answer, null only
    // when the connection is gone.
    PGresult *run(const QByteArray &statement, int count, const char *const *values);
    // The statement's first answer with its rows one by one for `owner`: a row (PGRES_SINGLE_TUPLE),
    // the end of none (PGRES_TUPLES_OK), a command's answer, or the failure.
    PGresult *start(const QByteArray &statement, int count, const char *const *values, const void *owner);
    // The owner's next answer: rows (PGRES_SINGLE_TUPLE, or PGRES_TUPLES_OK holding the rows read
    // ahead for it while another statement ran), the end of the rows (PGRES_TUPLES_OK without rows,
    // with their count) or a failure; null once they are over, or when the session never had them.
    PGresult *next(const void *owner);
    // The owner is done with its rows: the rest are let go.
    void stop(const void *owner);
    // A text of the session's own, one or several statements without values (a transaction's end, a
    // reset).
    PGresult *exec(const char *sql);
    // Statements with their values, one after the other in one round trip, each one's rows read whole
    // (a COMMIT among them runs only when all before it succeeded); kept statements as send keeps them. The
    // answer of each, in order: after a failure the rest answer PGRES_PIPELINE_ABORTED; null where the
    // connection gave none (every one, when the request could not leave). `sent` says whether the request
    // left, so whether the server may have run them.
    struct Statement
    {
        QByteArray text;
        int count = 0;
        const char *const *values = nullptr;
        bool ends = false; // a transaction's end (COMMIT): never kept, after the guard's release
    };
    std::vector<PGresult *> runAll(const std::vector<Statement> &statements, bool *sent = nullptr);
    // Every reader's rows let go: the connection closes, and its readers with it.
    void releaseReaders();

    // The kept statements: how many, and what they are estimated to cost the server in bytes.
    int preparedCount() const { return int(m_prepared.size()); }
    qint64 preparedCost() const { return m_preparedCost; }
    // What they may cost; 0 keeps none (every statement is parsed and planned at each run).
    static constexpr qint64 DefaultPreparedBudget = qint64(16) << 20;
    void setPreparedBudget(qint64 bytes);

private:
    enum class Send { Whole, RowByRow };
    enum class How { Unnamed, Named, Guarded, Preparing };
    struct Prepared
    {
        QByteArray name;
        qint64 cost = 0;
        quint64 lastRun = 0;
    };

    // Where a run starts: the rows still coming kept for their reader; outside a transaction, the
    // statements let go deallocated.
    struct Transaction
    {
        bool open = false;   // the session is inside one
        bool failed = false; // ... that a failure ended (nothing is prepared in it)
    };
    Transaction beginRun();
    PGresult *send(const QByteArray &statement, int count, const char *const *values, Send how);
    // Sends the statement `how` and reads its first answer; null when it could not be sent.
    PGresult *dispatch(How how, const QByteArray &statement, int count, const char *const *values, Send rows);
    // After a stale refusal of a kept statement: prepared again and run once more, or the refusal when
    // the transaction it failed in cannot go on.
    PGresult *runAgain(PGresult *refusal, bool guarded, const QByteArray &statement, int count,
                       const char *const *values, Send rows);
    // The next answer of the statement whose answers are coming; null at their end.
    PGresult *mainAnswer();
    // mainAnswer, with rows that come one by one gathered into one answer.
    PGresult *wholeAnswer();
    // Nothing more due on the connection: the current statement's rest let go, a pipeline ended.
    void endExchange();
    // Before another statement: the reader's rows kept for it, then nothing due on the connection.
    void settle();
    // The statements sent together: how each goes (unnamed, by the name it is kept by, or prepared
    // in the request) and whether the request's first runs of kept ones in a transaction go behind
    // one savepoint, which a COMMIT among them comes after.
    struct Plan
    {
        std::vector<How> hows;
        std::vector<QByteArray> names;
        std::vector<qint64> costs; // estimated, of those to prepare
        bool guarded = false;
    };
    Plan plan(const std::vector<Statement> &statements, bool inTransaction, bool mayPrepare);
    // The request in one pipeline; false when it could not leave.
    bool sendPlanned(const std::vector<Statement> &statements, const Plan &plan);
    // Each one's answer into `answers`, those prepared kept with their cost; then nothing is due.
    struct Outcome
    {
        bool stale = false; // a kept statement refused as stale
        bool lost = false;  // the connection gave no answer, or went
    };
    Outcome readPlanned(const std::vector<Statement> &statements, const Plan &plan,
                        std::vector<PGresult *> &answers);
    // Before the request goes again: the stale ones forgotten, the answers let go and, behind the
    // savepoint, what the request did undone; false when it could not be undone.
    bool undoStale(const std::vector<Statement> &statements, const Plan &plan,
                   std::vector<PGresult *> &answers);
    // The open transaction holds the tables of those that ran; their commands are noted.
    void noteRan(const std::vector<Statement> &statements, const std::vector<PGresult *> &answers,
                 bool inTransaction);
    // One answer, whole or as it comes, with the end of its answers read.
    PGresult *takeAnswer(bool whole);
    QByteArray newName();
    void noteSeen(const QByteArray &statement);
    // A statement prepared under `name`: kept, and counted in the budget.
    void keep(const QByteArray &statement, const QByteArray &name, qint64 cost);
    // A kept statement's first result: its columns add to its cost.
    void addResultCost(const QByteArray &statement, const PGresult *answer);
    // Rolled back to the guarding savepoint and released; false when the server would not.
    bool backToSavepoint();
    void forget(const QByteArray &statement, bool onServer);
    // Room for a statement of `cost` in the budget: the least recently run go first.
    void makeRoom(qint64 cost);
    qint64 estimatedCost(const QByteArray &statement);
    // Names whose statements were let go, deallocated on the server outside any transaction.
    void deallocateForgotten();
    void noteCommand(const PGresult *answer);

    PGconn *m_conn;
    QByteArray m_startSettings;
    QHash<QByteArray, Prepared> m_prepared; // by statement
    qint64 m_preparedCost = 0;
    qint64 m_budget = DefaultPreparedBudget;
    quint64 m_runs = 0;
    int m_names = 0;
    QSet<QByteArray> m_seenOnce;
    QList<QByteArray> m_forgotten;
    QSet<QByteArray> m_ranInTransaction;      // statements whose tables the open transaction holds
    std::optional<QList<QByteArray>> m_views; // the database's views, lower case, read when first needed
    QByteArray m_guards;                      // the prefix of the prepared savepoint and release

    enum class Exchange { None, Plain, Pipeline };
    Exchange m_exchange = Exchange::None;                    // answers still due on the connection
    bool m_mainOver = true;                                  // the current statement's answers are all read
    const void *m_rowsFor = nullptr;                         // whose rows are coming
    QHash<const void *, std::deque<PGresult *>> m_readAhead; // rows read for their owner, and their end
};

} // namespace orvane::pgsql

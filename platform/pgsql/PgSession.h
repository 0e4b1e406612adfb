// One server session: libpq's connection and the statements it keeps prepared.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace orvane::pgsql {

// A statement runs with its values in one round trip. One that runs a second time is prepared under a
// name of the session's own, so that from then on the server neither parses nor (once it has seen the
// values' kind of plans) plans it again.
//
// The rows of a statement read once from the first to the last (a forward-only query) come one by one
// as the server sends them, so that a long list is read while the server still writes it, and never
// held twice. Any other statement on the session first lets the rest of them go.
class Session
{
public:
    explicit Session(PGconn *conn) : m_conn(conn) {}
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    PGconn *connection() const { return m_conn; }
    // `values` as the server's texts (null for NULL), `count` of them; libpq's whole answer, null only
    // when the connection is gone.
    PGresult *run(const QByteArray &statement, int count, const char *const *values);
    // The statement's first answer with its rows one by one for `owner`: a row (PGRES_SINGLE_TUPLE),
    // the end of none (PGRES_TUPLES_OK), a command's answer, or the failure.
    PGresult *start(const QByteArray &statement, int count, const char *const *values, const void *owner);
    // The owner's next answer: a row, the end of the rows (PGRES_TUPLES_OK, with their count) or a
    // failure; null once they are over or were let go for another statement.
    PGresult *next(const void *owner);
    // The owner is done with its rows: the rest are let go.
    void stop(const void *owner);
    // A statement of the session's own (a transaction's end, the keeping's clean-up).
    PGresult *exec(const char *sql);
    // How many statements it keeps prepared (they stay with the session when it is kept for the next
    // open: they are the statements' own, not their owner's).
    int preparedCount() const { return int(m_prepared.size()); }

private:
    enum class Send { Whole, RowByRow };
    PGresult *send(const QByteArray &statement, int count, const char *const *values, Send how);
    bool sendUnnamed(const QByteArray &statement, int count, const char *const *values);
    // Sent by its name, preparing it first on its second run; false when it could not be sent, with
    // the preparation's failure in `failure` when that is why.
    bool sendNamed(const QByteArray &statement, int count, const char *const *values, PGresult **failure);
    // The answers still due on the connection, let go.
    void letRowsGo();
    // Names whose statements were forgotten, deallocated on the server when it takes statements.
    void deallocateForgotten();

    PGconn *m_conn;
    QHash<QByteArray, QByteArray> m_prepared; // statement -> its name
    QSet<QByteArray> m_seenOnce;
    QList<QByteArray> m_forgotten;
    int m_names = 0;
    const void *m_rowsFor = nullptr; // whose rows are coming
};

} // namespace orvane::pgsql

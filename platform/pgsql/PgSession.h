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
class Session
{
public:
    explicit Session(PGconn *conn) : m_conn(conn) {}
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    PGconn *connection() const { return m_conn; }
    // `values` as the server's texts (null for NULL), `count` of them; libpq's answer, never null
    // unless libpq is out of memory.
    PGresult *run(const QByteArray &statement, int count, const char *const *values);
    // How many statements it keeps prepared (they stay with the session when it is kept for the next
    // open: they are the statements' own, not their owner's).
    int preparedCount() const { return int(m_prepared.size()); }

private:
    PGresult *runUnnamed(const QByteArray &statement, int count, const char *const *values);
    // Names whose statements were forgotten, deallocated on the server when it takes statements.
    void deallocateForgotten();

    PGconn *m_conn;
    QHash<QByteArray, QByteArray> m_prepared; // statement -> its name
    QSet<QByteArray> m_seenOnce;
    QList<QByteArray> m_forgotten;
    int m_names = 0;
};

} // namespace orvane::pgsql

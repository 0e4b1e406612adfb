// One statement of the driver and its rows: all read at once, or one by one for a forward-only query.
#pragma once

#include <QByteArrayView>
#include <QSqlError>
#include <QSqlResult>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace orvane::pgsql {

class PgDriver;
class Session;

// A failed statement as QtSql reports it: the server's message with its SQLSTATE in
// nativeErrorCode, or libpq's when the server did not answer. With the statement's text, the
// message shows the line where the server found the fault.
QSqlError statementError(const QString &what, PGconn *conn, const PGresult *result,
                         QSqlError::ErrorType type = QSqlError::StatementError,
                         const QByteArray &statement = {});

class PgResult final : public QSqlResult
{
public:
    explicit PgResult(const PgDriver *driver);
    ~PgResult() override;
    QVariant handle() const override;
    // The current row's value of `field` as the server sent it in text form; empty for Null.
    QByteArrayView sentText(int field) const;

protected:
    QVariant data(int field) override;
    bool isNull(int field) override;
    bool reset(const QString &sql) override;
    bool prepare(const QString &sql) override;
    bool exec() override;
    bool fetch(int row) override;
    bool fetchNext() override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    Session *session() const;
    PGconn *connection() const;
    void clearRows();
    // A new run: the last one's rows let go; the session, or null with the error set.
    Session *startRun();
    // Takes libpq's answer: the statement ran (rows or a command), or failed with its error.
    bool take(PGresult *answer, const QByteArray &statement = {});
    // To the row after the current one of rows coming one by one; false at their end (the current
    // row stays) or on a failure.
    bool advance();
    // The current row's place in the answer that holds it (the whole answer, or the rows that came
    // with it).
    int rowInAnswer() const { return m_oneByOne ? m_rowInBatch : at(); }
    bool onRow() const;

    PGresult *m_rows = nullptr;
    PGresult *m_end = nullptr; // the end of rows that came one by one: their count
    int m_rowCount = 0;
    bool m_oneByOne = false; // m_rows holds the current row (and those read ahead with it)
    int m_rowInBatch = 0;
    bool m_more = false;    // and more of them may come
    QByteArray m_statement; // as the server takes it, placeholders numbered
    int m_placeholders = 0;
};

} // namespace orvane::pgsql

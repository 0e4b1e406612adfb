// One statement of the driver and its rows, all read at once.
#pragma once

#include <QSqlError>
#include <QSqlResult>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace orvane::pgsql {

class PgDriver;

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

protected:
    QVariant data(int field) override;
    bool isNull(int field) override;
    bool reset(const QString &sql) override;
    bool prepare(const QString &sql) override;
    bool exec() override;
    bool fetch(int row) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    PGconn *connection();
    void clearRows();
    // A new run: the last one's rows let go; the connection, or null with the error set.
    PGconn *startRun();
    // Takes libpq's answer: the statement ran (rows or a command), or failed with its error.
    bool take(PGresult *answer, const QByteArray &statement = {});

    PGresult *m_rows = nullptr;
    int m_rowCount = 0;
    QByteArray m_statement; // as the server takes it, placeholders numbered
    int m_placeholders = 0;
};

} // namespace orvane::pgsql

// A batch of statements: one pipeline on a server, one statement after the other on SQLite.
#include "StatementBatch.h"

#include "FileRows.h"
#include "SqlDialect.h"
#include "platform/pgsql/PgDriver.h"
#include "platform/pgsql/PgValues.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

// A SQLite connection's statements, kept prepared from one action to the next: compiling one (the
// table's indexes and triggers) costs a registration's save about as much as running it. The driver
// prepares them and owns them: they go with the connection's driver, closing the connection finalizes
// them, and one found so is prepared again. SQLite compiles a kept one again itself when the schema
// changed.
class KeptStatements final : public QObject
{
public:
    explicit KeptStatements(QSqlDriver *driver) : QObject(driver) {}

    static KeptStatements &of(QSqlDriver *driver)
    {
        auto *kept = driver->findChild<KeptStatements *>(QString(), Qt::FindDirectChildrenOnly);
        return kept ? *kept : *new KeptStatements(driver);
    }

    // `sql` prepared on `db`, kept from before when it still is; null with `q` holding the failure.
    sqlite3_stmt *prepare(const QSqlDatabase &db, const QString &sql, QSqlQuery *q)
    {
        if (const auto found = m_queries.constFind(sql); found != m_queries.cend())
            if (sqlite3_stmt *statement = statementOf(*found)) {
                *q = *found;
                return statement;
            }
        *q = QSqlQuery(db);
        q->setForwardOnly(true);
        if (!q->prepare(sql))
            return nullptr;
        // A few dozen texts in all; more means texts made of values: start again.
        if (m_queries.size() >= MaxKept)
            m_queries.clear();
        m_queries.insert(sql, *q);
        return statementOf(*q);
    }

private:
    static sqlite3_stmt *statementOf(const QSqlQuery &q)
    {
        const QVariant statement = q.result() ? q.result()->handle() : QVariant();
        if (!statement.isValid() || qstrcmp(statement.typeName(), "sqlite3_stmt*") != 0)
            return nullptr;
        return *static_cast<sqlite3_stmt *const *>(statement.constData());
    }

    static constexpr qsizetype MaxKept = 64;
    QHash<QString, QSqlQuery> m_queries;
};

// A kept statement made ready for its next run whatever way its last one ended.
struct ResetAfterRun
{
    sqlite3_stmt *statement;
    ~ResetAfterRun()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

} // namespace

int StatementBatch::add(const QString &sql, const QVariantList &values)
{
    QVariantList bound;
    bound.reserve(values.size());
    for (const QVariant &v : values)
        bound << boundValue(v);
    m_statements.append({sql, std::move(bound)});
    return int(m_statements.size()) - 1;
}

void StatementBatch::addRows(std::string_view table, std::span<const schema::Column> columns,
                             const QList<QVariantList> &rows)
{
    const qsizetype perStatement = rowsPerInsert(m_db, qsizetype(columns.size()));
    // One text for every full statement (on SQLite every row's): made once, shared by them all.
    QString full;
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - start);
        QVariantList values;
        values.reserve(count * qsizetype(columns.size()));
        for (qsizetype r = start; r < start + count; ++r) {
            Q_ASSERT(rows.at(r).size() == qsizetype(columns.size()));
            values += rows.at(r);
        }
        if (count == perStatement && full.isEmpty())
            full = schema::insertStatement(table, columns, count);
        add(count == perStatement ? full : schema::insertStatement(table, columns, count), values);
    }
}

Result<> StatementBatch::run()
{
    m_answers = QList<Answer>(m_statements.size());
    m_error = QSqlError();
    if (m_statements.isEmpty())
        return {};
    return dialectOf(m_db).isServer() ? runOnServer() : runOnFile();
}

QList<std::pair<QString, QList<QVariant>>> StatementBatch::serverStatements() const
{
    QList<std::pair<QString, QList<QVariant>>> statements;
    statements.reserve(m_statements.size());
    for (const Statement &s : std::as_const(m_statements))
        statements.append({s.sql, s.values});
    return statements;
}

void StatementBatch::keepAnswers(const QList<pgsql::StatementAnswer> &answers)
{
    m_answers = QList<Answer>(m_statements.size());
    for (qsizetype i = 0; i < std::min(answers.size(), m_answers.size()); ++i)
        if (answers.at(i).ran)
            m_answers[i] = {answers.at(i).rows, answers.at(i).rowsAffected};
}

Result<> StatementBatch::failedAt(qsizetype statement, const QSqlError &error) const
{
    const bool writes = std::any_of(m_statements.cbegin(), m_statements.cend(),
                                    [](const Statement &s) { return !isReadStatement(s.sql); });
    const QString told = statementFailed(m_db.driver(), error, sql(statement), writes);
    // The database's own words name no statement; the program's words (a lost connection, a lock
    // waited for) and a refusal before sending stand as they are.
    if (error.text().isEmpty() || !told.endsWith(error.text()))
        return Result<>::failed(told);
    return Result<>::failed(pgsql::failedStatementMessage(told, sql(statement)));
}

Result<> StatementBatch::runOnServer()
{
    const QList<pgsql::StatementAnswer> answers = pgsql::runTogether(m_db, serverStatements());
    keepAnswers(answers);
    for (qsizetype i = 0; i < answers.size(); ++i)
        if (!answers.at(i).ran && !answers.at(i).skipped) {
            m_error = answers.at(i).error;
            return failedAt(i, m_error);
        }
    return {};
}

Result<> StatementBatch::runOnFile()
{
    // Bound and stepped where SQLite keeps them: through the driver, binding a registration's few
    // thousand values cost more than the inserts.
    sqlite3 *handle = sqliteHandle(m_db);
    if (!handle || !m_db.driver())
        return Result<>::failed(QStringLiteral("The laboratory's data file is not open; nothing was done."));
    KeptStatements &kept = KeptStatements::of(m_db.driver());
    for (qsizetype i = 0; i < m_statements.size(); ++i) {
        const Statement &s = m_statements.at(i);
        const auto failed = [&](const QSqlError &error) {
            m_error = error;
            return failedAt(i, m_error);
        };
        const auto failedIn = [&](int code, const char *doing) {
            return failed(fileError(handle, doing, QSqlError::StatementError, code));
        };
        QSqlQuery q;
        sqlite3_stmt *statement = kept.prepare(m_db, s.sql, &q);
        if (!statement)
            return failed(q.lastError());
        if (const QString refused = refusedValues(s.sql, s.values, sqlite3_bind_parameter_count(statement));
            !refused.isEmpty())
            return Result<>::failed(refused);
        const ResetAfterRun reset{statement};
        for (qsizetype v = 0; v < s.values.size(); ++v)
            if (const int code = bindAsTheDriver(statement, int(v) + 1, s.values.at(v)); code != SQLITE_OK)
                return failedIn(code, "Unable to bind parameters");
        Answer &a = m_answers[i];
        const int columns = sqlite3_column_count(statement);
        const FileRow row(statement);
        int code = SQLITE_ROW;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            QVariantList values;
            values.reserve(columns);
            for (int c = 0; c < columns; ++c)
                values << row.value(c);
            a.rows << values;
        }
        if (code != SQLITE_DONE) {
            if (columns == 0 || a.rows.isEmpty())
                return failedIn(code, "Unable to execute statement");
            m_error = fileError(handle, "Unable to fetch row", QSqlError::ConnectionError, code);
            return rowsEnded(m_db.driver(), m_error);
        }
        a.rowsAffected = sqlite3_changes(handle);
    }
    return {};
}

} // namespace orvane

// A batch of statements: one pipeline on a server, one statement after the other on SQLite.
#include "StatementBatch.h"

#include "SqlDialect.h"
#include "platform/pgsql/PgDriver.h"
#include "platform/pgsql/PgValues.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

// The database's own words name no statement; the program's words (a lost connection, a lock waited
// for) and a refusal before sending stand as they are.
Result<> naming(const Result<> &failure, const QSqlError &error, const QString &sql)
{
    if (failure || failure.message() != error.text())
        return failure;
    return Result<>::failed(pgsql::failedStatementMessage(failure.message(), sql));
}

// A SQLite connection's INSERTs, kept prepared from one action to the next: compiling one (the
// table's indexes and triggers) costs a registration's save about as much as running it. They live
// with the connection's driver and go with it; closing the connection finalizes them, and one found
// so is prepared again. SQLite compiles a kept one again itself when the schema changed.
class KeptInserts final : public QObject
{
public:
    explicit KeptInserts(QSqlDriver *driver) : QObject(driver) {}

    static bool keeps(const QString &sql) { return sql.startsWith(QLatin1String("INSERT ")); }
    static KeptInserts &of(QSqlDriver *driver)
    {
        auto *kept = driver->findChild<KeptInserts *>(QString(), Qt::FindDirectChildrenOnly);
        return kept ? *kept : *new KeptInserts(driver);
    }

    // `sql` prepared on `db` into `q`, kept from before when it still is.
    Result<> prepare(const QSqlDatabase &db, const QString &sql, QSqlQuery *q)
    {
        if (const auto found = m_queries.constFind(sql); found != m_queries.cend() && stillPrepared(*found)) {
            *q = *found;
            return {};
        }
        *q = QSqlQuery(db);
        q->setForwardOnly(true);
        if (Result<> o = prepareBound(*q, sql); !o)
            return o;
        // A few dozen texts in all; more means texts made of values: start again.
        if (m_queries.size() >= MaxKept)
            m_queries.clear();
        m_queries.insert(sql, *q);
        return {};
    }

private:
    static bool stillPrepared(const QSqlQuery &q)
    {
        const QVariant statement = q.result() ? q.result()->handle() : QVariant();
        return statement.isValid() && qstrcmp(statement.typeName(), "sqlite3_stmt*") == 0 &&
               *static_cast<void *const *>(statement.constData()) != nullptr;
    }

    static constexpr qsizetype MaxKept = 64;
    QHash<QString, QSqlQuery> m_queries;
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

Result<> StatementBatch::runOnServer()
{
    const QList<pgsql::StatementAnswer> answers = pgsql::runTogether(m_db, serverStatements());
    keepAnswers(answers);
    for (qsizetype i = 0; i < answers.size(); ++i)
        if (!answers.at(i).ran && !answers.at(i).skipped) {
            m_error = answers.at(i).error;
            return naming(Result<>::failed(statementFailed(m_db.driver(), m_error, sql(i))), m_error, sql(i));
        }
    return {};
}

Result<> StatementBatch::runOnFile()
{
    QSqlQuery q(m_db);
    const QString *prepared = nullptr;
    for (qsizetype i = 0; i < m_statements.size(); ++i) {
        const Statement &s = m_statements.at(i);
        if (!prepared || *prepared != s.sql) {
            Result<> ready;
            if (m_db.driver() && KeptInserts::keeps(s.sql)) {
                ready = KeptInserts::of(m_db.driver()).prepare(m_db, s.sql, &q);
            } else {
                q = QSqlQuery(m_db);
                q.setForwardOnly(true);
                ready = prepareBound(q, s.sql);
            }
            if (!ready) {
                m_error = q.lastError();
                return naming(ready, m_error, s.sql);
            }
            prepared = &s.sql;
        }
        if (Result<> o = runBound(q, s.values); !o) {
            m_error = q.lastError();
            return naming(o, m_error, s.sql);
        }
        Answer &a = m_answers[i];
        if (q.isSelect()) {
            const int columns = q.record().count();
            const Result<> read = forEachRow(q, [&] {
                QVariantList row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    row << q.value(c);
                a.rows << row;
            });
            if (!read) {
                m_error = q.lastError();
                return read;
            }
        }
        a.rowsAffected = q.numRowsAffected();
        q.finish(); // a statement still open would keep the transaction from committing
    }
    return {};
}

} // namespace orvane

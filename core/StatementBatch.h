// Statements of one action that need none of one another's answers, sent together.
#pragma once

#include "BoundQuery.h"

#include "platform/base/Result.h"
#include "schema/Columns.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include <span>
#include <string_view>
#include <utility>

namespace orvane {

namespace pgsql {
struct StatementAnswer;
}

// Run in their order: on a server all in one round trip, on SQLite one after the other (a text that
// comes again right after itself is prepared once). The first that fails is the outcome, with the
// words execBound would give, and those after it do not run. Each one's rows are read whole.
class StatementBatch
{
public:
    explicit StatementBatch(QSqlDatabase db) : m_db(std::move(db)) {}

    // The statement's place, for rows() and rowsAffected().
    int add(const QString &sql, const QVariantList &values = {});
    int add(const SqlPart &statement) { return add(statement.sql, statement.values); }
    // `rows`, each with a value per column, as insertRows writes them.
    void addRows(std::string_view table, std::span<const schema::Column> columns,
                 const QList<QVariantList> &rows);
    bool isEmpty() const { return m_statements.isEmpty(); }

    Result<> run();
    // (A unit's last statements go with its commit: UnitOfWork::commit.)
    const QList<QVariantList> &rows(int statement) const { return m_answers.at(statement).rows; }
    int rowsAffected(int statement) const { return m_answers.at(statement).rowsAffected; }
    // The failure of the statement that failed, for telling one that may pass; none when none did.
    const QSqlError &error() const { return m_error; }

private:
    friend class UnitOfWork;
    struct Statement
    {
        QString sql;
        QVariantList values;
    };
    struct Answer
    {
        QList<QVariantList> rows;
        int rowsAffected = -1;
    };
    Result<> runOnServer();
    Result<> runOnFile();
    // What the user is told of statement `statement` failing with `error`, wherever the batch ran
    // (alone or as a unit's last statements): the database's words naming the statement, and a lost
    // connection or a lock in a save's words when any statement of the batch writes.
    Result<> failedAt(qsizetype statement, const QSqlError &error) const;
    QList<std::pair<QString, QList<QVariant>>> serverStatements() const;
    // The answers of those that ran, from the first of `answers`.
    void keepAnswers(const QList<pgsql::StatementAnswer> &answers);
    const QString &sql(qsizetype statement) const { return m_statements.at(statement).sql; }
    qsizetype size() const { return m_statements.size(); }

    QSqlDatabase m_db;
    QList<Statement> m_statements;
    QList<Answer> m_answers;
    QSqlError m_error;
};

} // namespace orvane

// The few SQL fragments that differ between the two engines of a data database.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orvane {

// One small class per engine. Stores keep one text per statement where the common SQL serves
// (ISO date text, ||, ON CONFLICT ... DO UPDATE, LIMIT 1 work on both) and ask the dialect
// for the rest. Fragments are built from names in the code, never from input.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;
    virtual bool isServer() const = 0;
    // The period key of an ISO date column for a series letter (D, M, Y, A), as the schema
    // indexes it: "2024-05-17", "2024-05", "2024", or the year its financial year began.
    virtual QString seriesPeriod(QChar letter, const QString &column) const = 0;
    // LIKE that ignores case as SQLite's does on every column.
    virtual QString likeNoCase() const = 0;
    // A column the planner must not look up by its index (a filter applied row by row).
    virtual QString unindexed(const QString &column) const = 0;
    // A comparison of two texts without case: `a = b` with the engine's rule.
    virtual QString equalsNoCase(const QString &left, const QString &right) const = 0;
    // A sort key for a text column that compares without case, the same order as the column's
    // own rule. On the server the column's rule (citext) lowers both texts at every comparison of
    // the sort; the key lowers each row once.
    virtual QString orderNoCase(const QString &column) const = 0;
    // `column IN (subquery)`. The server's planner takes the subquery's rows for a large share of
    // the table and reads all of it; as an array it looks the keys up in the index, in key order.
    virtual QString inSubquery(const QString &column, const QString &subquery) const = 0;
    // Order of insertion of a table without a key of its own (PROFDET and the one-row settings
    // tables COMSETTING, TALLYSETTING, SMS_SET): the rowid on SQLite,
    // the InsertionOrder column of the server's schema.
    virtual QString insertionOrder(const QString &alias) const = 0;
    // One row when the table exists; binds the table name.
    virtual QString tableExists() const = 0;
    // How many bound values one INSERT of several rows should carry. A server answers each
    // statement in a round trip, so it takes many rows at once; SQLite has no round trip and runs
    // a prepared one-row statement fastest (its driver binds a long list of values slowly).
    virtual qsizetype valuesPerInsert() const = 0;
    // Run first in every writing unit, in one round trip: what makes the keys and series numbers
    // it takes its own until it ends. A failure may leave the transaction begun (and spoilt).
    virtual QString beginWriting() const = 0;
};

const SqlDialect &dialectOf(const QSqlDatabase &db);
const SqlDialect &sqliteDialect();
const SqlDialect &postgresDialect();

} // namespace orvane

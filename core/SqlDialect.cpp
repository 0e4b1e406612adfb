// The SQLite and PostgreSQL forms of the statements that differ.
#include "SqlDialect.h"

#include "DataServer.h"
#include "platform/pgsql/PgDriver.h"

namespace orvane {

namespace {

class SqliteDialect final : public SqlDialect
{
public:
    bool isServer() const override { return false; }
    QString seriesPeriod(QChar letter, const QString &column) const override
    {
        switch (letter.unicode()) {
        case 'D':
            return QStringLiteral("strftime('%Y-%m-%d', %1)").arg(column);
        case 'M':
            return QStringLiteral("strftime('%Y-%m', %1)").arg(column);
        case 'Y':
            return QStringLiteral("strftime('%Y', %1)").arg(column);
        default:
            // The year in which the financial year of the date began: 1 April .. 31 March.
            return QStringLiteral("strftime('%Y', %1, '-3 months')").arg(column);
        }
    }
    QString likeNoCase() const override { return QStringLiteral("LIKE"); }
    QString unindexed(const QString &column) const override { return QLatin1Char('+') + column; }
    QString equalsNoCase(const QString &left, const QString &right) const override
    {
        return QStringLiteral("%1 = %2 COLLATE NOCASE").arg(left, right);
    }
    QString orderNoCase(const QString &column) const override { return column; }
    QString inSubquery(const QString &column, const QString &subquery) const override
    {
        return QStringLiteral("%1 IN (%2)").arg(column, subquery);
    }
    QString insertionOrder(const QString &alias) const override { return alias + QStringLiteral(".rowid"); }
    QString tableExists() const override
    {
        return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    }
    qsizetype valuesPerInsert() const override { return 1; }
    // Takes the write lock at once, so keys read inside cannot be taken by another writer.
    QString beginWriting() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
};

class PostgresDialect final : public SqlDialect
{
public:
    bool isServer() const override { return true; }
    // The same keys as SQLite's strftime, from the text itself: immutable, so the schema indexes them.
    QString seriesPeriod(QChar letter, const QString &column) const override
    {
        switch (letter.unicode()) {
        case 'D':
            return QStringLiteral("(substr(%1, 1, 10))").arg(column);
        case 'M':
            return QStringLiteral("(substr(%1, 1, 7))").arg(column);
        case 'Y':
            return QStringLiteral("(substr(%1, 1, 4))").arg(column);
        default:
            return QStringLiteral("((CASE WHEN substr(%1, 6, 2) < '04' THEN lpad(CAST(CAST(substr(%1, 1, 4) "
                                  "AS INTEGER) - 1 AS TEXT), 4, '0') ELSE substr(%1, 1, 4) END))")
                .arg(column);
        }
    }
    QString likeNoCase() const override { return QStringLiteral("ILIKE"); }
    // A plain column in an expression the index does not hold.
    QString unindexed(const QString &column) const override
    {
        return QStringLiteral("(%1 || '')").arg(column);
    }
    QString equalsNoCase(const QString &left, const QString &right) const override
    {
        return QStringLiteral("lower(%1) = lower(%2)").arg(left, right);
    }
    QString orderNoCase(const QString &column) const override
    {
        return QStringLiteral("lower(%1::text)").arg(column);
    }
    QString inSubquery(const QString &column, const QString &subquery) const override
    {
        return QStringLiteral("%1 = ANY(ARRAY(%2))").arg(column, subquery);
    }
    // The column the schema gives such a table on the server (a row's place in the heap is no order).
    QString insertionOrder(const QString &alias) const override
    {
        return alias + QStringLiteral(".InsertionOrder");
    }
    QString tableExists() const override
    {
        return QStringLiteral("SELECT 1 WHERE to_regclass(?) IS NOT NULL");
    }
    // Well below the 65535 values of the wire protocol.
    qsizetype valuesPerInsert() const override { return 4000; }
    // One writer at a time on the database, as SQLite's write lock: every Max+1 key and series
    // number read after it is final. Waiting is bounded, so a workstation that holds the lock
    // too long makes the other's action fail with a message instead of hanging it. The three go
    // as one request: each round trip to a server across the network is a wait of its own.
    QString beginWriting() const override
    {
        return QStringLiteral("BEGIN; SET LOCAL lock_timeout = '%1ms'; "
                              "SELECT pg_advisory_xact_lock(hashtext('orvane data writer'))")
            .arg(serverWaits().lockTimeoutMs);
    }
};

} // namespace

const SqlDialect &sqliteDialect()
{
    static const SqliteDialect d;
    return d;
}

const SqlDialect &postgresDialect()
{
    static const PostgresDialect d;
    return d;
}

const SqlDialect &dialectOf(const QSqlDatabase &db)
{
    return pgsql::isServerConnection(db) ? postgresDialect() : sqliteDialect();
}

} // namespace orvane

// One keyed row read, written or checked for use, every value bound.
#include "PartyRecords.h"

#include "core/BoundQuery.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace orvane {

// Builds SQL for one row of any table from a table name, a key column and a key. A read hands back
// the whole record, a write inserts or updates inside its own unit of work, and the use check asks
// the referring tables one after another. Names are put into the SQL text because only values can
// be bound.
QString vanishedRecordMessage()
{
    return QStringLiteral("This record no longer exists; it may have been deleted at another workstation.");
}

Result<std::optional<QSqlRecord>> readKeyedRow(QSqlDatabase db, const QString &table,
                                               const QString &keyColumn, qint32 key)
{
    using R = Result<std::optional<QSqlRecord>>;
    QSqlQuery q(db);
    if (Result<> o =
            readBound(q, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key});
        !o)
        return o;
    // next() returns false both for no row and for a failed fetch; the query's last error tells
    // them apart.
    if (!q.next())
        return q.lastError().isValid() ? R::failed(failureText(q)) : R(std::nullopt);
    return R(q.record());
}

Result<qint32> writeKeyedRow(QSqlDatabase db, const QString &table, const QString &keyColumn, qint32 key,
                             const ColumnValues &values, const QString &doing)
{
    using R = Result<qint32>;
    UnitOfWork tx(db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    QStringList columns;
    QVariantList bound;
    // Names and values are collected in the same pass, so the nth mark in the SQL meets the nth
    // value.
    for (const auto &column : values) {
        columns << column.first;
        bound << column.second;
    }
    QSqlQuery q(db);
    qint32 id = key;
    Result<> written;
    if (key == 0) {
        const Result<qint32> next = NextId(keyColumn, table, db);
        if (!next)
            return whileDoing(doing, next);
        id = next.value();
        // The key leads here, hence one mark more than there are columns: the single column
        // NarrationText needs two marks, bound as id, then text.
        written = execBound(
            q,
            QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                .arg(table, keyColumn, columns.join(QStringLiteral(", ")), bindMarks(columns.size() + 1)),
            QVariantList{id} + bound);
    } else {
        QStringList sets;
        for (const QString &column : std::as_const(columns))
            sets << column + QStringLiteral(" = ?");
        // Here the key is bound last, because its mark stands in the WHERE after those of the SET
        // list.
        written = execBound(q,
                            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(table, sets.join(QStringLiteral(", ")), keyColumn),
                            bound + QVariantList{key});
    }
    if (!written)
        return whileDoing(doing, written);
    // Only an update can find its row gone; returning here skips the commit.
    if (key != 0 && q.numRowsAffected() == 0)
        return R::failed(vanishedRecordMessage());
    // Releases the statement before the commit. The row count must be read earlier, as a finished
    // query no longer gives it.
    q.finish();
    if (const Result<> o = tx.commit(); !o)
        return whileDoing(doing, o);
    return id;
}

Result<bool> isReferenced(QSqlDatabase db, qint32 key, const References &references)
{
    // Stops at the first table that names the key; an empty list gives false.
    for (const auto &[table, column] : references) {
        QSqlQuery q(db);
        if (Result<> o = readBound(
                q, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)").arg(table, column), {key});
            !o)
            return o;
        const Result<bool> row = firstRow(q);
        if (!row)
            return row.outcome();
        if (row.value() && columnInt(q, 0) != 0)
            return true;
    }
    return false;
}

std::optional<double> optionalNumber(const QVariant &value)
{
    // Null is sorted out before the conversion, which could turn it into 0. Text that is no number
    // gives nothing as well.
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        return number;
    return std::nullopt;
}

} // namespace orvane

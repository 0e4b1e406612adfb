// One keyed row read, written or checked for use, every value bound.
#include "PartyRecords.h"

#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace orvane {

QString vanishedRecordMessage()
{
    return QStringLiteral("This record no longer exists; it may have been deleted at another workstation.");
}

Result<std::optional<QSqlRecord>> readKeyedRow(QSqlDatabase db, const QString &table,
                                               const QString &keyColumn, qint32 key)
{
    using R = Result<std::optional<QSqlRecord>>;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyColumn)))
        return R::failed(q.lastError().text());
    q.addBindValue(key);
    if (!q.exec())
        return R::failed(q.lastError().text());
    if (!q.next())
        return q.lastError().isValid() ? R::failed(q.lastError().text()) : R(std::nullopt);
    return R(q.record());
}

Result<qint32> writeKeyedRow(QSqlDatabase db, const QString &table, const QString &keyColumn, qint32 key,
                             const ColumnValues &values)
{
    using R = Result<qint32>;
    UnitOfWork tx(db);
    if (!tx.ok())
        return R::failed(tx.message());
    QStringList columns;
    for (const auto &column : values)
        columns << column.first;
    QSqlQuery q(db);
    qint32 id = key;
    if (key == 0) {
        const Result<qint32> next = NextId(keyColumn, table, db);
        if (!next)
            return R::failed(next.message());
        id = next.value();
        QStringList marks;
        for (qsizetype i = 0; i <= columns.size(); ++i)
            marks << QStringLiteral("?");
        q.prepare(
            QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                .arg(table, keyColumn, columns.join(QStringLiteral(", ")), marks.join(QLatin1Char(','))));
        q.addBindValue(id);
        for (const auto &column : values)
            q.addBindValue(column.second);
    } else {
        QStringList sets;
        for (const QString &column : std::as_const(columns))
            sets << column + QStringLiteral(" = ?");
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(table, sets.join(QStringLiteral(", ")), keyColumn));
        for (const auto &column : values)
            q.addBindValue(column.second);
        q.addBindValue(key);
    }
    if (!q.exec())
        return R::failed(q.lastError().text());
    if (key != 0 && q.numRowsAffected() == 0)
        return R::failed(vanishedRecordMessage());
    q.finish();
    if (const Result<> o = tx.commit(); !o)
        return R::failed(o.message());
    return id;
}

Result<bool> isReferenced(QSqlDatabase db, qint32 key, const References &references)
{
    for (const auto &[table, column] : references) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)").arg(table, column)))
            return Result<bool>::failed(q.lastError().text());
        q.addBindValue(key);
        if (!q.exec() || !q.next())
            return Result<bool>::failed(q.lastError().text());
        if (q.value(0).toInt() != 0)
            return true;
    }
    return false;
}

std::optional<double> optionalNumber(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        return number;
    return std::nullopt;
}

} // namespace orvane

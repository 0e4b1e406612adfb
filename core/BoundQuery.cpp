// Statements with bound values.
#include "BoundQuery.h"

#include <QSqlError>

namespace orvane {

bool isBusyError(const QSqlError &error)
{
    // SQLite's primary code: extended codes (BUSY_SNAPSHOT, LOCKED_SHAREDCACHE ...) say the same.
    // A server's SQLSTATE is five characters and never read as one.
    const QString native = error.nativeErrorCode();
    const int code = native.toInt() & 0xff;
    return error.type() != QSqlError::NoError && native.size() < 5 && (code == 5 || code == 6);
}

QString failureText(const QSqlError &error)
{
    return isBusyError(error) ? QString::fromUtf8(BusyMessage) : error.text();
}

Result<> execBound(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql))
        return Result<>::failed(failureText(q.lastError()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return Result<>::failed(failureText(q.lastError()));
    return {};
}

QString columnText(const QSqlQuery &q, int column)
{
    return q.isNull(column) ? QString() : q.value(column).toString();
}

qint32 columnInt(const QSqlQuery &q, int column)
{
    return q.isNull(column) ? 0 : q.value(column).toInt();
}

} // namespace orvane

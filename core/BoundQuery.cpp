// Statements with bound values.
#include "BoundQuery.h"

#include "DataServer.h"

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

bool isLostConnectionError(const QSqlError &error)
{
    // SQLSTATE class 08 (connection exception) and the server's shutdown or termination of the
    // session; libpq reports a connection that went away mid-statement without a code.
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
        code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return true;
    const QString text = error.databaseText();
    return text.contains(QLatin1String("server closed the connection unexpectedly")) ||
           text.contains(QLatin1String("no connection to the server")) ||
           text.contains(QLatin1String("terminating connection"));
}

QString failureText(const QSqlError &error)
{
    if (isBusyError(error))
        return QString::fromUtf8(BusyMessage);
    if (isLostConnectionError(error))
        return QString::fromUtf8(LostConnectionMessage);
    return error.text();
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

// Statements with bound values.
#include "BoundQuery.h"

#include <QSqlError>

namespace orvane {

Result<> execBound(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql))
        return Result<>::failed(q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return Result<>::failed(q.lastError().text());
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

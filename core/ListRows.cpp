// Reading the rows of list screens.
#include "ListRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvane {

Result<QList<QStringList>> readRows(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    using R = Result<QList<QStringList>>;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return R::failed(q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return R::failed(q.lastError().text());
    QList<QStringList> rows;
    const int columns = q.record().count();
    while (q.next()) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(q.value(c).toString());
        rows.append(row);
    }
    if (q.lastError().isValid())
        return R::failed(q.lastError().text());
    return rows;
}

QString likePrefixPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 1);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped + QLatin1Char('%');
}

} // namespace orvane

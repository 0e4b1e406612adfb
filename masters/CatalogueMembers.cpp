// Member rows of profiles and label groups, changed by difference.
#include "CatalogueMembers.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

CatalogueMembers::CatalogueMembers(QSqlDatabase db, QString table, QString ownerColumn, QString memberColumn)
    : m_db(db), m_table(std::move(table)), m_owner(std::move(ownerColumn)), m_member(std::move(memberColumn))
{
}

Result<QList<qint32>> CatalogueMembers::members(qint32 ownerId) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1").arg(m_member, m_table, m_owner)))
        return Result<QList<qint32>>::failed(q.lastError().text());
    q.addBindValue(ownerId);
    if (!q.exec())
        return Result<QList<qint32>>::failed(q.lastError().text());
    QList<qint32> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

Result<> CatalogueMembers::replace(qint32 ownerId, const QList<qint32> &selected) const
{
    const auto current = members(ownerId);
    if (!current)
        return Result<>::failed(current.message());
    const QSet<qint32> have(current.value().begin(), current.value().end());
    const QSet<qint32> want(selected.begin(), selected.end());
    QSqlQuery remove(m_db);
    QSqlQuery add(m_db);
    if (!remove.prepare(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(m_table, m_owner, m_member)) ||
        !add.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(m_table, m_owner, m_member)))
        return Result<>::failed(remove.lastError().isValid() ? remove.lastError().text()
                                                             : add.lastError().text());
    for (const qint32 id : current.value()) {
        if (want.contains(id))
            continue;
        remove.addBindValue(ownerId);
        remove.addBindValue(id);
        if (!remove.exec())
            return Result<>::failed(remove.lastError().text());
    }
    QSet<qint32> added;
    for (const qint32 id : selected) {
        if (have.contains(id) || added.contains(id))
            continue;
        add.addBindValue(ownerId);
        add.addBindValue(id);
        if (!add.exec())
            return Result<>::failed(add.lastError().text());
        added.insert(id);
    }
    return {};
}

Result<QList<OfferedTest>> CatalogueMembers::offered(QSqlDatabase db, const QString &sql,
                                                     const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return Result<QList<OfferedTest>>::failed(q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return Result<QList<OfferedTest>>::failed(q.lastError().text());
    QList<OfferedTest> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

} // namespace orvane

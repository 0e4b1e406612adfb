// Member rows of profiles and label groups, changed by difference.
#include "CatalogueMembers.h"

#include "core/BoundQuery.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

// Keeps the member ids stored for one owner in a link table whose table and column names are given
// here. These names go into the SQL text, as identifiers cannot be bound, so they must come from
// code; ids are bound. replace reads the present members, then deletes and inserts only the
// differences, and the first failure ends the call.
CatalogueMembers::CatalogueMembers(QSqlDatabase db, QString table, QString ownerColumn, QString memberColumn)
    : m_db(db), m_table(std::move(table)), m_owner(std::move(ownerColumn)), m_member(std::move(memberColumn))
{
}

Result<QList<qint32>> CatalogueMembers::members(qint32 ownerId) const
{
    QSqlQuery q(m_db);
    if (Result<> o = readBound(
            q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1").arg(m_member, m_table, m_owner),
            {ownerId});
        !o)
        return o;
    QList<qint32> ids;
    const Result<> read = forEachRow(q, [&] { ids.append(columnInt(q, 0)); });
    if (!read)
        return read;
    return ids;
}

Result<> CatalogueMembers::replace(qint32 ownerId, const QList<qint32> &selected) const
{
    const auto current = members(ownerId);
    if (!current)
        return current.outcome();
    const QSet<qint32> have(current.value().begin(), current.value().end());
    const QSet<qint32> want(selected.begin(), selected.end());
    // Both statements are prepared before either runs, so a failed prepare changes no rows.
    QSqlQuery remove(m_db);
    QSqlQuery add(m_db);
    if (Result<> o = prepareBound(
            remove, QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(m_table, m_owner, m_member));
        !o)
        return o;
    if (Result<> o = prepareBound(
            add, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(m_table, m_owner, m_member));
        !o)
        return o;
    // With 1, 2, 3 stored and 2, 3, 4 selected, this loop deletes 1 and the next inserts 4; rows 2
    // and 3 are not touched.
    for (const qint32 id : current.value()) {
        if (want.contains(id))
            continue;
        if (Result<> o = runBound(remove, {ownerId, id}); !o)
            return o;
    }
    // Remembers ids inserted in this call, so a selection of 4, 4 gives one row.
    QSet<qint32> added;
    for (const qint32 id : selected) {
        if (have.contains(id) || added.contains(id))
            continue;
        if (Result<> o = runBound(add, {ownerId, id}); !o)
            return o;
        added.insert(id);
    }
    return {};
}

Result<QList<OfferedTest>> CatalogueMembers::offered(QSqlDatabase db, const QString &sql,
                                                     const QVariantList &values)
{
    QSqlQuery q(db);
    if (Result<> o = readBound(q, sql, values); !o)
        return o;
    QList<OfferedTest> rows;
    const Result<> read = forEachRow(q, [&] { rows.append({columnInt(q, 0), columnText(q, 1)}); });
    if (!read)
        return read;
    return rows;
}

} // namespace orvane

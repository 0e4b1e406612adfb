// Label groups and their members; a test is in at most one group (GROUPDET.testid is unique).
#include "LabelGroupStore.h"

#include "core/BoundQuery.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

namespace {
// Keeps one LABELGROUP row and its GROUPDET members in step. A save takes an id when the group is
// new, writes the group row, looks each wanted test up in the other groups, replaces the members
// and commits last, so every failure returns before the commit. A delete clears both tables in one
// unit of work. Reads run single statements, and member reads and writes share the
// CatalogueMembers that groupMembers builds for each call; the store itself holds only the
// connection.
CatalogueMembers groupMembers(QSqlDatabase db)
{
    return CatalogueMembers(db, QStringLiteral("GROUPDET"), QStringLiteral("grpId"),
                            QStringLiteral("testid"));
}
} // namespace

QString LabelGroupStore::listSql()
{
    // The id as second sort key gives groups of equal name a fixed order.
    return QStringLiteral("SELECT grpId, grpName FROM LABELGROUP ORDER BY grpName, grpId");
}

Result<std::optional<LabelGroupRecord>> LabelGroupStore::fetch(qint32 groupId)
{
    using R = Result<std::optional<LabelGroupRecord>>;
    QSqlQuery q(m_db);
    if (Result<> o = readBound(
            q, QStringLiteral("SELECT grpName, Active, Prefix FROM LABELGROUP WHERE grpId = ?"), {groupId});
        !o)
        return o;
    if (!q.next())
        return R(std::nullopt);
    LabelGroupRecord r;
    r.grpName = columnText(q, 0);
    // Exactly "Y" reads as active; "N" or a small "y" gives false.
    r.Active = columnText(q, 1) == QLatin1String("Y");
    r.Prefix = columnText(q, 2);
    return R(r);
}

Result<QList<qint32>> LabelGroupStore::members(qint32 groupId)
{
    return groupMembers(m_db).members(groupId);
}

Result<QList<OfferedTest>> LabelGroupStore::offeredTests(qint32 groupId)
{
    // The inner SELECT collects the tests held by groups other than this one, so the group's own
    // members stay on offer: for group 5, a test in group 5 is listed and a test in group 6 is
    // not. A test whose Type is Null is left out too, as the comparison is then not true.
    return CatalogueMembers::offered(m_db,
                                     QStringLiteral("SELECT TESTMST_CurrentId, TESTMST_Name FROM TESTMST "
                                                    "WHERE Type <> 'R' AND TESTMST_CurrentId NOT IN "
                                                    "(SELECT testid FROM GROUPDET WHERE grpId <> ?) "
                                                    "ORDER BY TESTMST_Name, TESTMST_CurrentId"),
                                     {groupId});
}

Result<qint32> LabelGroupStore::save(qint32 groupId, const LabelGroupRecord &record,
                                     const QList<qint32> &memberIds, qint32 companyId)
{
    using R = Result<qint32>;
    const QString doing = QStringLiteral("Saving the label group");
    // The unit of work starts before the new id is taken, so the number and the row that uses it
    // belong to the same transaction.
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    qint32 id = groupId;
    if (id == 0) {
        const auto next = NextId(QStringLiteral("grpId"), QStringLiteral("LABELGROUP"), m_db);
        if (!next)
            return whileDoing(doing, next);
        id = next.value();
    }
    // One value list serves both statements. The id comes last because the UPDATE needs it in its
    // WHERE, and the INSERT names grpId last to match; a new column must go into the list and both
    // statements at the same position.
    const QVariantList values{record.grpName, record.Active ? QStringLiteral("Y") : QStringLiteral("N"),
                              companyId, record.Prefix, id};
    QSqlQuery q(m_db);
    const Result<> written =
        groupId == 0
            ? execBound(q,
                        QStringLiteral("INSERT INTO LABELGROUP (grpName, Active, Companyid, Prefix, grpId) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        values)
            : execBound(q,
                        QStringLiteral("UPDATE LABELGROUP SET grpName = ?, Active = ?, Companyid = ?, "
                                       "Prefix = ? WHERE grpId = ?"),
                        values);
    if (!written)
        return whileDoing(doing, written);
    // An UPDATE that matches no row is no database error, so the row count has to tell that the
    // group is gone. The test comes before the member step, which would otherwise write GROUPDET
    // rows for a missing group.
    if (groupId != 0 && q.numRowsAffected() == 0)
        return R::failed(vanishedMessage());

    // A test taken by another group meanwhile (another window or workstation) is named;
    // the unique index on GROUPDET.testid stays the last guard.
    QSqlQuery taken(m_db);
    // Prepared once and run for each member. The LEFT JOIN still reports a clash when TESTMST has
    // no row for the test, and "grpId <> ?" lets through the tests this group already holds.
    if (Result<> o =
            prepareBound(taken, QStringLiteral("SELECT T.TESTMST_Name, G.grpName FROM GROUPDET D "
                                               "INNER JOIN LABELGROUP G ON G.grpId = D.grpId "
                                               "LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = D.testid "
                                               "WHERE D.testid = ? AND D.grpId <> ?"));
        !o)
        return whileDoing(doing, o);
    for (const qint32 test : memberIds) {
        if (Result<> o = runBound(taken, {test, id}); !o)
            return whileDoing(doing, o);
        const Result<bool> other = firstRow(taken);
        if (!other)
            return whileDoing(doing, other.outcome());
        if (other.value())
            return R::failed(QStringLiteral("The test %1 already belongs to the label group %2.")
                                 .arg(columnText(taken, 0), columnText(taken, 1)));
    }
    // Runs after the loop so that a clash is reported with the names of the test and the group
    // instead of as an index error.
    if (const Result<> o = groupMembers(m_db).replace(id, memberIds); !o)
        return whileDoing(doing, o);
    if (const Result<> o = tx.commit(); !o)
        return whileDoing(doing, o);
    return id;
}

Result<> LabelGroupStore::remove(qint32 groupId)
{
    const QString doing = QStringLiteral("Deleting the label group");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    // Members go first, so at no point does a GROUPDET row name a group already deleted. No row
    // count is read: an id without rows passes both deletes without an error.
    for (const char *sql :
         {"DELETE FROM GROUPDET WHERE grpId = ?", "DELETE FROM LABELGROUP WHERE grpId = ?"}) {
        if (Result<> o = execStatement(m_db, QLatin1String(sql), {groupId}); !o)
            return whileDoing(doing, o);
    }
    return whileDoing(doing, tx.commit());
}

} // namespace orvane

// Label groups and their members; a test is in at most one group (GROUPDET.testid is unique).
#include "LabelGroupStore.h"

#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

namespace {
CatalogueMembers groupMembers(QSqlDatabase db)
{
    return CatalogueMembers(db, QStringLiteral("GROUPDET"), QStringLiteral("grpId"),
                            QStringLiteral("testid"));
}
} // namespace

QString LabelGroupStore::listSql()
{
    return QStringLiteral("SELECT grpId, grpName FROM LABELGROUP ORDER BY grpName, grpId");
}

Result<std::optional<LabelGroupRecord>> LabelGroupStore::fetch(qint32 groupId)
{
    using R = Result<std::optional<LabelGroupRecord>>;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT grpName, Active, Prefix FROM LABELGROUP WHERE grpId = ?"));
    q.addBindValue(groupId);
    if (!q.exec())
        return R::failed(q.lastError().text());
    if (!q.next())
        return R(std::nullopt);
    LabelGroupRecord r;
    r.grpName = q.value(0).toString();
    r.Active = q.value(1).toString() == QLatin1String("Y");
    r.Prefix = q.value(2).toString();
    return R(r);
}

Result<QList<qint32>> LabelGroupStore::members(qint32 groupId)
{
    return groupMembers(m_db).members(groupId);
}

Result<QList<OfferedTest>> LabelGroupStore::offeredTests(qint32 groupId)
{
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
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return R::failed(tx.message());
    qint32 id = groupId;
    QSqlQuery q(m_db);
    if (id == 0) {
        const auto next = NextId(QStringLiteral("grpId"), QStringLiteral("LABELGROUP"), m_db);
        if (!next)
            return R::failed(next.message());
        id = next.value();
        q.prepare(QStringLiteral("INSERT INTO LABELGROUP (grpName, Active, Companyid, Prefix, grpId) "
                                 "VALUES (?, ?, ?, ?, ?)"));
    } else {
        q.prepare(QStringLiteral("UPDATE LABELGROUP SET grpName = ?, Active = ?, Companyid = ?, Prefix = ? "
                                 "WHERE grpId = ?"));
    }
    q.addBindValue(record.grpName);
    q.addBindValue(record.Active ? QStringLiteral("Y") : QStringLiteral("N"));
    q.addBindValue(companyId);
    q.addBindValue(record.Prefix);
    q.addBindValue(id);
    if (!q.exec())
        return R::failed(q.lastError().text());
    if (groupId != 0 && q.numRowsAffected() == 0)
        return R::failed(vanishedMessage());

    // A test taken by another group meanwhile (another window or workstation) is named;
    // the unique index on GROUPDET.testid stays the last guard.
    QSqlQuery taken(m_db);
    taken.prepare(QStringLiteral("SELECT T.TESTMST_Name, G.grpName FROM GROUPDET D "
                                 "INNER JOIN LABELGROUP G ON G.grpId = D.grpId "
                                 "LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = D.testid "
                                 "WHERE D.testid = ? AND D.grpId <> ?"));
    for (const qint32 test : memberIds) {
        taken.addBindValue(test);
        taken.addBindValue(id);
        if (!taken.exec())
            return R::failed(taken.lastError().text());
        if (taken.next())
            return R::failed(QStringLiteral("The test %1 already belongs to the label group %2.")
                                 .arg(taken.value(0).toString(), taken.value(1).toString()));
    }
    if (const Result<> o = groupMembers(m_db).replace(id, memberIds); !o)
        return R::failed(o.message());
    if (const Result<> o = tx.commit(); !o)
        return R::failed(o.message());
    return id;
}

Result<> LabelGroupStore::remove(qint32 groupId)
{
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return Result<>::failed(tx.message());
    for (const QString &sql : {QStringLiteral("DELETE FROM GROUPDET WHERE grpId = ?"),
                               QStringLiteral("DELETE FROM LABELGROUP WHERE grpId = ?")}) {
        QSqlQuery q(m_db);
        q.prepare(sql);
        q.addBindValue(groupId);
        if (!q.exec())
            return Result<>::failed(q.lastError().text());
    }
    return tx.commit();
}

} // namespace orvane

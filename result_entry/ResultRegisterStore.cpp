// The register's tests, their fields with ticks, and the replacement of one test's rows.
#include "ResultRegisterStore.h"

#include "core/BoundQuery.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

Result<QList<RegisterTest>> ResultRegisterStore::tests() const
{
    using R = Result<QList<RegisterTest>>;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM TESTMST WHERE Type = 'P' ORDER BY TESTMST_Name")))
        return R::failed(q.lastError().text());
    QList<RegisterTest> list;
    while (q.next())
        list << RegisterTest{q.value(0).toInt(), columnText(q, 1)};
    return list;
}

Result<QList<RegisterField>> ResultRegisterStore::fields(qint32 testId) const
{
    using R = Result<QList<RegisterField>>;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT TESTMST_ID, TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, "
                             "TESTDET_sAlias FROM Qer_ResultRegister WHERE TESTDET_TestMasterID = ? "
                             "ORDER BY TESTMST_Name, TESTDET_FieldNo"));
    q.addBindValue(testId);
    if (!q.exec())
        return R::failed(q.lastError().text());
    QList<RegisterField> list;
    while (q.next())
        list << RegisterField{!q.isNull(0), q.value(1).toInt(), q.value(2).toInt(), columnText(q, 3),
                              columnText(q, 4)};
    return list;
}

Result<> ResultRegisterStore::save(qint32 testId, const QList<qint32> &fieldNos) const
{
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return unit.status();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM TESTREGISTER WHERE TESTMST_ID = ?"));
    q.addBindValue(testId);
    if (!q.exec())
        return Result<>::failed(q.lastError().text());
    q.prepare(QStringLiteral("INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (?, ?)"));
    for (qint32 fieldNo : fieldNos) {
        q.addBindValue(testId);
        q.addBindValue(fieldNo);
        if (!q.exec())
            return Result<>::failed(q.lastError().text());
    }
    return unit.commit();
}

} // namespace orvane

// The register's tests, their fields with ticks, and the replacement of one test's rows.
#include "ResultRegisterStore.h"

#include "core/BoundQuery.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>

namespace orvane {

// Keeps the choice of fields that the register prints for a test. The tests come from TESTMST, a
// chosen test's fields with their ticks from Qer_ResultRegister, and save puts a new choice into
// TESTREGISTER. A statement that fails ends its method at once, and its outcome goes back to the
// caller in place of a list.
Result<QList<RegisterTest>> ResultRegisterStore::tests() const
{
    QSqlQuery q(m_db);
    if (Result<> o = readBound(
            q, QStringLiteral(
                   "SELECT * FROM TESTMST WHERE Type = 'P' ORDER BY TESTMST_Name, TESTMST_CurrentId"));
        !o)
        return o;
    QList<RegisterTest> list;
    // SELECT * makes these positions depend on the column order of TESTMST: a column inserted
    // before the name would end up in the list.
    const Result<> read = forEachRow(q, [&] { list << RegisterTest{q.value(0).toInt(), columnText(q, 1)}; });
    if (!read)
        return read;
    return list;
}

Result<QList<RegisterField>> ResultRegisterStore::fields(qint32 testId) const
{
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q,
                      QStringLiteral("SELECT TESTMST_ID, TESTDET_TestMasterID, TESTDET_FieldNo, "
                                     "TESTDET_FieldName, TESTDET_sAlias FROM Qer_ResultRegister "
                                     "WHERE TESTDET_TestMasterID = ? ORDER BY TESTMST_Name, TESTDET_FieldNo"),
                      {testId});
        !o)
        return o;
    QList<RegisterField> list;
    const Result<> read = forEachRow(q, [&] {
        // A Null TESTMST_ID marks a field without a register row, so the test id is taken from
        // column 1, which belongs to the field itself.
        list << RegisterField{!q.isNull(0), q.value(1).toInt(), q.value(2).toInt(), columnText(q, 3),
                              columnText(q, 4)};
    });
    if (!read)
        return read;
    return list;
}

Result<> ResultRegisterStore::save(qint32 testId, const QList<qint32> &fieldNos) const
{
    const QString doing = QStringLiteral("Saving the register's fields");
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return whileDoing(doing, unit.status());
    QSqlQuery q(m_db);
    // Deleting first drops the unticked fields and keeps the inserts from doubling the ticked
    // ones. An empty list leaves the test with no rows.
    if (Result<> o = execBound(q, QStringLiteral("DELETE FROM TESTREGISTER WHERE TESTMST_ID = ?"), {testId});
        !o)
        return whileDoing(doing, o);
    if (Result<> o = prepareBound(
            q, QStringLiteral("INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (?, ?)"));
        !o)
        return whileDoing(doing, o);
    // A failed insert returns before the commit, so the deletion is not committed without its
    // replacement rows.
    for (qint32 fieldNo : fieldNos)
        if (Result<> o = runBound(q, {testId, fieldNo}); !o)
            return whileDoing(doing, o);
    return whileDoing(doing, unit.commit());
}

} // namespace orvane

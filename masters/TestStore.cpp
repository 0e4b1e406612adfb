// Test catalogue SQL: every value bound, every multi-row write in one transaction.
#include "TestStore.h"

#include "FieldRenumbering.h"
#include "core/BoundQuery.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace orvane {

namespace {

// Stores and loads test definitions: a TESTMST row, its TESTDET fields and their PREDEFVAL values.
// An edit starts with fetch, which also notes the version of the definition, and ends with submit,
// which refuses the save if that version has moved on. Since submit deletes and reinserts the
// fields under new numbers, it also moves the stored results in DOCDET and the TESTREGISTER rows
// to those numbers in the same transaction. Deleting goes through removeItem, which first asks
// isUsed. The helpers before listSql run on the connection they are given and so take part in a
// transaction open on it.
Result<qint64> count(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (const Result<> o = execBound(q, sql, values); !o)
        return o;
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Collects the first column of a query in the order the SQL gives. The outcome of the row walk is
// checked as well as that of the query, so a read that breaks off is not returned as a complete
// list.
Result<QList<qint32>> numbers(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (const Result<> o = readBound(q, sql, values); !o)
        return o;
    QList<qint32> list;
    const Result<> read = forEachRow(q, [&] { list.append(columnInt(q, 0)); });
    if (!read)
        return read;
    return list;
}

// Holds one placeholder, the test id. It stands at the end of the statements that use it, so the
// id is bound last.
const QString DocumentsOfTest =
    QStringLiteral("DOCDET_lHeaderId IN (SELECT DOCHDR_lDocumentId FROM DOCHDR WHERE DOCHDR_TestCatID = ?)");

// Applies (from, to) pairs to a keyed number column in two steps through negative numbers,
// so that no intermediate row collides with another on the table's unique key.
Result<> applyChanges(QSqlDatabase db, const QList<QPair<qint32, qint32>> &changes, const QString &table,
                      const QString &column, const QString &scope, qint32 testId)
{
    // Without changes no row was made negative, so the second step has nothing to do either.
    if (changes.isEmpty())
        return {};
    QSqlQuery q(db);
    if (Result<> o = prepareBound(
            q, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ? AND %3").arg(table, column, scope));
        !o)
        return o;
    // Swapping 1 and 2 shows the need for the detour: row 1 becomes -2 and row 2 becomes -1, then
    // the signs are turned to give 2 and 1. Writing 2 directly would merge both rows under one
    // number, and the next change would move them together. Stored numbers must be positive for
    // this to work.
    for (const auto &[from, to] : changes) {
        if (Result<> o = runBound(q, {-to, from, testId}); !o)
            return o;
    }
    // Turns the parked numbers positive in one statement. The scope keeps it to the rows of this
    // test.
    return execStatement(
        db, QStringLiteral("UPDATE %1 SET %2 = -%2 WHERE %2 < 0 AND %3").arg(table, column, scope), {testId});
}

// Field columns in the order the loads read them.
const QString FieldColumns = QStringLiteral(
    "TESTDET.TESTDET_CurrentId, TESTDET_FieldNo, TESTDET_FieldName, TESTDET_FieldType, TESTDET_NormalValue, "
    "TESTDET_Description, TESTDET_GroupName, TESTDET_GroupNo, TESTDET_FieldStyle, TESTDET_Compulsory, "
    "TESTDET_MaxValue, TESTDET_MinValue, TESTDET_sDefault, TESTDET_sAlias, TESTDET_sUnit, TESTDET_sFormula");

// The indexes follow FieldColumns, so a column inserted in the middle of that list shifts all
// those after it here. Column 0, the row's id, is not kept in the field; readFields uses it to
// match the values.
clsField fieldFrom(const QSqlQuery &q)
{
    // Straight from the row, as a Null reads as 0 or "" all the same: this runs for every column of
    // every field a load reads.
    clsField f;
    f.Fieldno = q.value(1).toInt();
    f.FieldName = q.value(2).toString();
    f.FieldType = qint16(q.value(3).toInt());
    f.NormalValues = q.value(4).toString();
    f.FieldDescription = q.value(5).toString();
    f.GroupName = q.value(6).toString();
    f.GroupNo = q.value(7).toInt();
    f.FieldStyle = qint16(q.value(8).toInt());
    f.Compulsory = q.value(9).toInt() != 0;
    f.MaxValue = q.value(10).toDouble();
    f.MinValue = q.value(11).toDouble();
    f.DefaultValue = q.value(12).toString();
    f.Alias = q.value(13).toString();
    f.Unit = q.value(14).toString();
    // A formula is read back only for a formula field.
    if (f.FieldType == clsField::Formula)
        f.formula = q.value(15).toString();
    return f;
}

// Reads fields (FieldColumns first) and then their values (field id, number, value) in id
// order, and appends them to `fields`.
Result<> readFields(QSqlDatabase db, const QString &fieldSql, const QString &valueSql,
                    const QVariantList &values, QList<clsField> &fields)
{
    // Maps a TESTDET id to an index in `fields`. An index stays valid when the list grows and
    // moves its elements, which a pointer would not.
    QHash<qint32, int> byId;
    {
        // The block ends the first query before the second one starts on the same connection.
        QSqlQuery q(db);
        if (const Result<> o = readBound(q, fieldSql, values); !o)
            return o;
        const Result<> read = forEachRow(q, [&] {
            // The size is taken before the append, so it is the index the new field will get, also
            // when the list was not empty at the start.
            byId.insert(q.value(0).toInt(), int(fields.size()));
            fields.append(fieldFrom(q));
        });
        if (!read)
            return read;
    }
    QSqlQuery q(db);
    if (const Result<> o = readBound(q, valueSql, values); !o)
        return o;
    return forEachRow(q, [&] {
        const auto at = byId.constFind(q.value(0).toInt());
        // A value whose field was not among those read is skipped; this is no error.
        if (at == byId.constEnd())
            return;
        fields[*at].PredefinedValues.append({q.value(1).toInt(), q.value(2).toString()});
    });
}

// Loads the fields of one test with their values.
Result<> readTestFields(QSqlDatabase db, qint32 testId, QList<clsField> &fields)
{
    // The id order is the field order, because submit hands out rising ids along the list. The
    // value query selects the same fields by a subquery, so one bound test id fits both
    // statements.
    return readFields(
        db,
        QStringLiteral("SELECT %1 FROM TESTDET WHERE TESTDET_TestMasterID = ? "
                       "ORDER BY TESTDET_CurrentId")
            .arg(FieldColumns),
        QStringLiteral("SELECT PREDEFVAL_Fieldid, PREDEFVAL_ValNo, PREDEFVAL_Value FROM PREDEFVAL "
                       "WHERE PREDEFVAL_Fieldid IN (SELECT TESTDET_CurrentId FROM TESTDET "
                       "WHERE TESTDET_TestMasterID = ?) ORDER BY PREDEFVAL_Id"),
        {testId}, fields);
}

// A test without a version row counts as version 0. The COALESCE in fetch reads it the same way,
// so such a test can still be saved.
Result<qint64> storedVersion(QSqlDatabase db, qint32 testId)
{
    QSqlQuery q(db);
    if (const Result<> o =
            execBound(q, QStringLiteral("SELECT Version FROM TESTMST_VERSION WHERE TestId = ?"), {testId});
        !o)
        return o;
    return q.next() ? q.value(0).toLongLong() : qint64(0);
}

Result<QStringList> readTexts(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (const Result<> o = readBound(q, sql, values); !o)
        return o;
    QStringList list;
    const Result<> read = forEachRow(q, [&] { list.append(columnText(q, 0)); });
    if (!read)
        return read;
    return list;
}

} // namespace

// The %1 in the text is left for the comparison operator and must be filled before the query is
// run. Equal names are ordered by id, so the list keeps a steady order.
QString TestStore::listSql()
{
    return QStringLiteral("SELECT TESTMST_CurrentId, TESTMST_Name, TESTMST_PrintFormat FROM TESTMST "
                          "WHERE Type = 'P' AND COALESCE(TESTMST_Name, '') %1 ? ESCAPE '\\' "
                          "ORDER BY TESTMST_Name, TESTMST_CurrentId");
}

// The order of steps matters: check the version, note the old field numbers, delete and reinsert
// the fields, then renumber what refers to them. The object passed in is changed only after the
// commit, so a failed save leaves its id, version and field numbers as they were.
Result<> TestStore::submit(clsTest &test, qint32 companyId)
{
    if (test.TestName.trimmed().isEmpty())
        return Result<>::refused(QStringLiteral(" Please Enter a Valid Test Name"));
    const QString doing = QStringLiteral("Saving the test");
    // Failures of a step get the name of the action added. Refusals meant for the user are
    // returned directly, without it.
    const auto failed = [&doing](const Result<> &outcome) { return whileDoing(doing, outcome); };

    UnitOfWork tx(m_db);
    if (!tx.ok())
        return failed(tx.status());
    const bool adding = test.AddEditFlag == clsTest::AddMode;
    qint32 testId = test.Testid;
    // These thirteen values follow the column order of both the INSERT and the UPDATE, and the
    // test id is added behind them. Type is not among them: the INSERT writes 'P' itself and the
    // UPDATE leaves it alone.
    const QVariantList masterValues{
        test.TestName,       test.PrintFormat,
        test.TestRate,       test.ReportHeading,
        test.TestAlias,      test.TestCost,
        test.TestPercentage, test.Lumsum,
        test.Comments,       test.Active ? QStringLiteral("Y") : QStringLiteral("N"),
        companyId,           test.TestType,
        test.SpecialTest};
    QList<qint32> storedNumbers;
    qint64 version = 0; // of the definition once saved
    if (adding) {
        // Looks at pathology tests only, so a profile or a radiology test may have the same name.
        const auto same =
            count(m_db, QStringLiteral("SELECT COUNT(*) FROM TESTMST WHERE TESTMST_Name = ? AND Type = 'P'"),
                  {test.TestName});
        if (!same)
            return failed(same.outcome());
        if (same.value() > 0)
            return Result<>::refused(QStringLiteral("Test Name Already exist."));
        const auto id = NextId(QStringLiteral("TESTMST_CurrentId"), QStringLiteral("TESTMST"), m_db);
        if (!id)
            return failed(id.outcome());
        testId = id.value();
        const Result<> o = execStatement(
            m_db,
            QStringLiteral("INSERT INTO TESTMST (TESTMST_Name, TESTMST_PrintFormat, TESTMST_Rate, "
                           "TESTMST_ReportHeading, TESTMST_Alias, TESTMST_TestCost, "
                           "TESTMST_Percentage, TESTMST_Lumsum, Comments, Active, "
                           "TESTMST_Companyid, TESTMST_TestType, SpecialTest, Type, "
                           "TESTMST_CurrentId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'P', ?)"),
            masterValues + QVariantList{testId});
        if (!o)
            return failed(o);
    } else {
        QSqlQuery q(m_db);
        const Result<> o =
            execBound(q,
                      QStringLiteral("UPDATE TESTMST SET TESTMST_Name = ?, TESTMST_PrintFormat = ?, "
                                     "TESTMST_Rate = ?, TESTMST_ReportHeading = ?, TESTMST_Alias = ?, "
                                     "TESTMST_TestCost = ?, TESTMST_Percentage = ?, TESTMST_Lumsum = ?, "
                                     "Comments = ?, Active = ?, TESTMST_Companyid = ?, "
                                     "TESTMST_TestType = ?, SpecialTest = ? WHERE TESTMST_CurrentId = ?"),
                      masterValues + QVariantList{testId});
        if (!o)
            return failed(o);
        // This must come before the version check. A deleted test has no version row and would
        // read as version 0, which could equal the version the object holds.
        if (q.numRowsAffected() == 0)
            return Result<>::failed(QStringLiteral("This test does not exists"));
        // The field numbers the object holds are those it was loaded with: after another
        // save of the test they name other fields, and results would follow the wrong ones.
        const auto current = storedVersion(m_db, testId);
        if (!current)
            return failed(current.outcome());
        // If two editors load version 3 and the first one saves, the stored version becomes 4 and
        // the second is refused. A negative value means that the fields were never fully loaded,
        // and saving them would delete the stored ones. The UPDATE above has already run by now,
        // but the return leaves it uncommitted.
        if (test.fetchedVersion < 0 || current.value() != test.fetchedVersion)
            return Result<>::refused(changedElsewhereMessage());
        version = current.value() + 1;
        // Has to be read before the deletes below: the renumbering needs to know which numbers
        // existed.
        const auto stored = numbers(
            m_db, QStringLiteral("SELECT TESTDET_FieldNo FROM TESTDET WHERE TESTDET_TestMasterID = ?"),
            {testId});
        if (!stored)
            return failed(stored.outcome());
        storedNumbers = stored.value();
        // The values go first, since their rows are found through the TESTDET rows that the second
        // statement deletes.
        for (const QString &sql :
             {QStringLiteral("DELETE FROM PREDEFVAL WHERE PREDEFVAL_Fieldid IN "
                             "(SELECT TESTDET_CurrentId FROM TESTDET WHERE TESTDET_TestMasterID = ?)"),
              QStringLiteral("DELETE FROM TESTDET WHERE TESTDET_TestMasterID = ?")})
            if (const Result<> d = execStatement(m_db, sql, {testId}); !d)
                return failed(d);
    }

    // New ids after the deletes, inside the transaction: consecutive in field order.
    const auto firstField = NextId(QStringLiteral("TESTDET_CurrentId"), QStringLiteral("TESTDET"), m_db);
    if (!firstField)
        return failed(firstField.outcome());
    const auto firstValue = NextId(QStringLiteral("PREDEFVAL_Id"), QStringLiteral("PREDEFVAL"), m_db);
    if (!firstValue)
        return failed(firstValue.outcome());
    // NextId is asked once for each table and the ids are counted on from there in memory, so a
    // test with many fields needs no query per row.
    qint32 fieldId = firstField.value();
    qint32 valueId = firstValue.value();
    // Both statements are prepared once and run again for each row with new values.
    QSqlQuery fieldInsert(m_db);
    QSqlQuery valueInsert(m_db);
    if (const Result<> o = prepareBound(
            fieldInsert,
            QStringLiteral(
                "INSERT INTO TESTDET (TESTDET_CurrentId, TESTDET_TestMasterID, TESTDET_FieldNo, "
                "TESTDET_FieldName, TESTDET_FieldType, TESTDET_NormalValue, TESTDET_Description, "
                "TESTDET_GroupName, TESTDET_GroupNo, TESTDET_FieldStyle, TESTDET_Compulsory, "
                "TESTDET_MaxValue, TESTDET_MinValue, TESTDET_sDefault, TESTDET_sAlias, TESTDET_sUnit, "
                "TESTDET_sFormula) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        !o)
        return failed(o);
    if (const Result<> o = prepareBound(
            valueInsert, QStringLiteral("INSERT INTO PREDEFVAL (PREDEFVAL_Id, PREDEFVAL_Fieldid, "
                                        "PREDEFVAL_ValNo, PREDEFVAL_Value) VALUES (?, ?, ?, ?)"));
        !o)
        return failed(o);
    QList<qint32> origins;
    for (int i = 0; i < test.Fields.size(); ++i) {
        const clsField &f = test.Fields.at(i);
        // The old number at index i belongs to the field that now gets number i + 1. If the middle
        // one of fields 1, 2, 3 was removed, the list is {1, 3}: old field 3 moves to number 2.
        origins.append(f.Fieldno);
        // The stored number is the position in the list, not Fieldno, so the numbers run from 1
        // without gaps after a save.
        if (const Result<> o = runBound(
                fieldInsert, {fieldId, testId, i + 1, f.FieldName, f.FieldType, f.NormalValues,
                              f.FieldDescription, f.GroupName, f.GroupNo, f.FieldStyle, f.Compulsory ? 1 : 0,
                              f.MaxValue, f.MinValue, f.DefaultValue, f.Alias, f.Unit, f.formula});
            !o)
            return failed(o);
        for (const clsPredefinedValues &v : f.PredefinedValues) {
            if (const Result<> o = runBound(valueInsert, {valueId, fieldId, v.Valueid, v.Value}); !o)
                return failed(o);
            // Runs on across the fields and is not reset, as the id must be unique in the whole
            // table. The number within the field is Valueid, stored as it is.
            ++valueId;
        }
        ++fieldId;
    }

    // A new test skips this part, since no earlier field numbers exist that a result could follow.
    if (!adding) {
        // Stored results follow their fields to the new positions.
        const FieldRenumbering renumbering(origins, storedNumbers);
        // Asks which numbers the results really use, so that just these are considered for a
        // change.
        const auto used = numbers(
            m_db, QStringLiteral("SELECT DISTINCT DOCDET_lFieldNo FROM DOCDET WHERE ") + DocumentsOfTest,
            {testId});
        if (!used)
            return failed(used.outcome());
        if (const Result<> o = applyChanges(m_db, renumbering.changes(used.value()), QStringLiteral("DOCDET"),
                                            QStringLiteral("DOCDET_lFieldNo"), DocumentsOfTest, testId);
            !o)
            return failed(o);
        // The fields the result register prints follow too; a deleted field leaves it.
        const auto registered = numbers(
            m_db, QStringLiteral("SELECT TESTDET_Fieldno FROM TESTREGISTER WHERE TESTMST_ID = ?"), {testId});
        if (!registered)
            return failed(registered.outcome());
        QList<QPair<qint32, qint32>> moves;
        for (const qint32 from : registered.value()) {
            // A position of 0 means that the field is no longer in the test.
            const qint32 to = renumbering.newPosition(from);
            if (to == 0) {
                // Done at once, before the moves below. If field 2 is deleted and field 3 becomes
                // 2, a row left under 2 would clash with the moved one.
                if (const Result<> o =
                        execStatement(m_db,
                                      QStringLiteral("DELETE FROM TESTREGISTER WHERE TESTMST_ID = ? AND "
                                                     "TESTDET_Fieldno = ?"),
                                      {testId, from});
                    !o)
                    return failed(o);
            } else if (to != from) {
                // The moves are collected first and applied together, because one field's new
                // number may be the old number of another.
                moves.append({from, to});
            }
        }
        if (const Result<> o =
                applyChanges(m_db, moves, QStringLiteral("TESTREGISTER"), QStringLiteral("TESTDET_Fieldno"),
                             QStringLiteral("TESTMST_ID = ?"), testId);
            !o)
            return failed(o);
    }

    // A new test starts at version 0 and each later save stores one more than before. As this is
    // part of the same transaction, nobody can see new fields with an old version.
    if (const Result<> o =
            execStatement(m_db,
                          QStringLiteral("INSERT INTO TESTMST_VERSION (TestId, Version) VALUES (?, ?) "
                                         "ON CONFLICT (TestId) DO UPDATE SET Version = excluded.Version"),
                          {testId, version});
        !o)
        return failed(o);
    if (const Result<> o = tx.commit(); !o)
        return failed(o);
    // From here the object carries the id and version of its own save, so its next edit is not
    // taken for a change made elsewhere.
    test.Testid = testId;
    test.fetchedVersion = version;
    // The object now matches what is stored, so a second save carries nothing twice.
    for (int i = 0; i < test.Fields.size(); ++i)
        test.Fields[i].Fieldno = i + 1;
    return {};
}

// Fills the object in two stages, the TESTMST columns and then the groups and fields. If the
// second stage fails, the object holds a mixture, which the version set below marks as unfit for
// saving.
Result<> TestStore::fetch(qint32 testId, clsTest &test)
{
    QSqlQuery q(m_db);
    if (const Result<> o = readBound(
            q,
            QStringLiteral(
                "SELECT TESTMST_Name, TESTMST_PrintFormat, TESTMST_Rate, "
                "TESTMST_ReportHeading, TESTMST_Alias, TESTMST_TestCost, "
                "TESTMST_Percentage, TESTMST_Lumsum, Comments, Active, "
                "TESTMST_TestType, SpecialTest, "
                "COALESCE((SELECT Version FROM TESTMST_VERSION WHERE TestId = TESTMST_CurrentId), 0) "
                "FROM TESTMST WHERE TESTMST_CurrentId = ?"),
            {testId});
        !o)
        return o;
    // No row has two causes: a database error is reported with its own text, otherwise the id is
    // unknown.
    if (!q.next())
        return Result<>::failed(q.lastError().isValid() ? failureText(q)
                                                        : QStringLiteral("This test does not exists"));
    test.Testid = testId;
    test.TestName = columnText(q, 0);
    test.PrintFormat = columnText(q, 1);
    test.TestRate = columnNumber(q, 2);
    test.ReportHeading = columnText(q, 3);
    test.TestAlias = columnText(q, 4);
    test.TestCost = columnNumber(q, 5);
    test.TestPercentage = columnNumber(q, 6);
    test.Lumsum = columnNumber(q, 7);
    test.Comments = columnText(q, 8);
    test.Active = columnText(q, 9) == QLatin1String("Y");
    test.TestType = columnText(q, 10);
    test.SpecialTest = columnText(q, 11);
    // Read before the fields on purpose of order: if another save lands in between, the object has
    // newer fields under an older version, and submit refuses it. Reading the version last could
    // pair old fields with a new version and let them through.
    const qint64 version = q.value(12).toLongLong();
    // Releases the finished read before further queries run on the connection.
    q.finish();

    // Groups come in the order of their first field. Fields 10 "Blood", 11 "Urine" and 12 "Blood"
    // give Blood, Urine. Null and empty names fall together into one group.
    const auto groups =
        readTexts(m_db,
                  QStringLiteral("SELECT COALESCE(TESTDET_GroupName, '') FROM TESTDET "
                                 "WHERE TESTDET_TestMasterID = ? GROUP BY COALESCE(TESTDET_GroupName, '') "
                                 "ORDER BY MIN(TESTDET_CurrentId)"),
                  {testId});
    if (!groups)
        return groups.outcome();
    test.Groups = groups.value();
    test.Fields.clear();
    // Stays at -1 until all fields are read. If that read fails, an update through submit is
    // refused instead of replacing the stored fields by a partial list.
    test.fetchedVersion = -1;
    if (const Result<> o = readTestFields(m_db, testId, test.Fields); !o)
        return o;
    test.fetchedVersion = version;
    return {};
}

// Fills the object with material from the whole catalogue instead of one test. Testid and
// fetchedVersion are not touched, and the field numbers come from many different tests, so they
// say nothing about positions in this one.
Result<> TestStore::fetchHelp(clsTest &test)
{
    // Takes the group names from all TESTDET rows, whatever the type of their test, while the
    // fields below come from type 'P' alone.
    const auto groups = readTexts(
        m_db, QStringLiteral("SELECT DISTINCT COALESCE(TESTDET_GroupName, '') FROM TESTDET ORDER BY 1"), {});
    if (!groups)
        return groups.outcome();
    test.Groups = groups.value();
    test.Fields.clear();
    const QString helpFields =
        QStringLiteral("FROM TESTMST INNER JOIN TESTDET ON TESTMST.TESTMST_CurrentId = "
                       "TESTDET.TESTDET_TestMasterID WHERE TESTMST.Type = 'P' AND "
                       "TESTDET_FieldName <> ''");
    // Fields of the same name from several tests all appear, next to each other and ordered by id.
    // The value query repeats the conditions of the field query; values of fields outside them
    // would be dropped by readFields.
    return readFields(
        m_db,
        QStringLiteral("SELECT %1 %2 ORDER BY TESTDET_FieldName, TESTDET.TESTDET_CurrentId")
            .arg(FieldColumns, helpFields),
        QStringLiteral("SELECT PREDEFVAL_Fieldid, PREDEFVAL_ValNo, PREDEFVAL_Value FROM PREDEFVAL "
                       "INNER JOIN TESTDET ON TESTDET.TESTDET_CurrentId = PREDEFVAL_Fieldid "
                       "INNER JOIN TESTMST ON TESTMST.TESTMST_CurrentId = TESTDET.TESTDET_TestMasterID "
                       "WHERE TESTMST.Type = 'P' AND TESTDET_FieldName <> '' ORDER BY PREDEFVAL_Id"),
        {}, test.Fields);
}

QString TestStore::changedElsewhereMessage()
{
    return QStringLiteral("This test was changed elsewhere; close and open it again");
}

QString TestStore::usedInTransactionsMessage()
{
    return QStringLiteral("Cant delete,already used in Transactions");
}

// An item counts as used once a single DOCHDR row names it. The answer holds for the moment of the
// call, which is why removeItem asks again.
Result<bool> TestStore::isUsed(qint32 itemId)
{
    const auto n =
        count(m_db, QStringLiteral("SELECT COUNT(*) FROM DOCHDR WHERE DOCHDR_TestCatID = ?"), {itemId});
    if (!n)
        return n.outcome();
    return n.value() > 0;
}

// Deletes an item together with the rows that refer to it, or nothing at all. The text in `doing`
// names the action in failures, while the answer that the item is in use is returned without it.
Result<> TestStore::removeItem(qint32 itemId, const QString &doing)
{
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    // Checked again inside the transaction: a registration may have come in meanwhile.
    const auto used = isUsed(itemId);
    if (!used)
        return whileDoing(doing, used.outcome());
    if (used.value())
        return Result<>::failed(usedInTransactionsMessage());
    // Every row that names the item goes with it: keys are Max+1, so a later item could
    // take this id and inherit what was left.
    const QList<QPair<QString, int>> statements{
        {QStringLiteral("DELETE FROM PREDEFVAL WHERE PREDEFVAL_Fieldid IN "
                        "(SELECT TESTDET_CurrentId FROM TESTDET WHERE TESTDET_TestMasterID = ?)"),
         1},
        {QStringLiteral("DELETE FROM RATELIST WHERE Testid = ?"), 1},
        {QStringLiteral("DELETE FROM TESTDET WHERE TESTDET_TestMasterID = ?"), 1},
        {QStringLiteral("DELETE FROM PROFDET WHERE ProfileId = ? OR Testid = ?"), 2},
        {QStringLiteral("DELETE FROM GROUPDET WHERE testid = ?"), 1},
        {QStringLiteral("DELETE FROM TEST_Format_DET WHERE TEST_TestMasterID = ?"), 1},
        {QStringLiteral("DELETE FROM TESTVALIDATION WHERE TESTMST_CurrentId = ?"), 1},
        {QStringLiteral("DELETE FROM TESTREGISTER WHERE TESTMST_ID = ?"), 1},
        {QStringLiteral("DELETE FROM TESTMST_VERSION WHERE TestId = ?"), 1},
        {QStringLiteral("DELETE FROM TESTMST WHERE TESTMST_CurrentId = ?"), 1},
    };
    // The order of the list is kept: PREDEFVAL before TESTDET, whose rows its subquery needs, and
    // TESTMST at the end.
    for (const auto &[sql, binds] : statements) {
        QVariantList values;
        // The id is bound as often as the statement has placeholders. PROFDET needs it twice,
        // because the item may be the profile itself or a member of one.
        for (int i = 0; i < binds; ++i)
            values.append(itemId);
        if (const Result<> o = execStatement(m_db, sql, values); !o)
            return whileDoing(doing, o);
    }
    return whileDoing(doing, tx.commit());
}

} // namespace orvane

// Saving, loading and deleting tests on a real data file.
#include "CatalogueFixture.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "masters/FieldRenumbering.h"
#include "masters/ProfileStore.h"
#include "masters/TestStore.h"

#include "core/Connections.h"

#include <QScopeGuard>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

// Saves, loads and deletes laboratory tests against a real catalogue and reads the tables back
// with plain SQL. Most methods seed rows through Catalogue, load a clsTest with Fetch, change its
// Fields, call Submit and compare the stored rows, including results in documents that must stay
// with their fields. Submit and Fetch take no connection, so the Catalogue has to exist before
// they are called; TestStore and ProfileStore are given theirs. The renumbering cases check the
// mapping of old to new field numbers without a database.
class TestTestStore : public QObject
{
    Q_OBJECT
private slots:
    void addWritesTheTestItsFieldsAndValues()
    {
        Catalogue c;
        clsTest t;
        t.AddEditFlag = clsTest::AddMode;
        t.TestName = QStringLiteral("Blood Group");
        t.PrintFormat = QStringLiteral("FORMAT03");
        t.TestRate = 120.5;
        t.Active = true;
        t.TestType = QStringLiteral("S");
        t.SpecialTest = QStringLiteral("R");
        clsField group = makeField(QStringLiteral("ABO"));
        group.FieldType = clsField::Predefined;
        // The value numbers start at 2 on purpose: they must be stored as given, not renumbered
        // from 1 by position.
        group.PredefinedValues = {
            {2, QStringLiteral("A")}, {3, QStringLiteral("B")}, {4, QStringLiteral("O")}};
        t.Fields = {group, makeField(QStringLiteral("Rh"))};
        const Result<> o = t.Submit();
        QVERIFY2(o.ok(), qPrintable(o.message()));
        // A save closes the connection behind it (a server session is kept); a later load opens it again.
        QCOMPARE(gDataConnection().isOpen(), test::onTestServer());
        // Submit writes the new id back into the object; the first test in an empty catalogue gets
        // 1.
        QCOMPARE(t.Testid, 1);
        // Reads as type P, active Y, company 7, test type S and the print format. Type and company
        // are not set on the object above; the save supplies them.
        QCOMPARE(c.column(QStringLiteral("SELECT Type || Active || TESTMST_Companyid || TESTMST_TestType || "
                                         "TESTMST_PrintFormat FROM TESTMST")),
                 QStringList{QStringLiteral("PY7SFORMAT03")});
        // Field numbers count from 1 in list order, and ordering by row id shows that the rows
        // were inserted in that order too.
        QCOMPARE(c.column(QStringLiteral("SELECT TESTDET_FieldNo || TESTDET_FieldName FROM TESTDET "
                                         "ORDER BY TESTDET_CurrentId")),
                 (QStringList{QStringLiteral("1ABO"), QStringLiteral("2Rh")}));
        QCOMPARE(c.column(QStringLiteral("SELECT PREDEFVAL_ValNo || PREDEFVAL_Value FROM PREDEFVAL "
                                         "ORDER BY PREDEFVAL_Id")),
                 (QStringList{QStringLiteral("2A"), QStringLiteral("3B"), QStringLiteral("4O")}));

        // A second object is loaded so that the values compared come from the tables and not from
        // what t still holds.
        clsTest back;
        QVERIFY(back.Fetch(t.Testid));
        QCOMPARE(back.TestName, t.TestName);
        QCOMPARE(back.TestRate, 120.5);
        QCOMPARE(back.Fields.size(), 2);
        QCOMPARE(back.Fields.at(0).PredefinedValues.size(), 3);
        QCOMPARE(back.Fields.at(0).PredefinedValues.at(2).Value, QStringLiteral("O"));
        // Neither field has a group name, which gives one empty entry: a name is listed once
        // however many fields share it.
        QCOMPARE(back.Groups, QStringList{QString()});
    }

    void addRefusesANameAPathologyTestHas_data()
    {
        QTest::addColumn<QString>("existingType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        // The rows show the rule: the whole name is compared without regard to case, and only
        // against items of type P. A profile or an x-ray may share the name, and "Haemoglobin A1c"
        // is a different name.
        QTest::newRow("same name") << "P"
                                   << "Haemoglobin" << true;
        QTest::newRow("upper case") << "P"
                                    << "HAEMOGLOBIN" << true;
        QTest::newRow("lower case") << "P"
                                    << "haemoglobin" << true;
        QTest::newRow("a profile's name") << "R"
                                          << "Haemoglobin" << false;
        QTest::newRow("an x-ray's name") << "X"
                                         << "HAEMOGLOBIN" << false;
        QTest::newRow("another name") << "P"
                                      << "Haemoglobin A1c" << false;
    }
    void addRefusesANameAPathologyTestHas()
    {
        QFETCH(QString, existingType);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        Catalogue c;
        if (existingType == QLatin1String("P"))
            c.addTest(QStringLiteral("Haemoglobin"), {QStringLiteral("Hb")});
        else
            c.addItem(QStringLiteral("Haemoglobin"), existingType);
        // Counted after seeding, so that the checks below measure only what Submit adds.
        const int tests = c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt();
        const int fields = c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTDET")).toInt();
        clsTest t;
        t.AddEditFlag = clsTest::AddMode;
        t.TestName = name;
        t.Fields = {makeField(QStringLiteral("Value"))};
        const Result<> o = t.Submit();
        if (refused) {
            // A refused add must leave both tables as they were and the object without an id.
            QVERIFY(o.isRefused());
            QCOMPARE(o.message(), QStringLiteral("Test Name Already exist."));
            QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt(), tests);
            QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTDET")).toInt(), fields);
            QCOMPARE(t.Testid, 0);
        } else {
            QVERIFY2(o.ok(), qPrintable(o.message()));
            // Exactly one row more: the existing item of the same name but another type stays
            // beside the new test.
            QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt(), tests + 1);
        }
    }

    void blankNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        // A name made only of blanks is treated like an empty one.
        QTest::newRow("blanks") << "   ";
    }
    void blankNameIsRefused()
    {
        QFETCH(QString, name);
        Catalogue c;
        clsTest t;
        t.AddEditFlag = clsTest::AddMode;
        t.TestName = name;
        QVERIFY(t.Submit().isRefused());
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt(), 0);
    }

    void editRewritesFieldsNumberedByPosition()
    {
        Catalogue c;
        const qint32 id = c.addTest(QStringLiteral("Lipids"),
                                    {QStringLiteral("HDL"), QStringLiteral("LDL"), QStringLiteral("TG")});
        clsTest t;
        QVERIFY(t.Fetch(id));
        t.AddEditFlag = EditMode::Edit;
        t.TestName = QStringLiteral("Lipid Panel");
        // Positions in Fields count from 0, stored numbers from 1: this removes LDL, stored as 2,
        // so TG moves from 3 to 2.
        t.removeField(1);
        QVERIFY(t.Submit().ok());
        QCOMPARE(c.column(QStringLiteral("SELECT TESTDET_FieldNo || TESTDET_FieldName FROM TESTDET "
                                         "WHERE TESTDET_TestMasterID = ? ORDER BY TESTDET_CurrentId"),
                          {id}),
                 (QStringList{QStringLiteral("1HDL"), QStringLiteral("2TG")}));
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT TESTMST_Name FROM TESTMST WHERE TESTMST_CurrentId = ?"), {id})
                .toString(),
            QStringLiteral("Lipid Panel"));
        // An edit may keep a name another test has: only adding checks it.
        t.Fields.clear();
        // The object is submitted a second time without a new Fetch. That must work, so a save has
        // to leave the object knowing the fields it has just stored. An empty field list is
        // allowed and removes all the test's TESTDET rows while the test itself stays.
        QVERIFY(t.Submit().ok());
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTDET")).toInt(), 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt(), 1);
    }

    void aFailedSaveWritesNothing()
    {
        Catalogue c;
        const qint32 id = c.addTest(QStringLiteral("CBC"), {QStringLiteral("WBC"), QStringLiteral("RBC")});
        const qint32 doc = c.addDocument(id, {QStringLiteral("6.4"), QStringLiteral("4.5")});
        // The condition limits the refusal to a field named Platelets, so other statements of the
        // save succeed first and there is something to roll back.
        QCOMPARE(addRefusingTrigger(c.db(), QStringLiteral("refuse_fields"), QStringLiteral("BEFORE INSERT"),
                                    QStringLiteral("TESTDET"), QStringLiteral("forced"),
                                    QStringLiteral("NEW.TESTDET_FieldName = 'Platelets'")),
                 QString());
        clsTest edit;
        QVERIFY(edit.Fetch(id));
        edit.AddEditFlag = EditMode::Edit;
        edit.TestName = QStringLiteral("Complete Blood Count");
        edit.Fields.prepend(makeField(QStringLiteral("Platelets")));
        // Moved off the front so that at least one accepted field is written before the refused
        // one; a refusal on the very first field row would prove less.
        edit.moveField(0, 2);
        Result<> o = edit.Submit();
        QVERIFY(o.isFailed());
        QVERIFY2(o.message().contains(QLatin1String("forced")), qPrintable(o.message()));
        // The new name was part of the same save, so it has to be undone together with the field
        // rows.
        QCOMPARE(c.column(QStringLiteral("SELECT TESTMST_Name FROM TESTMST")),
                 QStringList{QStringLiteral("CBC")});
        QCOMPARE(c.column(QStringLiteral("SELECT TESTDET_FieldName FROM TESTDET ORDER BY TESTDET_FieldNo")),
                 (QStringList{QStringLiteral("WBC"), QStringLiteral("RBC")}));
        // The stored results must also be back under their old numbers.
        QCOMPARE(c.results(doc),
                 (QMap<int, QString>{{1, QStringLiteral("6.4")}, {2, QStringLiteral("4.5")}}));

        clsTest add;
        add.AddEditFlag = clsTest::AddMode;
        add.TestName = QStringLiteral("Platelet Count");
        add.Fields = {makeField(QStringLiteral("Platelets"))};
        QVERIFY(add.Submit().isFailed());
        // The id must stay 0, or the object would name a row that the rollback removed.
        QCOMPARE(add.Testid, 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt(), 1);
    }

    void editOfAVanishedTestFails()
    {
        Catalogue c;
        clsTest t;
        t.AddEditFlag = EditMode::Edit;
        t.Testid = 99;
        t.TestName = QStringLiteral("Gone");
        // An edit whose row is missing is a failure and must not turn into an insert; the count
        // below stays 0.
        QVERIFY(t.Submit().isFailed());
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt(), 0);
        // Fetch reports a missing id by returning false.
        QVERIFY(!clsTest().Fetch(99));
    }

    // Move the third of four fields to the top, delete the former second, add one at the end:
    // every stored result stays with its field, and formulas name the same fields.
    void resultsAndFormulasFollowTheirFields()
    {
        Catalogue c;
        // The text after the equals sign becomes the field's formula, and B1 and B2 in it name
        // fields by number, counted from 1: Urea and Creatinine.
        const qint32 id =
            c.addTest(QStringLiteral("Renal"), {QStringLiteral("Urea"), QStringLiteral("Creatinine"),
                                                QStringLiteral("Uric"), QStringLiteral("Ratio=B1/B2")});
        // A second test with its own document shows that renumbering touches only the test being
        // saved.
        const qint32 other = c.addTest(QStringLiteral("Other"), {QStringLiteral("X")});
        const qint32 d1 = c.addDocument(
            id, {QStringLiteral("30"), QStringLiteral("1.0"), QStringLiteral("5"), QStringLiteral("30.00")});
        const qint32 d2 = c.addDocument(
            id, {QStringLiteral("40"), QStringLiteral("2.0"), QStringLiteral("6"), QStringLiteral("20.00")});
        const qint32 untouched = c.addDocument(other, {QStringLiteral("keep")});
        // One register row names field 3, which will move, and one names field 2, which will be
        // deleted.
        c.exec(QStringLiteral("INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (?, 3), (?, 2)"),
               {id, id});

        clsTest t;
        QVERIFY(t.Fetch(id));
        t.AddEditFlag = EditMode::Edit;
        t.moveField(2, 0); // Uric, Urea, Creatinine, Ratio
        // Urea went from 1 to 2 and Creatinine from 2 to 3, so B1/B2 has to become B2/B3 to mean
        // the same fields.
        QCOMPARE(t.Fields.at(3).formula, QStringLiteral("B2/B3"));
        t.removeField(2); // Uric, Urea, Ratio
        // Creatinine is gone, and its reference becomes B0, a number no field has, since numbers
        // start at 1. Urea keeps B2.
        QCOMPARE(t.Fields.at(2).formula, QStringLiteral("B2/B0"));
        t.Fields.append(makeField(QStringLiteral("eGFR")));
        QVERIFY(t.Submit().ok());

        // COALESCE is needed because joining a NULL formula would make the whole text NULL and
        // lose the field's number and name.
        QCOMPARE(c.column(QStringLiteral(
                              "SELECT TESTDET_FieldNo || TESTDET_FieldName || COALESCE(TESTDET_sFormula, '') "
                              "FROM TESTDET WHERE TESTDET_TestMasterID = ? ORDER BY TESTDET_FieldNo"),
                          {id}),
                 (QStringList{QStringLiteral("1Uric"), QStringLiteral("2Urea"), QStringLiteral("3RatioB2/B0"),
                              QStringLiteral("4eGFR")}));
        // The deleted field's results are kept past the last field.
        const QMap<int, QString> first{{1, QStringLiteral("5")},
                                       {2, QStringLiteral("30")},
                                       {3, QStringLiteral("30.00")},
                                       {5, QStringLiteral("1.0")}};
        // In the first document Uric's 5 goes from 3 to 1, Urea's 30 from 1 to 2 and the ratio
        // 30.00 from 4 to 3. Number 4 is the new eGFR and has no result, so the deleted
        // Creatinine's 1.0 lands on 5.
        QCOMPARE(c.results(d1), first);
        QCOMPARE(c.results(d2).value(5), QStringLiteral("2.0"));
        QCOMPARE(c.results(untouched), (QMap<int, QString>{{1, QStringLiteral("keep")}}));
        // The register row for Uric follows from 3 to 1; the row for the deleted field is gone,
        // not kept past the end as results are.
        QCOMPARE(
            c.column(QStringLiteral("SELECT TESTDET_Fieldno FROM TESTREGISTER WHERE TESTMST_ID = ?"), {id}),
            QStringList{QStringLiteral("1")});

        // Saving again changes nothing; adding a field keeps the kept results off it.
        clsTest again;
        QVERIFY(again.Fetch(id));
        again.AddEditFlag = EditMode::Edit;
        QVERIFY(again.Submit().ok());
        // With no field moved, the result kept at 5 must stay there and not creep further out with
        // each save.
        QCOMPARE(c.results(d1), first);
        again.Fields.append(makeField(QStringLiteral("Extra")));
        QVERIFY(again.Submit().ok());
        // Extra becomes field 5. Without another shift it would show the deleted field's 1.0 as
        // its own, so the kept result moves to 6; value(5) gives an empty string for the absent
        // entry.
        QCOMPARE(c.results(d1).value(5), QString());
        QCOMPARE(c.results(d1).value(6), QStringLiteral("1.0"));
    }

    // Editor B opens the test, editor A moves a field and saves, B changes the rate and saves:
    // B's field numbers are those of before A's save, so B is refused and writes nothing.
    void aSaveOverAnotherSaveOfTheTestIsRefused_data()
    {
        QTest::addColumn<bool>("otherWorkstation");
        QTest::newRow("two editors on one workstation") << false;
        QTest::newRow("another workstation saves in between") << true;
    }
    void aSaveOverAnotherSaveOfTheTestIsRefused()
    {
        QFETCH(bool, otherWorkstation);
        Catalogue c;
        const qint32 id =
            c.addTest(QStringLiteral("Renal"), {QStringLiteral("Urea"), QStringLiteral("Creatinine"),
                                                QStringLiteral("Uric"), QStringLiteral("Ratio=B1/B2")});
        const qint32 doc = c.addDocument(
            id, {QStringLiteral("30"), QStringLiteral("1.0"), QStringLiteral("5"), QStringLiteral("30.00")});
        clsTest b;
        // B has to load before A saves; that order is what makes B's field numbers stale.
        QVERIFY(b.Fetch(id));
        b.AddEditFlag = EditMode::Edit;
        clsTest a;
        QVERIFY(a.Fetch(id));
        a.AddEditFlag = EditMode::Edit;
        a.moveField(2, 0); // Uric, Urea, Creatinine, Ratio
        const QString other = QStringLiteral("other workstation");
        // The guard exists before the connection is opened and runs on every way out, because a
        // failing QVERIFY returns from the method at once. It uses the name by reference, so the
        // name must be declared first.
        const auto dropOther = qScopeGuard([&] {
            if (otherWorkstation)
                dropConnection(other);
        });
        if (otherWorkstation) {
            // The second connection opens the same data file, so A's save reaches B only through
            // the stored rows and not through shared objects.
            QVERIFY(openDataDatabase(other, c.dataFile()));
            // The false keeps QSqlDatabase::database from trying to open the connection itself.
            // The store is used directly because Submit takes no connection.
            QVERIFY(TestStore(QSqlDatabase::database(other, false)).submit(a, 7).ok());
        } else {
            QVERIFY(a.Submit().ok());
        }
        // Uric's 5 moves from 3 to 1, Urea's 30 from 1 to 2 and Creatinine's 1.0 from 2 to 3; the
        // ratio stays at 4.
        const QMap<int, QString> afterA{{1, QStringLiteral("5")},
                                        {2, QStringLiteral("30")},
                                        {3, QStringLiteral("1.0")},
                                        {4, QStringLiteral("30.00")}};
        QCOMPARE(c.results(doc), afterA);

        // B changes nothing but the rate, yet a save writes the field list too, and B's list still
        // has Urea first. Let through, it would put the old order back over results already
        // renumbered.
        b.TestRate = 250;
        const Result<> o = b.Submit();
        // This is a refusal and not a failure: the store finds the conflict itself, before the
        // database objects to anything.
        QVERIFY(o.isRefused());
        QCOMPARE(o.message(), QStringLiteral("This test was changed elsewhere; close and open it again"));
        QCOMPARE(c.results(doc), afterA);
        QCOMPARE(
            c.column(QStringLiteral("SELECT TESTDET_FieldName FROM TESTDET WHERE TESTDET_TestMasterID = ? "
                                    "ORDER BY TESTDET_FieldNo"),
                     {id}),
            (QStringList{QStringLiteral("Uric"), QStringLiteral("Urea"), QStringLiteral("Creatinine"),
                         QStringLiteral("Ratio")}));
        // The rate is still the one the test was seeded with, so no part of B's save was written.
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT TESTMST_Rate FROM TESTMST WHERE TESTMST_CurrentId = ?"), {id})
                .toDouble(),
            0.0);

        // A saves again from what it stored; B, opened afresh, saves the rate.
        a.moveField(3, 0);
        // A's object was not loaded again, so this also shows that a successful save refreshes
        // what the object holds as stored; otherwise A would be refused like B.
        QVERIFY(a.Submit().ok());
        clsTest again;
        QVERIFY(again.Fetch(id));
        again.AddEditFlag = EditMode::Edit;
        again.TestRate = 250;
        QVERIFY(again.Submit().ok());
        // A put the ratio first: 30.00 goes from 4 to 1, and the other three each move down by
        // one. B's later save of the rate alone leaves all of them in place.
        QCOMPARE(c.results(doc), (QMap<int, QString>{{1, QStringLiteral("30.00")},
                                                     {2, QStringLiteral("5")},
                                                     {3, QStringLiteral("30")},
                                                     {4, QStringLiteral("1.0")}}));
    }

    void renumberingOfResultNumbers_data()
    {
        // Each entry of origins gives, for one new position, the number the field had before, with
        // 0 for a new field. The column stored lists the field numbers before the save and used
        // the numbers that carry results; changes lists the expected moves as old>new.
        QTest::addColumn<QList<qint32>>("origins");
        QTest::addColumn<QList<qint32>>("stored");
        QTest::addColumn<QList<qint32>>("used");
        QTest::addColumn<QString>("changes");
        // Numbers that stay where they are do not appear among the changes.
        QTest::newRow("unchanged") << QList<qint32>{1, 2, 3} << QList<qint32>{1, 2, 3}
                                   << QList<qint32>{1, 2, 3} << "";
        // Position 1 takes old field 3, position 2 old field 1 and position 3 old field 2, hence
        // 3>1, 1>2 and 2>3.
        QTest::newRow("third to the top")
            << QList<qint32>{3, 1, 2} << QList<qint32>{1, 2, 3} << QList<qint32>{1, 2, 3} << "1>2 2>3 3>1";
        // Old 3 closes the gap at 2, and results of the deleted field 2 go to 3, the first number
        // past the two remaining fields.
        QTest::newRow("middle deleted")
            << QList<qint32>{1, 3} << QList<qint32>{1, 2, 3} << QList<qint32>{1, 2, 3} << "2>3 3>2";
        // The new field takes number 1, which pushes both old fields up by one.
        QTest::newRow("new field in front")
            << QList<qint32>{0, 1, 2} << QList<qint32>{1, 2} << QList<qint32>{1, 2} << "1>2 2>3";
        // Results under 3 belong to no stored field. The new third field needs that number, so
        // they move on to 4 and do not become its results.
        QTest::newRow("rows beyond the fields stay beyond")
            << QList<qint32>{1, 2, 0} << QList<qint32>{1, 2} << QList<qint32>{1, 2, 3} << "3>4";
        // Two positions claim old field 1. The first one keeps it, so its results stay at 1 and
        // nothing moves.
        QTest::newRow("a number claimed twice")
            << QList<qint32>{1, 1} << QList<qint32>{1} << QList<qint32>{1} << "";
    }
    void renumberingOfResultNumbers()
    {
        QFETCH(QList<qint32>, origins);
        QFETCH(QList<qint32>, stored);
        QFETCH(QList<qint32>, used);
        QFETCH(QString, changes);
        QStringList pairs;
        // The joined text also fixes the order of the pairs, ascending by old number.
        for (const auto &[from, to] : FieldRenumbering(origins, stored).changes(used))
            pairs << QStringLiteral("%1>%2").arg(from).arg(to);
        QCOMPARE(pairs.join(QLatin1Char(' ')), changes);
    }

    void fetchReadsFormulasOfFormulaFieldsOnly()
    {
        Catalogue c;
        const qint32 id =
            c.addTest(QStringLiteral("Calc"), {QStringLiteral("A"), QStringLiteral("Sum=B1*2")});
        // Plants a formula on A, which was not added as a formula field, to show that the load
        // ignores it there. The group name is for the check of Groups below.
        c.exec(QStringLiteral("UPDATE TESTDET SET TESTDET_sFormula = 'B9', TESTDET_GroupName = 'G' "
                              "WHERE TESTDET_FieldName = 'A'"));
        clsTest t;
        QVERIFY(t.Fetch(id));
        QVERIFY(t.Fetch(id)); // a second load replaces, never appends
        QCOMPARE(t.Fields.size(), 2);
        QCOMPARE(t.Fields.at(0).formula, QString());
        QCOMPARE(t.Fields.at(1).formula, QStringLiteral("B1*2"));
        // Groups follow the order of the fields: A brings G, and Sum, which has no group, brings
        // the empty name.
        QCOMPARE(t.Groups, (QStringList{QStringLiteral("G"), QString()}));
    }

    void fetchHelpListsNamedPathologyFieldsByName()
    {
        Catalogue c;
        c.addTest(QStringLiteral("Sugar"), {QStringLiteral("Glucose"), QStringLiteral("Albumin")});
        // The lower-case albumin tests the ordering, and the field with no name must be left out
        // of the list.
        c.addTest(QStringLiteral("Urine"), {QStringLiteral("albumin"), QString()});
        const qint32 xray = c.addItem(QStringLiteral("Chest"), QStringLiteral("X"));
        // Named so that it would sort first if x-ray rows were not left out. The row id is set by
        // hand, well clear of the few that the added tests use.
        c.exec(
            QStringLiteral("INSERT INTO TESTDET (TESTDET_CurrentId, TESTDET_TestMasterID, TESTDET_FieldNo, "
                           "TESTDET_FieldName) VALUES (100, ?, 1, 'Aaa.doc')"),
            {xray});
        clsTest help;
        QVERIFY(help.FetchHelp());
        QStringList names;
        for (const clsField &f : std::as_const(help.Fields))
            names << f.FieldName;
        // The order ignores case: a plain character comparison would put albumin after Glucose.
        // Names differing only in case are both listed.
        QCOMPARE(names, (QStringList{QStringLiteral("Albumin"), QStringLiteral("albumin"),
                                     QStringLiteral("Glucose")}));
    }

    void deleteRemovesEveryRowThatNamesTheTest()
    {
        Catalogue c;
        const qint32 id = c.addTest(QStringLiteral("TSH"), {QStringLiteral("TSH")});
        // This test shares the profile, the label group and the rate list with the one being
        // deleted, so a delete that is not limited to one id would show.
        const qint32 keep = c.addTest(QStringLiteral("T3"), {QStringLiteral("T3")});
        const qint32 profile = c.addItem(QStringLiteral("Thyroid"), QStringLiteral("R"));
        c.exec(QStringLiteral("INSERT INTO PROFDET (ProfileId, Testid) VALUES (?, ?), (?, ?)"),
               {profile, id, profile, keep});
        c.exec(QStringLiteral("INSERT INTO LABELGROUP (grpId, grpName) VALUES (1, 'Serum')"));
        c.exec(QStringLiteral("INSERT INTO GROUPDET (grpId, testid) VALUES (1, ?), (1, ?)"), {id, keep});
        c.exec(
            QStringLiteral("INSERT INTO TEST_Format_DET (TEST_TestMasterID, TEST_FormatSrNo) VALUES (?, 1)"),
            {id});
        c.exec(QStringLiteral("INSERT INTO TESTVALIDATION (TESTMST_CurrentId, TotalVal) VALUES (?, '100')"),
               {id});
        c.exec(
            QStringLiteral("INSERT INTO RATELIST (Centerid, Testid, TestRate) VALUES (1, ?, 10), (1, ?, 20)"),
            {id, keep});
        c.exec(QStringLiteral("INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (?, 1)"), {id});
        QVERIFY(TestStore(c.db()).removeItem(id));
        // Every statement takes the same single id, and the SQL is the failure message, so a
        // failing check names the table that still has a row.
        for (const QString &sql :
             {QStringLiteral("SELECT COUNT(*) FROM TESTMST WHERE TESTMST_CurrentId = ?"),
              QStringLiteral("SELECT COUNT(*) FROM TESTDET WHERE TESTDET_TestMasterID = ?"),
              QStringLiteral("SELECT COUNT(*) FROM PROFDET WHERE Testid = ?"),
              QStringLiteral("SELECT COUNT(*) FROM GROUPDET WHERE testid = ?"),
              QStringLiteral("SELECT COUNT(*) FROM TEST_Format_DET WHERE TEST_TestMasterID = ?"),
              QStringLiteral("SELECT COUNT(*) FROM TESTVALIDATION WHERE TESTMST_CurrentId = ?"),
              QStringLiteral("SELECT COUNT(*) FROM RATELIST WHERE Testid = ?"),
              QStringLiteral("SELECT COUNT(*) FROM TESTREGISTER WHERE TESTMST_ID = ?")})
            QVERIFY2(c.scalar(sql, {id}).toInt() == 0, qPrintable(sql));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM PREDEFVAL")).toInt(), 0);
        // The other test keeps all its rows.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM PROFDET WHERE Testid = ?"), {keep}).toInt(),
                 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM GROUPDET WHERE testid = ?"), {keep}).toInt(),
                 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RATELIST WHERE Testid = ?"), {keep}).toInt(),
                 1);

        // A profile takes its members and rates with it; the member tests stay.
        c.exec(QStringLiteral("INSERT INTO RATELIST (Centerid, Testid, TestRate) VALUES (1, ?, 99)"),
               {profile});
        QVERIFY(ProfileStore(c.db()).remove(profile));
        // The deleted test's member row had already gone with it, so this checks that the
        // profile's last one, for the kept test, goes too.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM PROFDET")).toInt(), 0);
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM RATELIST WHERE Testid = ?"), {profile}).toInt(), 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST WHERE TESTMST_CurrentId = ?"), {keep})
                     .toInt(),
                 1);
    }

    void deleteIsRefusedWhileADocumentUsesTheItem()
    {
        Catalogue c;
        const qint32 id = c.addTest(QStringLiteral("ESR"), {QStringLiteral("ESR")});
        // The document is what makes the test count as used; the rate row alone does not stop a
        // delete, as the method above shows.
        c.addDocument(id, {QStringLiteral("12")});
        c.exec(QStringLiteral("INSERT INTO RATELIST (Centerid, Testid, TestRate) VALUES (1, ?, 10)"), {id});
        TestStore store(c.db());
        QCOMPARE(store.isUsed(id).value(), true);
        // The store checks for use itself, so callers need not ask isUsed first.
        const Result<> o = store.removeItem(id);
        QCOMPARE(o.message(), QStringLiteral("Cant delete,already used in Transactions"));
        // The field row and the rate row are both still there, so the refusal leaves no
        // half-deleted test.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTDET")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RATELIST")).toInt(), 1);
    }
};

ORVANE_TEST(TestTestStore)
#include "tst_teststore.moc"

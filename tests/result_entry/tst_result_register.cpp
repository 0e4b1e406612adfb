// The result register's field selection: ticks saved and read back, what OK says, and when the
// quick search saves.
#include "ResultFixture.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/ui/ScreenRegistry.h"
#include "result_entry/ui/ResultEntryScreens.h"
#include "result_entry/ui/frmResultRegister.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace orvane::test {

namespace {

// Seeds the starting state the slots rely on: three tests, of which Haemogram alone has a register
// row, for field 2. A screen that first shows Haemogram therefore starts with the single tick {2},
// and the expected lists further down are worked out from that.
struct RegisterFixture : ResultFixture
{
    RegisterFixture()
    {
        haemogram =
            addTest(QStringLiteral("Haemogram"),
                    {numberField(QStringLiteral("Haemoglobin")), numberField(QStringLiteral("Total WBC")),
                     numberField(QStringLiteral("Platelets")), numberField(QStringLiteral("ESR"))});
        lipid = addTest(QStringLiteral("Lipid Profile"),
                        {numberField(QStringLiteral("Cholesterol")), numberField(QStringLiteral("HDL"))});
        liver = addTest(QStringLiteral("Liver Function"), {numberField(QStringLiteral("Bilirubin"))});
        // Field numbers start at 1 in the order the fields are given, so this alias belongs to
        // Haemoglobin and turns up in grid row 0.
        exec(QStringLiteral("UPDATE TESTDET SET TESTDET_sAlias = 'Hb' WHERE TESTDET_TestMasterID = ? AND "
                            "TESTDET_FieldNo = 1"),
             {haemogram});
        exec(QStringLiteral("INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (?, 2)"),
             {haemogram});
    }
    // Reads the table directly rather than through the screen, so a check shows what was really
    // saved and not just what the grid displays. The rows come sorted by field number, so the
    // order in which they were inserted doesn't matter. A test without rows gives an empty list.
    QList<int> registerRows(qint32 testId) const
    {
        QList<int> rows;
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT TESTDET_Fieldno FROM TESTREGISTER WHERE TESTMST_ID = ? ORDER BY 1"));
        q.addBindValue(testId);
        q.exec();
        while (q.next())
            rows << q.value(0).toInt();
        return rows;
    }
    qint32 haemogram = 0;
    qint32 lipid = 0;
    qint32 liver = 0;
};

// Matches the whole text at any depth of the tree, so tests below the root are found too. Returns
// null when nothing matches, and the first hit when several do.
QTreeWidgetItem *node(frmResultRegister &screen, const QString &text)
{
    const QList<QTreeWidgetItem *> found =
        screen.tvwDocuments->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Gives field numbers, not row indexes, so the result compares directly with registerRows: a tick
// in row 1 of Haemogram is reported as 2.
QList<int> shownTicks(const frmResultRegister &screen)
{
    QList<int> ticks;
    for (int r = 0; r < screen.grdTests->rowCount(); ++r)
        if (screen.grdTests->item(r, frmResultRegister::TickColumn)->checkState() == Qt::Checked)
            ticks << screen.grdTests->item(r, frmResultRegister::FieldNoColumn)->text().toInt();
    return ticks;
}

// The row counts from 0 while field numbers count from 1, so ticking row 3 of Haemogram selects
// field 4.
void tick(frmResultRegister &screen, int row, bool on)
{
    screen.grdTests->item(row, frmResultRegister::TickColumn)
        ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// Each slot builds its own RegisterFixture before its screen, so the seeded tests are there when
// the tree is filled.
class ResultRegisterTest : public QObject
{
    Q_OBJECT
private slots:
    void treeListsPathologyTestsByName();
    void ticksRoundTrip();
    void okSays_data();
    void okSays();
    void rootNeitherSavesNorChangesTheGrid();
    void searchSavesOnlyChangedTicks();
    void searchShortensAnUnmatchedText();
    void menuOpensTheScreenModally();
};

void ResultRegisterTest::treeListsPathologyTestsByName()
{
    RegisterFixture f;
    // The type has to change before the screen is built, because the tree is read straight after
    // construction. Liver Function must then be missing from the names.
    f.exec(QStringLiteral("UPDATE TESTMST SET Type = 'X' WHERE TESTMST_CurrentId = ?"), {f.liver});
    frmResultRegister screen;
    QCOMPARE(screen.tvwDocuments->topLevelItemCount(), 1);
    QTreeWidgetItem *root = screen.tvwDocuments->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("List Of Tests"));
    QVERIFY(root->isExpanded());
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i)
        names << root->child(i)->text(0);
    QCOMPARE(names, (QStringList{QStringLiteral("Haemogram"), QStringLiteral("Lipid Profile")}));
    // Filling the tree chooses no test: the id stays 0 and the grid has no rows until a node is
    // clicked.
    QCOMPARE(screen.ltestid, 0);
    QCOMPARE(screen.grdTests->rowCount(), 0);
}

void ResultRegisterTest::ticksRoundTrip()
{
    RegisterFixture f;
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmResultRegister screen;
    screen.tvwDocuments_NodeClick(node(screen, QStringLiteral("Haemogram")));
    QCOMPARE(screen.ltestid, f.haemogram);
    QCOMPARE(screen.grdTests->rowCount(), 4);
    QCOMPARE(screen.grdTests->item(0, frmResultRegister::FieldNameColumn)->text(),
             QStringLiteral("Haemoglobin"));
    QCOMPARE(screen.grdTests->item(0, frmResultRegister::AliasColumn)->text(), QStringLiteral("Hb"));
    QCOMPARE(shownTicks(screen), QList<int>{2});

    // Choosing another test saves the ticks of the one shown, without a word.
    tick(screen, 0, true);
    // From the loaded {2}, adding fields 1 and 4 and removing 2 must store {1, 4}, so the save has
    // to delete rows as well as insert them.
    tick(screen, 1, false);
    tick(screen, 3, true);
    screen.tvwDocuments_NodeClick(node(screen, QStringLiteral("Lipid Profile")));
    QCOMPARE(f.registerRows(f.haemogram), (QList<int>{1, 4}));
    QCOMPARE(shownTicks(screen), QList<int>{});
    // Row 1 of Lipid Profile is HDL, field 2. The click back to Haemogram stores it, which the
    // check on the lipid rows confirms.
    tick(screen, 1, true);
    screen.tvwDocuments_NodeClick(node(screen, QStringLiteral("Haemogram")));
    QCOMPARE(shownTicks(screen), (QList<int>{1, 4}));
    QCOMPARE(f.registerRows(f.lipid), QList<int>{2});

    // Every tick removed leaves the test without rows.
    for (int r = 0; r < 4; ++r)
        tick(screen, r, false);
    // The expectation comes before the click because the message is raised while cmdOK_Click runs.
    messages.expect(QStringLiteral("Result Register Saved Successfully"));
    screen.cmdOK_Click();
    QCOMPARE(f.registerRows(f.haemogram), QList<int>{});
    QVERIFY(messages.verifyNoneUnexpected());
}

void ResultRegisterTest::okSays_data()
{
    QTest::addColumn<QString>("test"); // empty: none chosen
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("haemogramRows");
    // With no test chosen OK must write nothing, so the seeded row 2 is still there.
    QTest::newRow("no test shown") << QString() << QStringLiteral("No Test Selected") << QList<int>{2};
    // The slot ticks row 2, which is field 3, on top of the seeded field 2, giving {2, 3}.
    QTest::newRow("a test shown") << QStringLiteral("Haemogram")
                                  << QStringLiteral("Result Register Saved Successfully") << QList<int>{2, 3};
}

void ResultRegisterTest::okSays()
{
    QFETCH(QString, test);
    QFETCH(QString, message);
    QFETCH(QList<int>, haemogramRows);
    RegisterFixture f;
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmResultRegister screen;
    if (!test.isEmpty()) {
        screen.tvwDocuments_NodeClick(node(screen, test));
        tick(screen, 2, true);
    }
    messages.expect(message);
    screen.cmdOK_Click();
    QVERIFY(messages.verifyNoneUnexpected());
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
    QCOMPARE(f.registerRows(f.haemogram), haemogramRows);
    // OK keeps the screen and its test.
    QCOMPARE(screen.ltestid, test.isEmpty() ? 0 : f.haemogram);
}

void ResultRegisterTest::rootNeitherSavesNorChangesTheGrid()
{
    RegisterFixture f;
    frmResultRegister screen;
    screen.tvwDocuments_NodeClick(node(screen, QStringLiteral("Haemogram")));
    tick(screen, 0, true);
    // Clicking the root keeps the unsaved tick in the grid, which shows {1, 2}, while the table
    // still holds {2}.
    screen.tvwDocuments_NodeClick(screen.tvwDocuments->topLevelItem(0));
    QCOMPARE(screen.ltestid, f.haemogram);
    QCOMPARE(shownTicks(screen), (QList<int>{1, 2}));
    QCOMPARE(f.registerRows(f.haemogram), QList<int>{2});
}

void ResultRegisterTest::searchSavesOnlyChangedTicks()
{
    RegisterFixture f;
    frmResultRegister screen;
    QTest::keyClicks(screen.txtSearch, QStringLiteral("Hae"));
    QCOMPARE(screen.ltestid, f.haemogram);
    QCOMPARE(screen.tvwDocuments->currentItem()->text(0), QStringLiteral("Haemogram"));

    // Another workstation changes the register meanwhile; moving on without a change of ours
    // leaves its rows as they are.
    {
        // A second named connection to the same data file plays the other workstation. The inner
        // block ends the lives of the query and the database handle first, since Qt expects no
        // open users of a connection when removeDatabase is called.
        QVERIFY(openDataDatabase(QStringLiteral("other"), f.dataFile()).ok());
        QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"));
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (%1, 3)")
                           .arg(f.haemogram)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // Without clearing, the new letters would be added to "Hae".
    screen.txtSearch->clear();
    QTest::keyClicks(screen.txtSearch, QStringLiteral("Lip"));
    QCOMPARE(screen.ltestid, f.lipid);
    // The grid was loaded with {2} only, so writing it back would have dropped field 3.
    QCOMPARE(f.registerRows(f.haemogram), (QList<int>{2, 3}));

    // A tick of ours is saved on the way to the next test.
    tick(screen, 0, true);
    screen.txtSearch->clear(); // the empty text reaches the root, which saves nothing
    QCOMPARE(f.registerRows(f.lipid), QList<int>{});
    // Reaching Haemogram stores the pending lipid tick, row 0 being field 1, and reloads the grid,
    // which now includes the other workstation's field 3.
    QTest::keyClicks(screen.txtSearch, QStringLiteral("Haem"));
    QCOMPARE(screen.ltestid, f.haemogram);
    QCOMPARE(f.registerRows(f.lipid), QList<int>{1});
    QCOMPARE(shownTicks(screen), (QList<int>{2, 3}));
}

void ResultRegisterTest::searchShortensAnUnmatchedText()
{
    RegisterFixture f;
    frmResultRegister screen;
    // No test begins with "Lipz", so the last letter is taken off again and "Lip" keeps Lipid
    // Profile chosen.
    QTest::keyClicks(screen.txtSearch, QStringLiteral("Lipz"));
    QCOMPARE(screen.txtSearch->text(), QStringLiteral("Lip"));
    QCOMPARE(screen.ltestid, f.lipid);
    // "Li" is how "List Of Tests" begins: the root is chosen, which does nothing.
    screen.txtSearch->setText(QStringLiteral("LI"));
    QCOMPARE(screen.tvwDocuments->currentItem(), screen.tvwDocuments->topLevelItem(0));
    QCOMPARE(screen.ltestid, f.lipid);
    // Nothing begins with "q", so the text shrinks to empty, which leads to the root.
    screen.txtSearch->setText(QStringLiteral("qqq"));
    QCOMPARE(screen.txtSearch->text(), QString());
    QCOMPARE(screen.tvwDocuments->currentItem(), screen.tvwDocuments->topLevelItem(0));
}

void ResultRegisterTest::menuOpensTheScreenModally()
{
    RegisterFixture f;
    // Registration comes first, as both the show mode and openScreen look the screen up by its
    // name.
    registerScreens(resultEntryScreens());
    QCOMPARE(screenShowMode(QStringLiteral("frmResultRegister")), std::optional<ShowMode>(ShowMode::Modal));
    WindowDriver windows;
    // The handler is set up before openScreen because a modal screen holds the caller until it
    // closes. It returns 1 only for the right class with the right title.
    windows.expect(QStringLiteral("frmResultRegister"), [](QWidget *w) {
        auto *screen = qobject_cast<frmResultRegister *>(w);
        return screen && screen->windowTitle() == u"Result Register [Master]" ? 1 : 0;
    });
    openScreen(QStringLiteral("frmResultRegister"), nullptr);
    QVERIFY(windows.pending() == 0);
}

ORVANE_TEST(ResultRegisterTest)

} // namespace orvane::test

#include "tst_result_register.moc"

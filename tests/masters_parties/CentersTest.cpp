// Collection centres and outside laboratories through their list and edit screens.
#include "PartiesFixture.h"

#include "masters/ui/frmCollectionCenter.h"
#include "masters/ui/frmCollectionCenterList.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace orvane::test {

// Works the collection centre screens as a user would and checks both the grid and the tables
// behind it. The fixture's drive callback stands in for the user while an edit screen is open: it
// receives the window, fills it in, presses Done and returns the result. It must be set before the
// click that opens the screen. Message boxes are collected by the fixture, so a test can read
// which ones appeared and in what order.
class CentersTest : public QObject
{
    Q_OBJECT
private slots:
    void centreAddedAndEdited();
    void blankNameIsRefusedWithoutIcon();
    void deleteTakesTheCentresRateListAlong();
    void refusedCentreDeleteKeepsItsRateList();
};

void CentersTest::centreAddedAndEdited()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmCollectionCenterList list;
    // Returns -1 for any other window, and also when the outside-laboratory box is already ticked,
    // so this checks as well that a new centre starts unticked.
    f.drive = [](QWidget *w) {
        auto *c = qobject_cast<frmCollectionCenter *>(w);
        if (!c || c->chkOutLab->isChecked())
            return -1;
        c->txtCenterName->setText(QStringLiteral("Metro Labs"));
        c->txtCountry->setText(QStringLiteral("metro@example.org"));
        c->txtPercentage->setText(QStringLiteral("12.5"));
        c->chkOutLab->setChecked(true);
        c->cmdDone_Click();
        return c->result();
    };
    list.cmdAdd_Click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
    QCOMPARE(columnTexts(list.grdCollectionCenterList, 1), QStringList{QStringLiteral("Metro Labs")});
    // The address typed into txtCountry is stored in CENTER_Country, and the ticked box is stored
    // as status 1.
    QCOMPARE(f.value(QStringLiteral("SELECT CENTER_Country || '|' || Percentage || '|' || CENTER_Status FROM "
                                    "COLLECTIONCENTER"))
                 .toString(),
             QStringLiteral("metro@example.org|12.5|1"));

    QStringList shown;
    // Edit works on the selected row, so the selection has to be made first.
    list.selectRowBlock(0);
    f.drive = [&](QWidget *w) {
        auto *c = qobject_cast<frmCollectionCenter *>(w);
        // The values are noted before anything is changed, so they show what the screen loaded
        // from the row.
        shown << c->txtPercentage->text() << c->txtCountry->text()
              << (c->chkOutLab->isChecked() ? QStringLiteral("out") : QStringLiteral("centre"));
        // A cleared percentage is stored as 0 and the unticked box as status 0, which gives the
        // "|0|0" expected below.
        c->txtPercentage->clear();
        c->chkOutLab->setChecked(false);
        c->txtCenterName->setText(QStringLiteral("Metro Collection"));
        c->cmdDone_Click();
        return c->result();
    };
    list.cmdEdit_Click();
    QCOMPARE(shown, (QStringList{QStringLiteral("12.5"), QStringLiteral("metro@example.org"),
                                 QStringLiteral("out")}));
    QCOMPARE(f.rows(QStringLiteral("SELECT CENTER_Name, Percentage, CENTER_Status FROM COLLECTIONCENTER")),
             QStringList{QStringLiteral("Metro Collection|0|0")});
    QCOMPARE(columnTexts(list.grdCollectionCenterList, 1), QStringList{QStringLiteral("Metro Collection")});
}

void CentersTest::blankNameIsRefusedWithoutIcon()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmCollectionCenter c;
    // The form is used on its own here, without the list, so the test sets the mode itself.
    c.AddEditFlag = MasterEdit::AddMode;
    // The name is not empty: the blank in front of North is already enough for the refusal.
    c.txtCenterName->setText(QStringLiteral(" North"));
    c.cmdDone_Click();
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Center Name field can not be left blank.")});
    QCOMPARE(f.messages[0].icon, MessageIcon::None);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM COLLECTIONCENTER")), 0);
}

void CentersTest::deleteTakesTheCentresRateListAlong()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const qint32 a = f.addCenter(QStringLiteral("Andheri"));
    const qint32 b = f.addCenter(QStringLiteral("Borivali"));
    // Both centres have a rate for test 1, so a delete that went by test and not by centre would
    // be noticed.
    for (const auto &[center, test] : {std::pair{a, 1}, std::pair{a, 2}, std::pair{b, 1}})
        f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 100, 0)"), {center, test});
    frmCollectionCenterList list;
    list.selectRowBlock(0);
    list.cmdDelete_Click();
    // The question is the only message, so the delete itself raised no error.
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Do you want to delete this record ?")});
    QCOMPARE(columnTexts(list.grdCollectionCenterList, 1), QStringList{QStringLiteral("Borivali")});
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM RATELIST WHERE Centerid = ?"), {a}), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM RATELIST WHERE Centerid = ?"), {b}), 1);
}

void CentersTest::refusedCentreDeleteKeepsItsRateList()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const qint32 a = f.addCenter(QStringLiteral("Andheri"));
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, 1, 100, 0)"), {a});
    // The database refuses the centre row after its rate list went: both must stay.
    QCOMPARE(addRefusingTrigger(f.other(), QStringLiteral("keep_centres"), QStringLiteral("BEFORE DELETE"),
                                QStringLiteral("COLLECTIONCENTER"), QStringLiteral("centre is kept")),
             QString());
    frmCollectionCenterList list;
    list.selectRowBlock(0);
    list.cmdDelete_Click();
    // First comes the question and then the error, so the database's text is looked for in the
    // second message.
    QCOMPARE(f.messages.size(), 2);
    QVERIFY2(f.messages[1].text.contains(QLatin1String("centre is kept")), qPrintable(f.messages[1].text));
    // The grid must still show the centre, since its row was not deleted.
    QCOMPARE(list.grdCollectionCenterList->rowCount(), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM COLLECTIONCENTER")), 1);
    // The rate row is back although its delete had gone through, so both deletes must share one
    // transaction.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM RATELIST WHERE Centerid = ?"), {a}), 1);
}

ORVANE_TEST(CentersTest)

} // namespace orvane::test

#include "CentersTest.moc"

// The rate list: filled from the catalogue, overlaid, saved, deleted, copied and printed.
#include "PartiesFixture.h"

#include "masters/ui/frmCollectionCenterRateList.h"
#include "masters/ui/frmDoctor.h"
#include "masters/ui/frmDoctorList.h"
#include "masters/ui/frmRateList.h"
#include "masters/ui/frmSelectCenter.h"

#include "core/ui/frmViewer.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace orvane::test {

namespace {

using Screen = frmCollectionCenterRateList;

// A catalogue of every kind, an item of an unknown kind, and two centres and an outside laboratory.
struct Catalogue
{
    // The items are added in the order the grid shows them, by type letter H, P, P, Q, R, X and
    // then by name, so the tests can address rows by number: 0 Biopsy, 1 CBC, 2 ESR, 3 Odd item, 4
    // Lipid profile, 5 Chest PA. The expected texts built from rates(), which sorts by Testid,
    // also rely on the ids rising in this order.
    explicit Catalogue(PartiesFixture &f)
    {
        biopsy = f.addTest(QStringLiteral("Biopsy"), QStringLiteral("H"), 900);
        cbc = f.addTest(QStringLiteral("CBC"), QStringLiteral("P"), 200);
        // ESR has a null price, not a zero one: the grid shows it as a blank rate, and a save
        // writes it as 0.
        esr = f.addTest(QStringLiteral("ESR"), QStringLiteral("P"), QVariant());
        // Q is a letter the screen has no caption for; the item must still be listed, priced and
        // saved like the others.
        odd = f.addTest(QStringLiteral("Odd item"), QStringLiteral("Q"), 50);
        lipid = f.addTest(QStringLiteral("Lipid profile"), QStringLiteral("R"), 800);
        chest = f.addTest(QStringLiteral("Chest PA"), QStringLiteral("X"), 350);
        andheri = f.addCenter(QStringLiteral("Andheri"));
        borivali = f.addCenter(QStringLiteral("Borivali"));
        // The second argument marks an outside laboratory, which has to be offered beside the
        // ordinary centres.
        outside = f.addCenter(QStringLiteral("Central Ref Lab"), 1);
    }
    // The ids as addTest returned them; the tests bind the same values as Testid when they insert
    // into RATELIST.
    qint32 biopsy, cbc, esr, odd, lipid, chest;
    qint32 andheri, borivali, outside;
};

// Calls the click handler itself with the index of the named centre, so the grid is filled before
// this returns. The name must be one in the box: findText gives -1 for an unknown one.
void choose(Screen &s, const QString &center)
{
    s.cboCollectionCenter_Click(s.cboCollectionCenter->findText(center));
}

// Gives a centre's saved list as one line for comparing, read from the table and not from the
// screen. A CBC row with id 2, rate 150 and discount 10 reads "2:150/10", rows are parted by a
// blank, and a centre without rows gives an empty string.
QString rates(PartiesFixture &f, qint32 center)
{
    QStringList rows;
    QSqlQuery q(f.other());
    // The sort by Testid makes the result independent of the order in which rows were written.
    q.prepare(
        QStringLiteral("SELECT Testid, TestRate, Discount FROM RATELIST WHERE Centerid = ? ORDER BY Testid"));
    q.addBindValue(center);
    q.exec();
    // Reading as double drops trailing zeros, so 900.00 compares as "900" and 12.50 as "12.5"; a
    // null would read as 0.
    while (q.next())
        rows << QStringLiteral("%1:%2/%3")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toDouble())
                    .arg(q.value(2).toDouble());
    return rows.join(QLatin1Char(' '));
}

} // namespace

class RateListTest : public QObject
{
    Q_OBJECT
private slots:
    void centreWithoutRowsShowsTheCatalogue();
    void savedRowsOverlayTheCatalogue();
    void saveWritesEveryRowOrNone();
    void actionsWithoutACentre();
    void deleteAsksAndEmptiesTheScreen();
    void copyReplacesTheTargetsListOnly();
    void copyNotConfirmedOrWithoutTargetKeepsTheWindow();
    void failedCopyKeepsTheTargetsListAndSaysSo();
    void printFromTheRateListScreen();
    // Qt Test calls the _data slot first and then runs printedRows once for each row it added.
    void printedRows_data();
    void printedRows();
    void screensDrawWithTheirRows();
};

// A centre with no saved row gets the whole catalogue at catalogue prices, and the user is told
// so. Nothing is saved by the act of choosing.
void RateListTest::centreWithoutRowsShowsTheCatalogue()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    Screen s;
    QCOMPARE(s.cboCollectionCenter->count(), 3); // centres and outside laboratories alike
    // No centre is chosen when the screen opens, which is why the grid must start empty.
    QCOMPARE(s.cboCollectionCenter->currentIndex(), -1);
    QCOMPARE(s.grdTestList->rowCount(), 0);
    choose(s, QStringLiteral("Andheri"));
    QCOMPARE(f.texts(), QStringList{QStringLiteral(
                            "No ratelist found for this location, Filling data from testmaster")});
    QCOMPARE(f.messages[0].icon, MessageIcon::Information);
    // By type letter, then name; an unknown letter is listed with no caption.
    QCOMPARE(columnTexts(s.grdTestList, Screen::NameColumn),
             (QStringList{"Biopsy", "CBC", "ESR", "Odd item", "Lipid profile", "Chest PA"}));
    QCOMPARE(columnTexts(s.grdTestList, Screen::TypeColumn),
             (QStringList{"HistoPathology", "Pathalogy", "Pathalogy", "", "Profile", "X Ray"}));
    // The blank third rate is ESR, whose price is null; showing 0.00 there would pass it off as a
    // set price.
    QCOMPARE(columnTexts(s.grdTestList, Screen::RateColumn),
             (QStringList{"900.00", "200.00", "", "50.00", "800.00", "350.00"}));
    // The catalogue has no discount, so every row starts at 0.00, ESR included.
    QCOMPARE(columnTexts(s.grdTestList, Screen::FeeColumn), QStringList(6, QStringLiteral("0.00")));
    // The key column carries the test id, which ties a grid row to its catalogue item whatever the
    // row's position.
    QCOMPARE(s.grdTestList->item(0, Screen::KeyColumn)->text().toInt(), c.biopsy);
    // Names come from the catalogue and are read-only here; the rate is what the user edits.
    QVERIFY(!(s.grdTestList->item(0, Screen::NameColumn)->flags() & Qt::ItemIsEditable));
    QVERIFY(s.grdTestList->item(0, Screen::RateColumn)->flags() & Qt::ItemIsEditable);
}

// The grid is the catalogue with the centre's saved rows laid over it: a saved row replaces rate
// and discount of its own item, and the other items keep the catalogue price.
void RateListTest::savedRowsOverlayTheCatalogue()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 150, 10)"), {c.andheri, c.cbc});
    // This row belongs to the other centre. If the overlay ignored the centre, ESR would show
    // 999.00 under Andheri.
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 999, 5)"), {c.borivali, c.esr});
    Screen s;
    choose(s, QStringLiteral("Andheri"));
    // One saved row is enough for the centre to count as having a list, so the notice about
    // filling from the catalogue stays away.
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(columnTexts(s.grdTestList, Screen::RateColumn),
             (QStringList{"900.00", "150.00", "", "50.00", "800.00", "350.00"}));
    QCOMPARE(columnTexts(s.grdTestList, Screen::FeeColumn),
             (QStringList{"0.00", "10.00", "0.00", "0.00", "0.00", "0.00"}));
    // Another choice discards the grid and shows that centre's own rows.
    choose(s, QStringLiteral("Borivali"));
    // ESR now takes Borivali's 999.00 instead of the blank, while CBC is back at the catalogue's
    // 200.00: Andheri's 150.00 has not been carried over.
    QCOMPARE(s.grdTestList->item(2, Screen::RateColumn)->text(), QStringLiteral("999.00"));
    QCOMPARE(s.grdTestList->item(1, Screen::RateColumn)->text(), QStringLiteral("200.00"));
}

// Saves a mixed grid of edited, untouched and unreadable cells, then repeats the save with one row
// refused by the database. The first must store the whole grid, the second must change nothing.
void RateListTest::saveWritesEveryRowOrNone()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 150, 10)"), {c.andheri, c.cbc});
    Screen s;
    choose(s, QStringLiteral("Andheri"));
    s.grdTestList->item(1, Screen::RateColumn)->setText(QStringLiteral("175"));
    // A text with no number in it is saved as 0, so the stored discount of 10 becomes 0 and the
    // save still succeeds.
    s.grdTestList->item(1, Screen::FeeColumn)->setText(QStringLiteral("abc"));
    // Row 3 is the item of unknown kind; its edited discount must reach the table like any other.
    s.grdTestList->item(3, Screen::FeeColumn)->setText(QStringLiteral("12.5"));
    s.cmdSave_Click();
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Rate List Saved Successfully")});
    // One row per catalogue item, the existing one updated, not doubled.
    QCOMPARE(rates(f, c.andheri), QStringLiteral("%1:900/0 %2:175/0 %3:0/0 %4:50/12.5 %5:800/0 %6:350/0")
                                      .arg(c.biopsy)
                                      .arg(c.cbc)
                                      .arg(c.esr)
                                      .arg(c.odd)
                                      .arg(c.lipid)
                                      .arg(c.chest));

    // A row the database refuses halfway leaves the saved list as it was.
    const QString before = rates(f, c.andheri);
    // The trigger fires on update because the first save has already created a row for every item.
    // Chest PA is the last grid row, so the five rows before it have been handled when the refusal
    // comes, and their changes must be undone as well. An empty return value means that the
    // trigger was created.
    QCOMPARE(addRefusingTrigger(f.other(), QStringLiteral("refuse_chest"), QStringLiteral("BEFORE UPDATE"),
                                QStringLiteral("RATELIST"), QStringLiteral("chest refused"),
                                QStringLiteral("NEW.Testid = %1").arg(c.chest)),
             QString());
    // Every rate differs from the stored one, so a single row left over from the refused save
    // would show in the comparison.
    for (int r = 0; r < s.grdTestList->rowCount(); ++r)
        s.grdTestList->item(r, Screen::RateColumn)->setText(QStringLiteral("1"));
    // Drops the message of the first save, so that the count below is of the second save alone.
    f.messages.clear();
    s.cmdSave_Click();
    QCOMPARE(f.messages.size(), 1);
    // The user gets the database's own reason after the fixed opening words, so the refused row
    // can be traced.
    QVERIFY2(f.messages[0].text.startsWith(QLatin1String("The rate list was not saved: ")) &&
                 f.messages[0].text.contains(QLatin1String("chest refused")),
             qPrintable(f.messages[0].text));
    QCOMPARE(rates(f, c.andheri), before);
}

// Three handlers are called with no centre chosen and two messages come: one of the three does
// nothing without a word. The test fixes the number and the text, not which handler is silent.
void RateListTest::actionsWithoutACentre()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    Screen s;
    s.cmdSave_Click();
    s.cmdSaveAs_Click();
    s.cmdDelete_Click();
    QCOMPARE(f.texts(), QStringList(2, QStringLiteral("Please Select Collection Center")));
    QCOMPARE(f.messages[0].title, QStringLiteral("Orvane"));
    QCOMPARE(f.messages[0].icon, MessageIcon::Information);
    // Save As stops before its centre picker is opened.
    QVERIFY(f.modalShown.isEmpty());
}

// Presses Delete twice, first refusing and then agreeing, to show that nothing is touched before
// the user has agreed.
void RateListTest::deleteAsksAndEmptiesTheScreen()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 150, 10)"), {c.andheri, c.cbc});
    // Borivali has a row for the same test, so a delete that went by test instead of centre would
    // be noticed.
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 160, 10)"), {c.borivali, c.cbc});
    Screen s;
    choose(s, QStringLiteral("Andheri"));
    // The answers are taken in order, No for the first press and Yes for the second.
    f.answers = {QMessageBox::No, QMessageBox::Yes};
    s.cmdDelete_Click();
    QCOMPARE(f.texts(), QStringList{QStringLiteral(
                            "This action will delete Ratelist for Andheri\n Do you want to proceed ")});
    QCOMPARE(f.messages[0].icon, MessageIcon::Question);
    // After No the grid still has its six rows and both centres' rates are in the table.
    QCOMPARE(s.grdTestList->rowCount(), 6);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM RATELIST")), 2);
    s.cmdDelete_Click();
    // After Yes the grid is cleared and no centre stays chosen, so the screen cannot go on showing
    // a list that is gone.
    QCOMPARE(s.grdTestList->rowCount(), 0);
    QCOMPARE(s.cboCollectionCenter->currentIndex(), -1);
    QCOMPARE(rates(f, c.andheri), QString());
    QCOMPARE(rates(f, c.borivali), QStringLiteral("%1:160/10").arg(c.cbc));
}

// Copies Andheri's saved list to Borivali through the picker. The target's old list is replaced,
// not merged, and the source stays as it was.
void RateListTest::copyReplacesTheTargetsListOnly()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 150, 10), (?, ?, 60, 0)"),
           {c.andheri, c.cbc, c.andheri, c.esr});
    // Borivali starts with a Biopsy row that Andheri lacks and a CBC row that both have.
    // Afterwards Biopsy must be gone and CBC must read 150/10.
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 1000, 5), (?, ?, 300, 0)"),
           {c.borivali, c.biopsy, c.borivali, c.cbc});
    const QString source = rates(f, c.andheri);
    Screen s;
    choose(s, QStringLiteral("Andheri"));
    s.grdTestList->item(1, Screen::RateColumn)->setText(QStringLiteral("1.00")); // not saved: not copied
    QStringList offered;
    // Runs while the picker is open: it notes the names offered, picks Borivali and presses OK.
    // Any other window gets -1, and modalShown below would name it.
    f.drive = [&](QWidget *w) {
        auto *pick = qobject_cast<frmSelectCenter *>(w);
        if (!pick)
            return -1;
        for (int i = 0; i < pick->cboCollections->count(); ++i)
            offered << pick->cboCollections->itemText(i);
        pick->cboCollections->setCurrentIndex(pick->cboCollections->findText(QStringLiteral("Borivali")));
        pick->cmdOk_Click();
        return pick->result();
    };
    s.cmdSaveAs_Click();
    QCOMPARE(f.modalShown, QStringList{QStringLiteral("frmSelectCenter")});
    // The source centre is not offered as its own target; the outside laboratory is.
    QCOMPARE(offered, (QStringList{QStringLiteral("Borivali"), QStringLiteral("Central Ref Lab")}));
    // The warning comes before the copy and the success message after it.
    QCOMPARE(f.texts(),
             (QStringList{QStringLiteral("This action may overwrite existing rates for selected center"),
                          QStringLiteral("Collection Center Rate list saved successfully")}));
    // The result is the saved list, CBC at 150 with discount 10 and ESR at 60, and not the 1.00
    // typed into the grid.
    QCOMPARE(rates(f, c.borivali), QStringLiteral("%1:150/10 %2:60/0").arg(c.cbc).arg(c.esr));
    QCOMPARE(rates(f, c.andheri), source);
    // The screen stays on the source centre after the copy.
    QCOMPARE(s.cboCollectionCenter->currentText(), QStringLiteral("Andheri"));
}

// Presses OK twice inside one showing of the picker, once refusing the warning and once agreeing
// with no target chosen. Neither may close the window or touch a list.
void RateListTest::copyNotConfirmedOrWithoutTargetKeepsTheWindow()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 150, 10)"), {c.andheri, c.cbc});
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 300, 0)"), {c.borivali, c.cbc});
    frmSelectCenter pick;
    QList<int> results;
    // The window is the local pick itself, so the argument is not needed. The lambda runs inside
    // FillCollectionCenters, which is why the results are collected here and compared after that
    // call.
    f.drive = [&](QWidget *) {
        // A marker value: closing a dialog sets 1 for accepted or 0 for rejected, so a result
        // still at -1 shows that OK left the window open.
        pick.setResult(-1);
        // The first entry is Borivali, as the source is left out, so the rates compared at the end
        // are those a copy would have replaced.
        pick.cboCollections->setCurrentIndex(0);
        f.answer = QMessageBox::No;
        pick.cmdOk_Click(); // not confirmed
        results << pick.result();
        pick.cboCollections->setCurrentIndex(-1);
        f.answer = QMessageBox::Yes;
        pick.cmdOk_Click(); // confirmed, no target
        results << pick.result();
        // Cancel is what ends the window; its result goes back to the fixture as that of the modal
        // run.
        pick.cmdCancel_Click();
        return pick.result();
    };
    pick.FillCollectionCenters(c.andheri);
    QCOMPARE(results, (QList<int>{-1, -1}));
    // The warning is asked on both presses, so it comes before the check for a target, and the
    // press without a target adds no message of its own.
    QCOMPARE(f.texts(),
             QStringList(2, QStringLiteral("This action may overwrite existing rates for selected center")));
    QCOMPARE(rates(f, c.borivali), QStringLiteral("%1:300/0").arg(c.cbc));
}

// Makes the database refuse the copy's inserts and checks that the target keeps its old list,
// first by calling the copy directly and then through the window.
void RateListTest::failedCopyKeepsTheTargetsListAndSaysSo()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 150, 10)"), {c.andheri, c.cbc});
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 300, 0)"), {c.borivali, c.esr});
    // The trigger is created after Borivali's own row was inserted, as it refuses every later
    // insert for that centre. Other centres are not affected.
    QCOMPARE(addRefusingTrigger(f.other(), QStringLiteral("refuse_copy"), QStringLiteral("BEFORE INSERT"),
                                QStringLiteral("RATELIST"), QStringLiteral("copy refused"),
                                QStringLiteral("NEW.Centerid = %1").arg(c.borivali)),
             QString());
    // The static call needs no window and returns the failure as a Result instead of showing it.
    const Result<> copied = frmSelectCenter::SaveCollectionCenter(c.andheri, c.borivali);
    QVERIFY(!copied);
    QVERIFY2(copied.message().contains(QLatin1String("copy refused")), qPrintable(copied.message()));
    // The old ESR row is still there: clearing the target and inserting the copy stand or fall
    // together.
    QCOMPARE(rates(f, c.borivali), QStringLiteral("%1:300/0").arg(c.esr));

    // Through the window the failure is said, not passed over.
    Screen s;
    choose(s, QStringLiteral("Andheri"));
    f.drive = [](QWidget *w) {
        auto *pick = qobject_cast<frmSelectCenter *>(w);
        pick->cboCollections->setCurrentIndex(pick->cboCollections->findText(QStringLiteral("Borivali")));
        pick->cmdOk_Click();
        return pick->result();
    };
    s.cmdSaveAs_Click();
    // The first message is the overwrite warning and the second the failure. Choosing Andheri
    // added none, because it has a saved row.
    QCOMPARE(f.messages.size(), 2);
    QVERIFY2(f.messages[1].text.startsWith(QLatin1String("The rate list was not copied: ")),
             qPrintable(f.messages[1].text));
    QCOMPARE(rates(f, c.borivali), QStringLiteral("%1:300/0").arg(c.esr));
    // A list is never copied onto itself (which would empty it).
    QVERIFY(!frmSelectCenter::SaveCollectionCenter(c.andheri, c.andheri));
    // The trigger concerns Borivali alone, so the refusal to copy Andheri onto itself comes from
    // SaveCollectionCenter, and it comes before any row is removed.
    QCOMPARE(rates(f, c.andheri), QStringLiteral("%1:150/10").arg(c.cbc));
}

// Follows printing across two nested windows: the rate list screen opens frmRateList, and its
// Print opens the viewer while frmRateList is still running.
void RateListTest::printFromTheRateListScreen()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 1234.5, 10)"), {c.andheri, c.cbc});
    const QString pdf = f.file(QStringLiteral("ratelist.pdf"));
    // Called once for each window, the second call arriving inside cmdPrint_Click of the first.
    // The viewer's branch writes its report to a PDF and returns 1 only when the export succeeded.
    f.drive = [&](QWidget *w) {
        if (auto *report = qobject_cast<frmRateList *>(w)) {
            report->cboCollectionCenter->setCurrentIndex(
                report->cboCollectionCenter->findText(QStringLiteral("Andheri")));
            report->cmdPrint_Click();
            return 0;
        }
        if (auto *viewer = qobject_cast<frmViewer *>(w))
            return viewer->objRep && viewer->objRep->exportPdf(pdf).ok() ? 1 : 0;
        return -1;
    };
    Screen s;
    s.CmdPrint_Click();
    // The order of the names proves the nesting, frmRateList before frmViewer.
    QCOMPARE(f.modalShown, (QStringList{QStringLiteral("frmRateList"), QStringLiteral("frmViewer")}));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String("Testwise Rate list for :- Andheri")), qPrintable(text));
    // Printed rates have a thousands separator and two decimals: 1234.5 becomes 1,234.50.
    QVERIFY(text.contains(QLatin1String("1,234.50")));
    QVERIFY(text.contains(QLatin1String("Hillview Laboratory")));
    QVERIFY(!text.contains(QLatin1String("Biopsy"))); // not in the centre's list
}

// Each row gives the boxes to tick, the centre, the texts that must appear in that order, the
// texts that must not, and the heading. An empty heading stands for a run that finds nothing to
// print.
void RateListTest::printedRows_data()
{
    QTest::addColumn<QStringList>("ticked");  // object names of the ticked boxes
    QTest::addColumn<QString>("center");      // empty: the laboratory's own rates
    QTest::addColumn<QStringList>("printed"); // in this order
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("heading");
    // With no box ticked every kind is printed, the unknown one too. The paper is sorted by name
    // across the kinds, so Chest PA stands between CBC and ESR, unlike in the grid.
    QTest::newRow("everything at own rates")
        << QStringList() << "" << QStringList{"Biopsy", "CBC", "Chest PA", "ESR", "Lipid profile", "Odd item"}
        << QStringList{"for :-"} << "Testwise Rate list";
    // A ticked box limits the print to its kind; with no centre the rate is the catalogue's 800.
    QTest::newRow("profiles only") << QStringList{"ChkProfile"} << ""
                                   << QStringList{"Lipid profile", "800.00"} << QStringList{"CBC", "Biopsy"}
                                   << "Testwise Rate list";
    // Two boxes add up. The centre's own 150 and 400 are printed, not the catalogue's 200 and 350,
    // and ESR is left out although it is pathology, because Andheri has no row for it.
    QTest::newRow("pathology and X-ray at a centre")
        << QStringList{"chkPath", "chkXray"} << "Andheri"
        << QStringList{"CBC", "150.00", "Chest PA", "400.00"} << QStringList{"Biopsy", "ESR", "200.00"}
        << "Testwise Rate list for :- Andheri";
    // An outside laboratory prints like a centre: its 700 for Biopsy stands in place of the
    // catalogue's 900.
    QTest::newRow("outside laboratory")
        << QStringList() << "Central Ref Lab" << QStringList{"Biopsy", "700.00"} << QStringList{"CBC"}
        << "Testwise Rate list for :- Central Ref Lab";
    // Andheri has rates, but none of this kind, so the filter leaves nothing.
    QTest::newRow("centre without the kind")
        << QStringList{"chkSono"} << "Andheri" << QStringList() << QStringList() << "";
}

void RateListTest::printedRows()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, center);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    QFETCH(QString, heading);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    // Two rows for Andheri and one for the outside laboratory, at rates that differ from the
    // catalogue's, so the printed number tells which source was used.
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 150, 0), (?, ?, 400, 0), (?, ?, 700, 0)"),
           {c.andheri, c.cbc, c.andheri, c.chest, c.outside, c.biopsy});
    const QString pdf = f.file(QStringLiteral("printed.pdf"));
    f.drive = [&](QWidget *w) {
        auto *viewer = qobject_cast<frmViewer *>(w);
        return viewer && viewer->objRep && viewer->objRep->exportPdf(pdf).ok() ? 1 : 0;
    };
    frmRateList report;
    // The blank first entry is the choice of the laboratory's own rates, and index 0 below relies
    // on it.
    QCOMPARE(report.cboCollectionCenter->itemText(0), QString());
    // The boxes are found by object name, so a name in the data must match the form's exactly.
    for (const QString &box : ticked)
        report.findChild<QCheckBox *>(box)->setChecked(true);
    report.cboCollectionCenter->setCurrentIndex(
        center.isEmpty() ? 0 : report.cboCollectionCenter->findText(center));
    report.cmdPrint_Click();
    // With nothing to print the user gets a notice, and neither a viewer nor a file appears.
    if (heading.isEmpty()) {
        QCOMPARE(f.texts(), QStringList{QStringLiteral("No records found")});
        QCOMPARE(f.messages[0].icon, MessageIcon::Information);
        QVERIFY(f.modalShown.isEmpty());
        QVERIFY(!QFileInfo::exists(pdf));
        return;
    }
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(heading), qPrintable(text));
    // Each search starts one past the previous hit, so the texts must follow one another on the
    // paper. Starting at -1 lets the first match at position 0 count, and a text that is not found
    // also gives -1 and fails the check.
    qsizetype last = -1;
    for (const QString &item : printed) {
        const qsizetype at = text.indexOf(item, last + 1);
        QVERIFY2(at > last, qPrintable(item + QStringLiteral(" missing or out of order in\n") + text));
        last = at;
    }
    for (const QString &item : absent)
        QVERIFY2(!text.contains(item), qPrintable(item + QStringLiteral(" printed in\n") + text));
}

// Opens three screens filled with rows and draws each into a picture, which shows that they can be
// painted with real content.
void RateListTest::screensDrawWithTheirRows()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    Catalogue c(f);
    f.exec(QStringLiteral("INSERT INTO RATELIST VALUES (?, ?, 150, 10)"), {c.andheri, c.cbc});
    for (const char *name : {"Apte", "Bhat", "Kulkarni", "Mehta"})
        f.addDoctor(QLatin1String(name));
    f.exec(QStringLiteral("UPDATE DOCTOR SET DOCTOR_Qualification = 'MD', DOCTOR_Commission = 10, "
                          "DOCTOR_xCommission = 5 WHERE DOCTOR_Name = 'Bhat'"));
    // The screens are made after the doctors and rates are in the database, so they open with rows
    // to draw.
    frmDoctorList list;
    frmDoctor doctor;
    QVERIFY(doctor.FetchDoctor(2));
    // This local hides the function rates() for the rest of the test.
    Screen rates;
    choose(rates, QStringLiteral("Andheri"));
    // Set ORVANE_SCREENSHOTS to a folder to keep the pictures.
    const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOTS");
    // The first pair spells out its type so that the list has one to deduce; the others follow it.
    for (const auto &[window, file] : {std::pair<QWidget *, const char *>{&list, "frmDoctorList.png"},
                                       {&doctor, "frmDoctor.png"},
                                       {&rates, "frmCollectionCenterRateList.png"}}) {
        // The window is shown before grabbing, so that it has its layout and size when it is
        // painted.
        window->show();
        const QPixmap picture = window->grab();
        QVERIFY(!picture.isNull() && picture.width() > 200);
        // Without the variable the pictures are checked and dropped; a set folder that cannot be
        // written fails the test.
        if (!folder.isEmpty())
            QVERIFY(picture.save(QDir(folder).filePath(QLatin1String(file))));
        window->hide();
    }
}

ORVANE_TEST(RateListTest)

} // namespace orvane::test

#include "RateListTest.moc"

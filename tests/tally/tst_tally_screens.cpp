// The export, settings and log screens through the message and modal seams: what Export and Master
// write and tell, Select All, Get Data's grid, the settings round trip and the log viewer.
#include "TallyCheck.h"
#include "TallyFixture.h"
#include "support/GridText.h"
#include "support/TabWalk.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/ui/AccessKeys.h"
#include "core/ui/Help.h"
#include "core/ui/frmSelect.h"
#include "exchange/TallySettingStore.h"
#include "exchange/ui/ExchangeScreens.h"
#include "exchange/ui/frmExportToTally.h"
#include "exchange/ui/frmT_TallyRep.h"
#include "exchange/ui/frmTallySetting.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace orvane::test {

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A failed check in here leaves only this helper: the test is marked as failed, but the caller
// goes on. The file is closed when f goes out of scope, so its bytes are on disk before a screen
// reads them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The export screen on July's X-ray bills.
void listJuly(frmExportToTally &screen)
{
    screen.dtpstartdate->setDate(QDate(2025, 7, 1));
    // The last day counts whole: the bill of 31 July at 18:20 must be in the list.
    screen.dtpenddate->setDate(QDate(2025, 7, 31));
    screen.cmdGetData_Click();
}

int ticked(const QTableWidget *grid)
{
    int n = 0;
    // The comparison gives 0 or 1, so the sum is the number of ticked rows.
    for (int r = 0; r < grid->rowCount(); ++r)
        n += grid->item(r, frmExportToTally::ColSelect)->checkState() == Qt::Checked;
    return n;
}

} // namespace

class TallyScreensTest : public QObject
{
    Q_OBJECT
private slots:
    void screensInTheTable();
    void openedEmpty();
    void getDataFillsTheGrid();
    void newListClearsTicks();
    void selectAll();
    void theKeyboardLeavesTheGrid();
    void exportWritesTheTickedBills();
    void exportWithNothingTicked();
    void exportWithEmptyGridDoesNothing();
    void exportWhereNoFileCanBeMade();
    void exportRefusesNamesOutsideTheCodePage();
    void exportWithoutSettings();
    void masterWithAnEmptyGrid();
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void settingsPickerCancelKeepsTheBox();
    void settingsSaveFailureKeepsTheValues();
    void logViewer();
    void logViewerWithoutLog();
};

void TallyScreensTest::screensInTheTable()
{
    QStringList names;
    // The mode is joined to the name, so one lookup checks both. The settings screen is expected
    // without the word, which fails if it becomes modal.
    for (const ScreenEntry &e : exchangeScreens().screens)
        names << QLatin1String(e.formName) +
                     (e.mode == ShowMode::Modal ? QStringLiteral(" modal") : QString());
    for (const QString &name : {QStringLiteral("frmExportToTally modal"),
                                QStringLiteral("frmT_TallyRep modal"), QStringLiteral("frmTallySetting")})
        QVERIFY2(names.contains(name), qPrintable(names.join(u',')));
}

void TallyScreensTest::openedEmpty()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmExportToTally screen;
    QCOMPARE(screen.windowTitle(), QStringLiteral("Transfer Bill Entry"));
    QVERIFY(screen.optXray->isChecked());
    QCOMPARE(screen.optXray->text(), QStringLiteral("X - Ray "));
    // Both dates start at today, which the fixture has set to 15 July 2025.
    QCOMPARE(screen.dtpstartdate->date(), QDate(2025, 7, 15));
    QCOMPARE(screen.dtpenddate->date(), QDate(2025, 7, 15));
    QCOMPARE(screen.grdBills->rowCount(), 0);
    QCOMPARE(screen.lblScreen->text(), QString(39, u'-'));
    QCOMPARE(screen.fraPrg->title(), QStringLiteral("Importing Bill Details From DB"));
    QCOMPARE(helpTopicOf(&screen), 1038);
    // Opening the screen without any saved settings must not bring up a message.
    QVERIFY(f.messages.shown.isEmpty());
}

void TallyScreensTest::getDataFillsTheGrid()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmExportToTally screen;
    listJuly(screen);
    const QTableWidget *grid = screen.grdBills;
    // Two bills carry number 2 on the same day and stay two rows, since their patients differ.
    QCOMPARE(columnTexts(grid, frmExportToTally::ColBillNo), (QStringList{"1", "2", "2", "5"}));
    QCOMPARE(columnTexts(grid, frmExportToTally::ColBillDate),
             (QStringList{"01-Jul-2025", "14-Jul-2025", "14-Jul-2025", "31-Jul-2025"}));
    // Within a day Anil Joshi comes before Ravi Kumar, although his line was inserted later, so
    // the order is not that of insertion.
    QCOMPARE(columnTexts(grid, frmExportToTally::ColPatientName),
             (QStringList{"Asha Rao", "Anil Joshi", "Ravi Kumar", "Kiran Patil"}));
    // The first amount is the sum of two lines, 300 + 150.25, while whole amounts appear without
    // decimals.
    QCOMPARE(columnTexts(grid, frmExportToTally::ColBillAmount),
             (QStringList{"450.25", "100", "500", "200"}));
    QCOMPARE(columnTexts(grid, frmExportToTally::ColTallyDate),
             (QStringList{"20250701", "20250714", "20250714", "20250731"}));
    // The key is kept in a hidden column, out of the user's sight, with the rest of the bill's
    // row.
    QCOMPARE(grid->item(0, frmExportToTally::ColBillDetId)->text(), TallyFixture::keyOf("Asha Rao", "X"));
    QVERIFY(grid->isColumnHidden(frmExportToTally::ColBillDetId));
    QCOMPARE(grid->horizontalHeaderItem(frmExportToTally::ColTallyDate)->text(),
             QStringLiteral("Tally Date"));
    QCOMPARE(ticked(grid), 0);

    // Each category reads its own letter; clicking an option, the chosen one too, empties the grid.
    screen.optXray->click();
    QCOMPARE(grid->rowCount(), 0);
    // Choosing another category only empties the grid; its bills appear after Get Data is pressed.
    screen.optPath->click();
    QCOMPARE(grid->rowCount(), 0);
    screen.cmdGetData_Click();
    // Two lines of one pathology bill, 150 + 100, make a single row.
    QCOMPARE(columnTexts(grid, frmExportToTally::ColBillAmount), QStringList{"250"});
    screen.optallinone->click();
    screen.cmdGetData_Click();
    QCOMPARE(columnTexts(grid, frmExportToTally::ColPatientName), QStringList{"Kiran Patil"});
    // A start after the end lists nothing.
    screen.dtpstartdate->setDate(QDate(2025, 8, 1));
    screen.cmdGetData_Click();
    QCOMPARE(grid->rowCount(), 0);
}

void TallyScreensTest::newListClearsTicks()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmExportToTally screen;
    listJuly(screen);
    screen.grdBills->item(3, frmExportToTally::ColSelect)->setCheckState(Qt::Checked);
    // A narrower period: row 1 is now another bill, which must not inherit the tick.
    screen.dtpstartdate->setDate(QDate(2025, 7, 14));
    screen.cmdGetData_Click();
    // From 14 July on the bills of Anil Joshi, Ravi Kumar and Kiran Patil remain. The ticked bill
    // is still among them but has moved up a row, and its tick is gone too.
    QCOMPARE(screen.grdBills->rowCount(), 3);
    QCOMPARE(ticked(screen.grdBills), 0);
}

void TallyScreensTest::selectAll()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmExportToTally screen;
    // No rows: nothing happens.
    screen.chkSelectAll->setChecked(true);
    QVERIFY(f.messages.shown.isEmpty());
    // The box is cleared before listing, because setting a box that is already checked changes
    // nothing and sends no signal.
    screen.chkSelectAll->setChecked(false);
    listJuly(screen);
    screen.chkSelectAll->setChecked(true);
    QCOMPARE(ticked(screen.grdBills), 4);
    screen.chkSelectAll->setChecked(false);
    QCOMPARE(ticked(screen.grdBills), 0);
    // Without a current row the rows stay as they were.
    screen.grdBills->item(2, frmExportToTally::ColSelect)->setCheckState(Qt::Checked);
    // Takes away the current row while the four bills and the one tick stay.
    screen.grdBills->setCurrentCell(-1, -1);
    screen.chkSelectAll->setChecked(true);
    // The whole list of texts is compared, so this also shows that ticking and clearing the box
    // before brought no message.
    QCOMPARE(f.messages.texts(), QStringList{"No Record Selected"});
    QCOMPARE(f.messages.shown.last().icon, MessageIcon::Information);
    QCOMPARE(f.messages.shown.last().title, QStringLiteral("Orvane"));
    QCOMPARE(ticked(screen.grdBills), 1);
}

// The bill grid is one Tab stop: Tab goes on to Select All and the buttons after it, and Alt+A
// ticks every bill.
void TallyScreensTest::theKeyboardLeavesTheGrid()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    installAccessKeyRule(qApp); // as the program has it
    frmExportToTally screen;
    screen.show();
    screen.activateWindow();
    // Focus moves and access keys need an active window, so the test waits until the window system
    // has made it one.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    listJuly(screen);
    QCOMPARE(screen.grdBills->rowCount(), 4);
    // The current cell lies in the middle of the grid, so a Tab that only moved between cells
    // would be noticed.
    screen.grdBills->setCurrentCell(1, 2);
    const QStringList round = tabWalk(screen.grdBills);
    QCOMPARE(round, (QStringList{"grdBills", "chkSelectAll", "cmdExport", "cmdMaster", "cmdExit", "optXray",
                                 "dtpstartdate", "dtpenddate", "cmdGetData"}));
    // The walk backwards starts at the grid and meets the last two stops of the round in reverse.
    QCOMPARE(tabWalk(screen.grdBills, false).mid(0, 3),
             (QStringList{"grdBills", "cmdGetData", "dtpenddate"}));
    // The current row is still the one set above, so neither walk moved through the grid's rows.
    QCOMPARE(screen.grdBills->currentRow(), 1);

    QCOMPARE(screen.chkSelectAll->text(), QStringLiteral("Select &All"));
    // The key goes to the grid, which has the focus in use, and must still reach the check box.
    // The check after it lets events run until the ticks appear.
    QTest::keyClick(screen.grdBills, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(ticked(screen.grdBills), 4);
    QVERIFY(f.messages.shown.isEmpty());
}

void TallyScreensTest::exportWritesTheTickedBills()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.saveSettings(f.tallyFolder(), f.xmlFolder());
    const QString target = QDir(f.xmlFolder()).filePath(QStringLiteral("Bills.xml"));
    // An older file is in place, so the export has to replace it and not merely create one.
    writeFile(target, "an older export");
    frmExportToTally screen;
    listJuly(screen);
    // The lower row is ticked first, so the order of ticking differs from the grid's and the
    // vouchers show which one counts.
    screen.grdBills->item(3, frmExportToTally::ColSelect)->setCheckState(Qt::Checked);
    screen.grdBills->item(1, frmExportToTally::ColSelect)->setCheckState(Qt::Checked);
    screen.cmdExport->click();
    QCOMPARE(f.messages.texts(), QStringList{target + QStringLiteral(" FILE CREATED")});
    QCOMPARE(f.messages.shown.last().title, QStringLiteral("Brantoft Softwares Data Integration"));
    QCOMPARE(f.messages.shown.last().icon, MessageIcon::Information);
    QVERIFY(screen.cmdExport->isEnabled());
    // The screen itself is never shown, so plain isVisible would be false; this asks whether the
    // frame would show along with its screen.
    QVERIFY(screen.fraPrg->isVisibleTo(&screen));
    // The label is left at the last bill written, the one in the bottom row.
    QCOMPARE(screen.lblScreen->text(), QStringLiteral("Kiran Patil"));
    // The bar ends at 4, the number of rows in the grid, though only two of them are ticked.
    QCOMPARE(screen.prgBar->value(), 4);

    const Result<QString> text = decodeWithIconv(fileBytes(target));
    QVERIFY2(text.ok(), qPrintable(text.message()));
    const XmlOutline outline = parseXml(text.value());
    QVERIFY2(outline.error.isEmpty(), qPrintable(outline.error));
    // In grid order, with the list's sums.
    QCOMPARE(outline.guids, (QStringList{"6178b2bd-1d64-4c89-9c2a-20250714-Receipt-Anil Joshi/" +
                                             TallyFixture::keyOf("Anil Joshi", "X") + "/2/100",
                                         "6178b2bd-1d64-4c89-9c2a-20250731-Receipt-Kiran Patil/" +
                                             TallyFixture::keyOf("Kiran Patil", "X") + "/5/200"}));
    // The narration carries the category's word and the date as the grid shows it, not the compact
    // form used in the voucher id.
    QCOMPARE(outline.narrations.last(),
             QStringLiteral("BEING CASH RECEIVED FOR X-RAY AGAINST BILL NO 5  BILL DATE 31-Jul-2025"));
    // The same bills exported again are the same vouchers.
    screen.cmdExport->click();
    const Result<QString> again = decodeWithIconv(fileBytes(target));
    QVERIFY2(again.ok(), qPrintable(again.message()));
    QCOMPARE(parseXml(again.value()).guids, outline.guids);
}

void TallyScreensTest::exportWithNothingTicked()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.saveSettings(f.tallyFolder(), f.xmlFolder());
    frmExportToTally screen;
    listJuly(screen);
    // With rows in the grid and no tick the export still writes a file, one without vouchers, and
    // reports it as created.
    screen.cmdExport_Click();
    const QString target = QDir(f.xmlFolder()).filePath(QStringLiteral("Bills.xml"));
    QCOMPARE(f.messages.texts(), QStringList{target + QStringLiteral(" FILE CREATED")});
    // This is the golden file for an empty list of bills, so the screen must add nothing of its
    // own.
    QFile golden(QStringLiteral(TALLY_GOLDEN "/bills_none.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(fileBytes(target), golden.readAll());
}

void TallyScreensTest::exportWithEmptyGridDoesNothing()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.saveSettings(f.tallyFolder(), f.xmlFolder());
    frmExportToTally screen;
    // No list was fetched, so the grid has no rows. Unlike a list without ticks, this makes no
    // file and tells nothing.
    screen.cmdExport_Click();
    QVERIFY(f.messages.shown.isEmpty());
    QVERIFY(QDir(f.xmlFolder()).isEmpty());
}

void TallyScreensTest::exportWhereNoFileCanBeMade()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // A folder under a regular file cannot be made by anyone, root included.
    const QString plain = QDir(f.folders()).filePath(QStringLiteral("plain.txt"));
    writeFile(plain, "not a folder");
    const QString folder = plain + QStringLiteral("/xml");
    f.saveSettings(f.tallyFolder(), folder);
    frmExportToTally screen;
    listJuly(screen);
    // Bills are ticked, so the only thing that can stop the export is the folder.
    screen.chkSelectAll->setChecked(true);
    screen.cmdExport->click();
    QCOMPARE(f.messages.shown.size(), 1);
    const QString text = f.messages.shown.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("FILE DOES NOT CREATED")), qPrintable(text));
    // The message names the folder from the settings, so the user can see what to correct.
    QVERIFY2(text.contains(folder), qPrintable(text));
    QCOMPARE(f.messages.shown.last().title, QStringLiteral("Brantoft Softwares Data Integration"));
    // Export can be tried again at once.
    QVERIFY(screen.cmdExport->isEnabled());
    // The regular file in the way is neither replaced nor emptied by the attempt.
    QCOMPARE(fileBytes(plain), QByteArray("not a folder"));
}

void TallyScreensTest::exportRefusesNamesOutsideTheCodePage()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The line is added before the screen lists July, so this bill is in the grid with the four
    // good ones.
    f.billLine(20, 9, QStringLiteral("2025-07-20 00:00:00"), QStringLiteral("\u0906\u0936\u093e Rao"),
               QStringLiteral("X"), 75);
    f.saveSettings(f.tallyFolder(), f.xmlFolder());
    const QString target = QDir(f.xmlFolder()).filePath(QStringLiteral("Bills.xml"));
    writeFile(target, "an older export");
    frmExportToTally screen;
    listJuly(screen);
    // Good bills are ticked as well, and still nothing is written: one name that does not fit
    // stops the whole export.
    screen.chkSelectAll->setChecked(true);
    screen.cmdExport->click();
    QCOMPARE(f.messages.shown.size(), 1);
    const QString text = f.messages.shown.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("FILE DOES NOT CREATED")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Bill No 9: \u0906\u0936\u093e Rao")), qPrintable(text));
    // Only the bill at fault is named, not those that would have fitted.
    QVERIFY(!text.contains(QStringLiteral("Asha")));
    QCOMPARE(fileBytes(target), QByteArray("an older export"));
    // The older export is the only file left, so the refused attempt leaves no partial or
    // temporary file beside it.
    QCOMPARE(QDir(f.xmlFolder()).entryList(QDir::Files), QStringList{"Bills.xml"});
}

void TallyScreensTest::exportWithoutSettings()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // With no folder set, a path joined carelessly could land in the root or in the current
    // directory; both are looked at below.
    const QString before = QDir::current().path();
    frmExportToTally screen;
    listJuly(screen);
    screen.chkSelectAll->setChecked(true);
    screen.cmdExport->click();
    screen.cmdMaster->click();
    QCOMPARE(f.messages.shown.size(), 2);
    // Export and Master each bring one message, and both point to the missing settings.
    for (const MessageRequest &m : f.messages.shown)
        QVERIFY2(m.text.contains(QStringLiteral("Set Tally Parameter")), qPrintable(m.text));
    // The early way out must also leave the button usable, or the user could not try again after
    // entering the settings.
    QVERIFY(screen.cmdExport->isEnabled());
    QVERIFY(!QFile::exists(QStringLiteral("/Bills.xml")) && !QFile::exists(QStringLiteral("/Master.Xml")));
    QVERIFY(!QFile::exists(QDir(before).filePath(QStringLiteral("Bills.xml"))));
}

void TallyScreensTest::masterWithAnEmptyGrid()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.saveSettings(f.tallyFolder(), f.xmlFolder());
    frmExportToTally screen;
    // Master needs no listed bills, unlike Export, which does nothing on an empty grid.
    screen.cmdMaster->click();
    const QString target = QDir(f.xmlFolder()).filePath(QStringLiteral("Master.Xml"));
    QCOMPARE(f.messages.texts(), QStringList{target + QStringLiteral(" FILE CREATED")});
    QFile golden(QStringLiteral(TALLY_GOLDEN "/Master.Xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(fileBytes(target), golden.readAll());
}

void TallyScreensTest::settingsRoundTrip_data()
{
    // Each row pairs the index of the version button with the text saved for it.
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("stored");
    QTest::newRow("option 0") << 0 << "Tally 7.2";
    QTest::newRow("option 1") << 1 << "Tally 9";
}

void TallyScreensTest::settingsRoundTrip()
{
    QFETCH(int, option);
    QFETCH(QString, stored);
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    {
        // The first screen is closed at the end of this block, so the one opened later has to fill
        // itself from what was saved.
        frmTallySetting screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("Tally Setting"));
        QCOMPARE(helpTopicOf(&screen), 1041);
        QVERIFY(screen.txtTallyPath->text().isEmpty());
        // With nothing saved no version is preselected; both buttons are off.
        QVERIFY(!screen.optTallyVersion[0]->isChecked() && !screen.optTallyVersion[1]->isChecked());
        screen.txtTallyPath->setText(f.tallyFolder());
        // The slash at the end is put there on purpose and must be stored as typed, to be dealt
        // with when paths are joined.
        screen.txtXML->setText(f.xmlFolder() + QLatin1Char('/'));
        screen.optTallyVersion[option]->setChecked(true);
        screen.CmdOK->click();
        QCOMPARE(f.messages.texts(), QStringList{"Record Save Successfly"});
        QCOMPARE(f.messages.shown.last().icon, MessageIcon::Information);
        QCOMPARE(f.messages.shown.last().title, QStringLiteral("Orvane"));
    }
    // One row is expected, its three columns joined by a bar, so a second row left by saving would
    // fail here.
    QCOMPARE(f.rows(QStringLiteral("SELECT TallyPath, XMLPath, TallyVersion FROM TALLYSETTING")),
             QStringList{f.tallyFolder() + u'|' + f.xmlFolder() + QStringLiteral("/|") + stored});
    // Saving updates the shared state at once, so other screens need no restart to see the new
    // folder.
    QCOMPARE(tallyState().gXmlPath, f.xmlFolder() + QLatin1Char('/'));
    QCOMPARE(tallyState().gTallyVersion, stored);
    frmTallySetting again;
    QCOMPARE(again.txtTallyPath->text(), f.tallyFolder());
    QVERIFY(again.optTallyVersion[option]->isChecked());
    // A folder ending in a slash joins without a doubled one.
    f.messages.clear();
    frmExportToTally screen;
    screen.cmdMaster_Click();
    QCOMPARE(f.messages.texts(), QStringList{QDir(f.xmlFolder()).filePath(QStringLiteral("Master.Xml")) +
                                             QStringLiteral(" FILE CREATED")});
}

void TallyScreensTest::settingsPickerCancelKeepsTheBox()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmTallySetting screen;
    screen.txtTallyPath->setText(QStringLiteral("/typed/by/hand"));
    // The answer is queued before the click, because the picker opens and closes inside the click.
    // The cast relies on the driver having matched the window by its name.
    f.windows.expect(QStringLiteral("frmSelect"), [](QWidget *w) {
        static_cast<frmSelect *>(w)->cmdCancel_Click();
        return int(QDialog::Rejected);
    });
    screen.Command1->click();
    // Cancel must not overwrite a path typed by hand with the picker's own folder.
    QCOMPARE(screen.txtTallyPath->text(), QStringLiteral("/typed/by/hand"));
    f.windows.expect(QStringLiteral("frmSelect"), [&](QWidget *w) {
        auto *picker = static_cast<frmSelect *>(w);
        // Even with DirectoryName emptied, OK must leave a path in the box, which the check after
        // the second click looks for.
        picker->DirectoryName.clear();
        picker->cmdOk_Click();
        // The value given back stands for the result of the modal run, so it passes on what
        // cmdOk_Click set.
        return picker->result();
    });
    screen.Command2->click();
    QVERIFY(!screen.txtXML->text().isEmpty());
    QVERIFY(f.windows.verifyNoneUnexpected());
}

void TallyScreensTest::settingsSaveFailureKeepsTheValues()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.saveSettings(QStringLiteral("/old/tally"), QStringLiteral("/old/xml"));
    frmTallySetting screen;
    // Opening the screen reads the saved row into the shared state, which gives the failed save
    // something to leave alone.
    QCOMPARE(tallyState().gXmlPath, QStringLiteral("/old/xml"));
    // Statements of the schema are run as they are: the server prepares none.
    QSqlQuery ddl(gDataConnection());
    // With the table renamed the save meets a real database error, and its text names the table
    // the message must mention.
    QVERIFY2(ddl.exec(QStringLiteral("ALTER TABLE TALLYSETTING RENAME TO TALLYSETTING_AWAY")),
             qPrintable(ddl.lastError().text()));
    screen.txtXML->setText(QStringLiteral("/new/xml"));
    screen.CmdOK->click();
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY2(f.messages.shown.last().text.contains(QStringLiteral("TALLYSETTING"), Qt::CaseInsensitive),
             qPrintable(f.messages.shown.last().text));
    // The shared state must change only after a successful save, while the box keeps the new text
    // so that the user need not type it again.
    QCOMPARE(tallyState().gXmlPath, QStringLiteral("/old/xml"));
    QCOMPARE(screen.txtXML->text(), QStringLiteral("/new/xml"));
    // The table gets its name back before it is read; the old row in it shows that the failed save
    // removed nothing.
    QVERIFY(ddl.exec(QStringLiteral("ALTER TABLE TALLYSETTING_AWAY RENAME TO TALLYSETTING")));
    QCOMPARE(f.rows(QStringLiteral("SELECT XMLPath FROM TALLYSETTING")), QStringList{"/old/xml"});
}

void TallyScreensTest::logViewer()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.saveSettings(f.tallyFolder(), f.xmlFolder());
    const QString log = QDir(f.tallyFolder()).filePath(QStringLiteral("tally.imp"));
    // The sample mixes what the viewer has to take apart: commas between fields, a blank before a
    // field, a quoted field with a comma inside, and Windows line ends.
    writeFile(log, "Import started,  \"15-Jul-2025, 10:31\"\r\nCreated: 2, Errors: 1\r\n");
    {
        frmT_TallyRep screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("Tally Generated Errors"));
        QCOMPARE(helpTopicOf(&screen), 1039);
        // Each field gets a line of its own. The quotes are dropped and the comma between them
        // does not split, so date and time stay together.
        QCOMPARE(screen.txtError->toPlainText(),
                 QStringLiteral("Import started\n15-Jul-2025, 10:31\nCreated: 2\nErrors: 1"));
        QVERIFY(f.messages.shown.isEmpty());
    }
    // Read afresh at each opening, the folder too.
    writeFile(log, "");
    // The temporary screen reads the log while it is being built and lives to the end of the
    // statement. An empty log is a valid one: the box is empty and no message appears.
    QVERIFY(frmT_TallyRep().txtError->toPlainText().isEmpty());
    QVERIFY(f.messages.shown.isEmpty());
    QVERIFY(QDir(f.folders()).mkpath(QStringLiteral("Other")));
    writeFile(QDir(f.folders()).filePath(QStringLiteral("Other/tally.imp")), "other");
    // The folder is changed in the table only, so the next screen has to read the settings again
    // and not rely on the earlier ones.
    f.saveSettings(QDir(f.folders()).filePath(QStringLiteral("Other")), f.xmlFolder());
    QCOMPARE(frmT_TallyRep().txtError->toPlainText(), QStringLiteral("other"));
}

void TallyScreensTest::logViewerWithoutLog()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    {
        frmT_TallyRep screen; // no settings at all
        QVERIFY(screen.txtError->toPlainText().isEmpty());
    }
    f.saveSettings(QStringLiteral("C:\\Tally.ERP9"), f.xmlFolder());
    frmT_TallyRep screen;
    QVERIFY(screen.txtError->toPlainText().isEmpty());
    // Each opening brings one message. Without settings there is no path to name; with a folder
    // set, the file looked for follows after an empty line.
    QCOMPARE(f.messages.texts(), (QStringList{"File not present or Tally path not selected",
                                              "File not present or Tally path not selected\n\n"
                                              "C:\\Tally.ERP9/tally.imp"}));
    QCOMPARE(f.messages.shown.last().icon, MessageIcon::Information);
    QCOMPARE(f.messages.shown.last().title, QStringLiteral("Orvane"));
}

} // namespace orvane::test

ORVANE_TEST(orvane::test::TallyScreensTest)

#include "tst_tally_screens.moc"

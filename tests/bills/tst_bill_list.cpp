// The bill list: its lines, the year's totals, quick search, ticked-bill matching in delete and
// print, who may delete, and the printed bills of several patients read back from the PDF.
#include "BillFixture.h"
#include "support/PdfText.h"
#include "support/TestRunner.h"

#include "billing/BillListStore.h"
#include "billing/ui/frmPatientBillLIst.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/frmViewer.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace orvane::test {

namespace {

// Drives the bill list screen and its store against fresh fixture data and checks what the user
// would see and what is left in the database. Most tests build a BillFixture, then the screen,
// which loads its lists and totals while being constructed, so data and login changes have to come
// before it. They then tick bills, press buttons and compare grids, messages, table rows or a
// printed PDF. Expected messages and windows are registered before the click that raises them. The
// expected figures follow from the fixture's bill lines, so a change there must be carried over
// here.
QStringList gridLines(const QTableWidget *grid)
{
    QStringList lines;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c :
             {frmPatientBillLIst::ColName, frmPatientBillLIst::ColBillNo, frmPatientBillLIst::ColBillDate,
              frmPatientBillLIst::ColAmount, frmPatientBillLIst::ColPaid, frmPatientBillLIst::ColBalance})
            cells << grid->item(r, c)->text();
        lines << cells.join(u'|');
    }
    return lines;
}

// Number and name are both needed, as bill 2 exists for Ravi and for Asha. If no row matches,
// nothing is ticked.
void tick(QTableWidget *grid, int billNo, const QString &name)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, frmPatientBillLIst::ColBillNo)->text().toInt() == billNo &&
            grid->item(r, frmPatientBillLIst::ColName)->text() == name)
            grid->item(r, frmPatientBillLIst::ColSelect)->setCheckState(Qt::Checked);
}

} // namespace

// Qt Test runs each private slot as a test, while a slot ending in _data only supplies the rows
// for the slot it is named after.
class BillListTest : public QObject
{
    Q_OBJECT
private slots:
    void financialYear_data();
    void financialYear();
    void totalText_data();
    void totalText();
    void yearTotalsPerCategory();
    void tabsListTheirBills_data();
    void tabsListTheirBills();
    void sortModes_data();
    void sortModes();
    void chequeAndCashlessStandOut();
    void headingDoubleClickSorts();
    void quickSearch_data();
    void quickSearch();
    void deleteMatchesTheTickedBillOnly();
    void deleteMessages_data();
    void deleteMessages();
    void ordinaryUserCannotDelete();
    void selectAllAndTabChange();
    void printedBillsCarryTheirOwnPatients();
    void printWithNothingTicked();
    void aMonthOfTickedBills();
};

// The year runs from 1 April to 31 March, so January to March belong to the year begun the April
// before: 1 January 2026 falls in 2025 to 2026.
void BillListTest::financialYear_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::newRow("31 March") << QDate(2025, 3, 31) << QDate(2024, 4, 1) << QDate(2025, 3, 31);
    QTest::newRow("1 April") << QDate(2025, 4, 1) << QDate(2025, 4, 1) << QDate(2026, 3, 31);
    QTest::newRow("1 January") << QDate(2026, 1, 1) << QDate(2025, 4, 1) << QDate(2026, 3, 31);
    QTest::newRow("31 December") << QDate(2025, 12, 31) << QDate(2025, 4, 1) << QDate(2026, 3, 31);
}

void BillListTest::financialYear()
{
    QFETCH(QDate, day);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    const auto year = BillListStore::financialYear(day);
    QCOMPARE(year.first, first);
    QCOMPARE(year.second, last);
}

void BillListTest::totalText_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0.0 << "0";
    QTest::newRow("one decimal") << 345.5 << "345.5";
    QTest::newRow("whole, no separator") << 1234567.0 << "1234567";
    // 0.125 is exact in binary, so this is a true tie and goes to the even digit, 0.12; plain
    // rounding up would give 0.13.
    QTest::newRow("half down to even") << 0.125 << "0.12";
    QTest::newRow("half up to even") << 0.135 << "0.14";
    // The sum is slightly more than 0.3 as a double; rounding to two places and dropping the
    // trailing zero hides that.
    QTest::newRow("float noise of a sum") << (0.1 + 0.2) << "0.3";
    QTest::newRow("below half") << 10.004 << "10";
}

void BillListTest::totalText()
{
    QFETCH(double, total);
    QFETCH(QString, text);
    QCOMPARE(BillListStore::totalText(total), text);
}

// Pathology adds up to 150 + 100 + 150 + 80 from July and 150 from April, which is 630. The 999 of
// 31 March 2025 and the 60 of July 2024 belong to earlier years.
void BillListTest::yearTotalsPerCategory()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    // The financial year of today, not the working period: April's bill counts, March's and last
    // year's do not; the all-in-one total is its own.
    QCOMPARE(screen.lblPathology->text(), QStringLiteral("630"));
    QCOMPARE(screen.lblXray->text(), QStringLiteral("300"));
    QCOMPARE(screen.lblSono->text(), QStringLiteral("800"));
    // Both all-in-one lines, glucose 150 and X-ray 300; they are not added to the pathology or
    // X-ray totals as well.
    QCOMPARE(screen.lblAll->text(), QStringLiteral("450"));
    QCOMPARE(screen.lblHisto->text(), QStringLiteral("1200"));
    // Bills made meanwhile do not change them; Refresh reloads only the pathology list.
    f.billLine(20, 5, QStringLiteral("2025-07-10 00:00:00"), BillFixture::Ravi, QStringLiteral("X"),
               QStringLiteral("CXR"), QStringLiteral("Chest X-Ray PA"), 300);
    f.billLine(21, 5, QStringLiteral("2025-07-10 00:00:00"), BillFixture::Ravi, QStringLiteral("P"),
               QStringLiteral("HB"), QStringLiteral("Haemoglobin"), 100);
    screen.cmdRefresh->click();
    QCOMPARE(screen.lblXray->text(), QStringLiteral("300"));
    // Three July bills and the new one. The X-ray bill added at the same time stays off its own
    // list, which remains at one row.
    QCOMPARE(screen.grdPatientList->rowCount(), 4);
    QCOMPARE(screen.grdPatientListX->rowCount(), 1);
}

void BillListTest::tabsListTheirBills_data()
{
    QTest::addColumn<int>("tab");
    // name | bill no. | bill date | amount | paid | balance, as the tab's grid shows them
    QTest::addColumn<QStringList>("lines");
    // Lines of one bill are merged into one row: Asha's 150 and 100 show as 250.00. The fixture
    // stores no paid amount, yet the bill shows as paid in full with balance 0.
    QTest::newRow("pathology") << 0
                               << QStringList{"Asha Rao|1|02-Jul-2025|250.00|250.00|0",
                                              "Ravi Kumar|2|03-Jul-2025|150.00|150.00|0",
                                              "Asha Rao|2|09-Jul-2025|80.00|80.00|0"};
    QTest::newRow("x-ray") << 1 << QStringList{"Asha Rao|1|02-Jul-2025|300.00|300.00|0"};
    QTest::newRow("sonography") << 2 << QStringList{"Ravi Kumar|1|04-Jul-2025|800.00|800.00|0"};
    QTest::newRow("all-in-one") << 3 << QStringList{"Asha Rao|1|05-Jul-2025|450.00|450.00|0"};
    QTest::newRow("histopathology") << 4 << QStringList{"Meera Shah|1|06-Jul-2025|1200.00|1200.00|0"};
}

void BillListTest::tabsListTheirBills()
{
    QFETCH(int, tab);
    QFETCH(QStringList, lines);
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    QCOMPARE(screen.lstCP1->count(), 5);
    QCOMPARE(gridLines(screen.gridOf(tab)), lines);
    // The patient id is still in the grid but out of the user's sight.
    QVERIFY(screen.gridOf(tab)->isColumnHidden(frmPatientBillLIst::ColPatientId));
    QCOMPARE(screen.gridOf(tab)->horizontalHeaderItem(frmPatientBillLIst::ColKey)->text(),
             QStringLiteral("PatientBillId"));
}

void BillListTest::sortModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("bills");
    // Bill 2 is both Ravi's (lab number 2) and Asha's (lab number 1): descending puts Ravi first.
    QTest::newRow("default: number, lab number descending")
        << 0 << QStringList{"Asha Rao|1", "Ravi Kumar|2", "Asha Rao|2"};
    QTest::newRow("any other mode is the default")
        << 7 << QStringList{"Asha Rao|1", "Ravi Kumar|2", "Asha Rao|2"};
    // Only names are compared in this mode, so the order between Asha's two bills is left open.
    QTest::newRow("patient name") << 3 << QStringList{"Asha Rao", "Asha Rao", "Ravi Kumar"};
}

void BillListTest::sortModes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, bills);
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Goes to the store directly, as mode 7 is a value to try on the query and not on the screen.
    ConnectionUse use(DataConnectionName);
    const auto lines = BillListStore(use.database())
                           .loadBills(QStringLiteral("P"), QDate(2025, 7, 1), QDate(2025, 7, 31), mode);
    QVERIFY(lines.ok());
    QStringList got;
    for (const BillListLine &l : lines.value())
        got << (mode == 3 ? l.patientName : l.patientName + u'|' + QString::number(l.billNo));
    QCOMPARE(got, bills);
}

void BillListTest::chequeAndCashlessStandOut()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    const QColor red(255, 0, 0);
    // Ravi paid his pathology bill by "CHEQUE", his sonography bill by "Cheque".
    QCOMPARE(screen.grdPatientList->item(1, frmPatientBillLIst::ColName)->background().color(), red);
    QVERIFY(screen.grdPatientList->item(0, frmPatientBillLIst::ColName)->background().color() != red);
    // The first line, and each second one after it, on the tooltip colour in every column.
    const QColor tip = screen.palette().color(QPalette::ToolTipBase);
    // The colour belongs to the whole row, so every one of the nine columns is checked, not just
    // the name.
    for (int c = 0; c < 9; ++c) {
        QCOMPARE(screen.grdPatientList->item(0, c)->background().color(), tip);
        QCOMPARE(screen.grdPatientList->item(1, c)->background().color(), red);
    }
    QCOMPARE(screen.grdPatientList->item(0, frmPatientBillLIst::ColAmount)->textAlignment(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(screen.grdPatientList->item(0, frmPatientBillLIst::ColSelect)->checkState(), Qt::Unchecked);
    // "Cheque" in mixed case is not highlighted; the comparison with "CHEQUE" depends on case.
    QVERIFY(screen.grdPatientListS->item(0, frmPatientBillLIst::ColName)->background().color() != red);
    // This is the first row of its grid, so red for a cashless bill wins over the tooltip colour
    // that the row would otherwise have.
    QCOMPARE(screen.grdPatientListA->item(0, frmPatientBillLIst::ColKey)->background().color(), red);
}

void BillListTest::headingDoubleClickSorts()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    auto names = [&] {
        QStringList n;
        for (int r = 0; r < screen.grdPatientList->rowCount(); ++r)
            n << screen.grdPatientList->item(r, frmPatientBillLIst::ColName)->text();
        return n;
    };
    QHeaderView *heading = screen.grdPatientList->horizontalHeader();
    // The signal is emitted directly, which spares the test from showing the screen and finding
    // the heading's position for a mouse event.
    emit heading->sectionDoubleClicked(frmPatientBillLIst::ColName);
    QCOMPARE(names(), (QStringList{"Asha Rao", "Asha Rao", "Ravi Kumar"}));
    emit heading->sectionDoubleClicked(frmPatientBillLIst::ColAmount); // the default order again
    // Bill 1 comes first, then the two bills numbered 2 with the higher lab number, Ravi's, ahead
    // of Asha's.
    QCOMPARE(names(), (QStringList{"Asha Rao", "Ravi Kumar", "Asha Rao"}));
}

void BillListTest::quickSearch_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("row");
    QTest::newRow("pathology, any case") << 0 << "rav"
                                         << "rav" << 1;
    // "As" finds Asha; no name starts with "Asx", so the x is dropped and the selection stays on
    // her row.
    QTest::newRow("pathology, refused tail") << 0 << "Asx"
                                             << "As" << 0;
    // "um" occurs inside Kumar, but names are matched from their start, so even the first letter
    // is refused and the box stays empty.
    QTest::newRow("middle of a name") << 0 << "umx"
                                      << "" << 0;
    QTest::newRow("histopathology") << 4 << "mee"
                                    << "mee" << 0;
}

void BillListTest::quickSearch()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, row);
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    screen.lstCP1->setCurrentIndex(tab);
    // The keys arrive one at a time, so each is accepted or refused against the text kept so far.
    // Setting the whole text at once would not test that.
    QTest::keyClicks(screen.searchOf(tab), typed);
    QCOMPARE(screen.searchOf(tab)->text(), kept);
    QCOMPARE(screen.gridOf(tab)->currentRow(), row);
    // Selecting ticks nothing.
    QVERIFY(screen.tickedBills(tab).isEmpty());
}

void BillListTest::deleteMatchesTheTickedBillOnly()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    tick(screen.grdPatientList, 1, QStringLiteral("Asha Rao"));
    tick(screen.grdPatientList, 2, QStringLiteral("Ravi Kumar"));
    f.messages.expect(QStringLiteral("Do you want to delete this record ?"), QMessageBox::Yes);
    screen.cmdDelete->click();
    // Asha's other bill with key 1 and number 2, her bill 1 of last year and her X-ray bill 1 stay.
    QCOMPARE(
        f.rows(QStringLiteral("SELECT Bill_Id FROM PATIENT_BILL_DETAILS WHERE Bill_Id IN (1,2,3,4,11,12) "
                              "ORDER BY Bill_Id")),
        (QStringList{"4", "11", "12"}));
    // The grid is loaded again after the delete, without a press of Refresh.
    QCOMPARE(gridLines(screen.grdPatientList), QStringList{"Asha Rao|2|09-Jul-2025|80.00|80.00|0"});
    QVERIFY(f.messages.verifyNoneUnexpected());
}

void BillListTest::deleteMessages_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // The text begins with a space here but not for the empty histopathology list. The comparison
    // is exact, so the space must stay.
    QTest::newRow("nothing ticked") << 0 << false << " No Record Selected"
                                    << "Orvane";
    QTest::newRow("empty histopathology list") << 4 << false << "No Record Selected"
                                               << "Orvane";
    QTest::newRow("answered No") << 4 << true << "Do you want to delete this record ?"
                                 << "Orvane";
}

void BillListTest::deleteMessages()
{
    QFETCH(int, tab);
    QFETCH(bool, ticked);
    QFETCH(QString, text);
    QFETCH(QString, title);
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Has to happen before the screen is built, as its lists are loaded then.
    if (tab == 4 && !ticked)
        f.exec(QStringLiteral("DELETE FROM PATIENT_BILL_DETAILS WHERE Bill_Category = 'H'"));
    frmPatientBillLIst screen;
    screen.lstCP1->setCurrentIndex(tab);
    if (ticked)
        screen.gridOf(tab)->item(0, frmPatientBillLIst::ColSelect)->setCheckState(Qt::Checked);
    // Answers any question with No, so the third row gets as far as the question and still deletes
    // nothing.
    f.messages.answer = QMessageBox::No;
    const QStringList before = f.rows(QStringLiteral("SELECT count(*) FROM PATIENT_BILL_DETAILS"));
    screen.cmdDelete->click();
    // Also proves that just one message came up, not a second one after the answer.
    QCOMPARE(f.messages.texts(), QStringList{text});
    QCOMPARE(f.messages.shown.first().title, title);
    QCOMPARE(f.rows(QStringLiteral("SELECT count(*) FROM PATIENT_BILL_DETAILS")), before);
}

void BillListTest::ordinaryUserCannotDelete()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Set before the screen is built, because the state of the delete button is checked straight
    // after construction.
    loginState().gIsAdmin = false;
    loginState().gUserName = QStringLiteral("clerk");
    frmPatientBillLIst screen;
    QVERIFY(!screen.cmdDelete->isEnabled());
    // The store refuses too, whoever calls it.
    ConnectionUse use(DataConnectionName);
    // The key, number and date belong to an existing bill, so the refusal cannot be mistaken for a
    // search that found nothing.
    const Result<int> removed =
        BillListStore(use.database())
            .deleteBills(QStringLiteral("P"),
                         {TickedBill{BillFixture::keyOf(BillFixture::Asha, QStringLiteral("P")), 1,
                                     QStringLiteral("2025-07-02 00:00:00")}},
                         false);
    QVERIFY(removed.isRefused());
    // Both lines of Asha's bill 1 are still there.
    QCOMPARE(f.rows(QStringLiteral("SELECT count(*) FROM PATIENT_BILL_DETAILS WHERE Bill_Id IN (1, 2)")),
             QStringList{"2"});
}

void BillListTest::selectAllAndTabChange()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    screen.chkSelectAll->click();
    QCOMPARE(screen.tickedBills(0).size(), 3);
    // A tab change unticks the box and the tab shown; the histopathology tab works like the others.
    screen.lstCP1->setCurrentIndex(4);
    QVERIFY(!screen.chkSelectAll->isChecked());
    screen.chkSelectAll->click();
    QCOMPARE(screen.tickedBills(4).size(), 1);
    // The tab that was left keeps its ticks; only the tab being entered is cleared. Going back to
    // tab 0 therefore empties it while tab 4 keeps its one.
    QCOMPARE(screen.tickedBills(0).size(), 3);
    screen.lstCP1->setCurrentIndex(0);
    QVERIFY(screen.tickedBills(0).isEmpty());
    QCOMPARE(screen.tickedBills(4).size(), 1);
    QVERIFY(f.messages.shown.isEmpty());
}

void BillListTest::printedBillsCarryTheirOwnPatients()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QTemporaryDir out;
    QString pdf = out.filePath(QStringLiteral("bills.pdf"));
    // Stays at -1 unless the viewer appears and its report exports, so the check after the click
    // covers both.
    int patientRows = -1;
    // The report is exported from inside the handler, while the viewer exists. The handler refers
    // to local variables, which must outlive the click.
    f.windows.expect(QStringLiteral("frmViewer"), [&](QWidget *w) {
        auto *viewer = qobject_cast<frmViewer *>(w);
        if (viewer && viewer->objRep && viewer->objRep->exportPdf(pdf).ok())
            patientRows = 1;
        return 0;
    });
    frmPatientBillLIst screen;
    tick(screen.grdPatientList, 1, QStringLiteral("Asha Rao"));
    tick(screen.grdPatientList, 2, QStringLiteral("Ravi Kumar"));
    screen.cmdPrint->click();
    // Checked first, so that a failed print shows its own message instead of just a missing
    // viewer.
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    QCOMPARE(patientRows, 1);
    // Kept for a person to look at when ORVANE_KEEP_PDF names a folder.
    if (const QString keep = qEnvironmentVariable("ORVANE_KEEP_PDF"); !keep.isEmpty()) {
        // QFile::copy() does not overwrite, so a file kept from an earlier run has to go first.
        QFile::remove(QDir(keep).filePath(QStringLiteral("bills.pdf")));
        QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("bills.pdf")));
    }
    const QString text = pdfPlainText(pdf);
    // The most recent bill first, each under its own patient, number, address and total.
    const qsizetype ravi = text.indexOf(QStringLiteral("Ravi Kumar"));
    const qsizetype asha = text.indexOf(QStringLiteral("Asha Rao"));
    QVERIFY2(ravi >= 0 && asha > ravi, qPrintable(text));
    // The text is cut at the two names: Ravi's part ends where Asha first appears and hers runs to
    // the end. A detail printed under the wrong patient is then missing from its part.
    const QString raviPart = text.mid(ravi, asha - ravi);
    const QString ashaPart = text.mid(asha);
    for (const char *s :
         {"12 Lake Road", "1 Glucose Fasting GLU 150.00", "Net Amount 150.00", "Amount Paid 150.00"})
        QVERIFY2(raviPart.contains(QLatin1String(s)), qPrintable(s + QStringLiteral("\n---\n") + raviPart));
    // Item numbers start at 1 again in each bill, and 150 + 100 gives her 250.00.
    for (const char *s : {"7 Hill View", "1 Glucose Fasting GLU 150.00", "2 Haemoglobin HB 100.00",
                          "Net Amount 250.00", "Amount Paid 250.00", "Printed By : ADMIN"})
        QVERIFY2(ashaPart.contains(QLatin1String(s)), qPrintable(s + QStringLiteral("\n---\n") + ashaPart));
    QVERIFY(!raviPart.contains(QStringLiteral("7 Hill View")));
    // Each bill numbers its own pages.
    QVERIFY2(raviPart.contains(QStringLiteral("Page 1 of 1")) &&
                 ashaPart.contains(QStringLiteral("Page 1 of 1")),
             qPrintable(text));
    // With two bills of one page each, a page count running over the whole print would read "of
    // 2".
    QVERIFY2(!text.contains(QStringLiteral("of 2")), qPrintable(text));
    // Neither her bill 2 nor last year's bill 1.
    QVERIFY(!text.contains(QStringLiteral("Urine Routine")));
    QVERIFY(!text.contains(QStringLiteral("Erythrocyte")));
}

void BillListTest::printWithNothingTicked()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    screen.cmdPrint->click();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("No Records selected")});
    QCOMPARE(f.messages.shown.first().title, QStringLiteral("Orvane"));
    // The message takes the place of the viewer, which must not open empty.
    QVERIFY(f.windows.shown.isEmpty());
}

void BillListTest::aMonthOfTickedBills()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Far more bills than one chain of conditions may name.
    {
        ConnectionUse use(DataConnectionName);
        QSqlDatabase db = use.database();
        QVERIFY(db.transaction());
        // Line ids and bill numbers run from 101 to 1600, clear of the fixture's own, so each line
        // forms a bill of its own.
        for (int n = 1; n <= 1500; ++n)
            f.billLine(100 + n, 100 + n, QStringLiteral("2025-07-20 00:00:00"), BillFixture::Kiran,
                       QStringLiteral("P"), QStringLiteral("GLU"), QStringLiteral("Glucose Fasting"), 150);
        QVERIFY(db.commit());
    }
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    // The 1500 new bills and the three July bills of the fixture.
    QCOMPARE(screen.grdPatientList->rowCount(), 1503);
    screen.chkSelectAll->click();
    const QList<TickedBill> ticked = screen.tickedBills(0);
    QCOMPARE(ticked.size(), 1503);
    {
        ConnectionUse use(DataConnectionName);
        // Declared after the connection use, so the query is destroyed before the connection is
        // given back.
        QSqlQuery lines;
        QVERIFY(BillListStore(use.database()).readPrintLines(lines, QStringLiteral("P"), ticked).ok());
        int count = 0;
        while (lines.next())
            ++count;
        // One more than the bills, because Asha's bill 1 has two lines: 1502 + 2.
        QCOMPARE(count, 1504);
    }
    screen.LaVolpeButton1->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    // All ticked bills go into a single workbook.
    QCOMPARE(f.exports().size(), 1);
    f.messages.expect(QStringLiteral("Do you want to delete this record ?"), QMessageBox::Yes);
    screen.cmdDelete->click();
    QCOMPARE(screen.grdPatientList->rowCount(), 0);
    // What remains are the bills of April 2025, March 2025 and July 2024. Select all reaches just
    // what the list shows, not the whole category.
    QCOMPARE(f.rows(QStringLiteral("SELECT count(*) FROM PATIENT_BILL_DETAILS WHERE Bill_Category = 'P'")),
             QStringList{"3"}); // outside the working period
    QVERIFY(f.messages.verifyNoneUnexpected());
}

} // namespace orvane::test

ORVANE_TEST(orvane::test::BillListTest)
ORVANE_TEST_SETUP
{
    // The message tests compare window titles with this text, so the two have to change together.
    orvane::setProgramTitle(QStringLiteral("Orvane"));
}
#include "tst_bill_list.moc"

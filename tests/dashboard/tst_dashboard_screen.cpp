// The dashboard screen through the seams: what loading and OK show, the date check, the mode,
// the pending grid's sorting, the drill-down, the charts and a failing statement.
#include "DashboardFixture.h"

#include "core/Connections.h"
#include "core/ui/Help.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/frmMainform.h"
#include "reports/ui/FrmDashBoard.h"
#include "reports/ui/ReportScreens.h"

#include "support/GridText.h"
#include "support/MessageRecorder.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Null unless the chart holds exactly one series and that is a bar series, so callers check the
// result before they use it.
QBarSeries *barsOf(QChartView *view)
{
    const QList<QAbstractSeries *> series = view->chart()->series();
    return series.size() == 1 ? qobject_cast<QBarSeries *>(series.first()) : nullptr;
}

// More than one colour in a grab: something was drawn.
bool drawn(QWidget *w)
{
    // Compares every third pixel in both directions with the one at (0, 0). A line one pixel wide
    // may slip between the samples, and the widget must have a size, or there is no pixel to read.
    const QImage image = w->grab().toImage();
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// The whole text in its cell, on one line or wrapped onto the lines the row has.
bool shownWhole(const QTableWidget *grid, const QTableWidgetItem *item)
{
    const int width = grid->columnWidth(item->column()) - 6; // the cell's text margins
    // The height of 10000 leaves the width as the only limit. Wrapping breaks between words: a
    // word wider than the column makes the rectangle wider than asked, which is why the width is
    // tested along with the height.
    const QRect needed =
        QFontMetrics(item->font()).boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, item->text());
    return needed.width() <= width && needed.height() <= grid->rowHeight(item->row());
}

// Every column of the grid lies within what its viewport shows, with nothing to scroll to.
QString columnsOutside(const QTableWidget *grid)
{
    // Collects the headings of the offending columns, so that the result doubles as the failure
    // message and an empty string means that all fit. A column at 300 with a width of 120 needs a
    // viewport of at least 420.
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (!grid->isColumnHidden(c) &&
            grid->columnViewportPosition(c) + grid->columnWidth(c) > grid->viewport()->width())
            out << grid->horizontalHeaderItem(c)->text();
    // Positions depend on the scroll offset, so a grid scrolled to its right end could pass the
    // test above; a scroll range above 0 gives it away.
    if (grid->horizontalScrollBar()->maximum() > 0)
        out << QStringLiteral("(scrolls sideways)");
    return out.isEmpty() ? QString() : grid->objectName() + QStringLiteral(": ") + out.join(u',');
}

// A period press of OK on the fixture's window.
void showPeriod(FrmDashBoard &screen)
{
    // The mode comes first: in day mode OK would copy the end date into the start, and the figures
    // would cover 6 January alone, with two patients instead of four.
    screen.OptPeriodically->click();
    screen.dtStartDate->setDate(DashboardFixture::start());
    screen.dtEndDate->setDate(DashboardFixture::end());
    screen.cmdOK->click();
}

} // namespace

// Qt Test runs the private slots in the order they are declared and repeats a slot for each row of
// its _data twin. Each test proper builds its own laboratory first, then the recorder and the
// window driver, and the screen last, since the screen's constructor already computes from the
// database and shows frmProcess. Locals are destroyed in reverse order, so the screen goes before
// the laboratory it reads.
class DashboardScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void loadingComputesToday();
    void periodFigures();
    void futureDateIsRefused();
    void modeShowsAndHidesTheStart();
    void headingClicksSort();
    void drillDown();
    void drillDownSizes_data();
    void drillDownSizes();
    void longNamesAreReadable();
    void fitsTheMainWindowAt1366x768();
    void openedAgainShowsTheFiguresOfTheMoment();
    void enterOpensTheDetails_data();
    void enterOpensTheDetails();
    void charts();
    void droppedViewKeepsTheFigures();
};

void DashboardScreenTest::loadingComputesToday()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    registerScreens(reportScreens());
    QCOMPARE(screenShowMode(QStringLiteral("FrmDashBoard")), std::optional(ShowMode::Modeless));

    FrmDashBoard screen;
    QCOMPARE(screen.windowTitle(), QStringLiteral("Dash Board"));
    // Only the constructor has run; the screen was neither shown nor told to compute, yet
    // frmProcess came up once.
    QCOMPARE(windows.shown, QStringList{QStringLiteral("frmProcess")});
    QCOMPARE(helpTopicOf(&screen), 1042);
    QVERIFY(screen.OptDaywise->isChecked());
    // isHidden() asks for the widget's own flag. isVisible() would be false for every child here,
    // because the screen itself is not shown.
    QVERIFY(screen.dtStartDate->isHidden());
    QVERIFY(screen.LblstartDate->isHidden());
    QCOMPARE(screen.dtEndDate->date(), DashboardFixture::today());
    QCOMPARE(screen.dtStartDate->date(), DashboardFixture::today());
    // Nobody registered today; the dues of earlier patients stand.
    QCOMPARE(screen.LblTotalPatient->text(), QStringLiteral("0"));
    QCOMPARE(screen.LblTestCount->text(), QStringLiteral("0"));
    QCOMPARE(screen.LblTotalTestRate->text(), QStringLiteral("0"));
    QVERIFY(screen.LblExcessAmt->isHidden());
    QVERIFY(screen.LblNotRefundAmt->isHidden());
    // Gita Patil 600, After Window 150, Hari Menon 200, Jaya Roy 100 and Kamal Old 500 make 1550.
    // The period does not limit these dues, and the 100 that Indu Shah paid too much is not set
    // against them. Jaya's debt is the first row below, the one without a doctor.
    QCOMPARE(screen.LblPendingBalance->text(), QStringLiteral("1550"));
    QCOMPARE(gridRows(screen.FGridPend_Bal),
             (QStringList{"0||100", "1|Dr. Asha Rao|750", "2|Dr. Bimal Das|200", "3|Dr. Chitra Iyer|500",
                          "|Total|1550"}));
    QCOMPARE(screen.FGridCollectionCenter->rowCount(), 0);
    QCOMPARE(screen.FGridDoctorTest->rowCount(), 0);
    // The computation has given back its use of the data connection; a count above 0 would mean
    // that a use is still held.
    QCOMPARE(connectionUsers(QLatin1String(DataConnectionName)), 0);
}

void DashboardScreenTest::periodFigures()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    showPeriod(screen);
    QCOMPARE(windows.shown.size(), 2);

    // Counted are the four registered on 5 and 6 January: Gita Patil, Hari Menon, Indu Shah and
    // Jaya Roy.
    QCOMPARE(screen.LblTotalPatient->text(), QStringLiteral("4"));
    QCOMPARE(screen.LblTestCount->text(), QStringLiteral("9"));
    QCOMPARE(gridRows(screen.FgridTestCount),
             (QStringList{"Pathology|4|1|5", "X-Rays|1|0|1", "Sonography|1|0|1", "HistoPathology|1|1|2"}));
    // Traced through the laboratory: billed 1550 + 1400 + 3000 + 100 = 6050; received 1000 + 1400
    // - 200 + 3100 = 5300, without the payments a second before the window and at the midnight
    // after it. The balance of 900 is 600 + 200 + 100; Indu Shah's 100 too much stands apart as
    // not refunded, Hari Menon's 200 as refunded. Pathology is 250 + 900 + 300 + 100 = 1550, so
    // the profile's 600 is not in it.
    const QList<std::pair<QLabel *, QString>> amounts{
        {screen.LblTotalTestRate, "6050"},  {screen.LblTotalAmtRec, "5300"},
        {screen.LblEmergencyCharge, "100"}, {screen.LblTotalDiscount, "50"},
        {screen.LblTotalBalanceAmt, "900"}, {screen.LblNotRefundAmt, "100"},
        {screen.LblRefundAmt, "200"},       {screen.LblPendingBalance, "1550"},
        {screen.LblPathTestAmt, "1550"},    {screen.LblSonoAmt, "800"},
        {screen.LblXraysAmt, "400"},        {screen.lblHistoAmount, "2700"},
        {screen.LblTestCost, "950"},        {screen.LblDCAmtRec, "508.75"}};
    for (const auto &[label, text] : amounts)
        QCOMPARE(label->objectName() + u'=' + label->text(), label->objectName() + u'=' + text);
    QVERIFY(!screen.LblExcessAmt->isHidden());
    QVERIFY(!screen.LblNotRefundAmt->isHidden());

    // Here the discount is taken off and emergency charges are left out: Main Centre has 1550 +
    // 3000 - 50 = 4500, of which 1000 + 3100 = 4100 came in, so 400 remain.
    QCOMPARE(gridRows(screen.FGridCollectionCenter),
             (QStringList{"Main Centre|4500|4100|400", "North Centre|1500|1200|300", "Total|6000|5300|700"}));
    // Patients count for the patient's doctor, tests for the document's: Dr. Rao has one patient
    // but four tests, three of Gita Patil's and the scan of Hari Menon, whose 800 stays in the
    // amount of Dr. Das. Debts and overpayments of one doctor are netted: 200 - 100 leaves 100 for
    // Dr. Das. Dr. Rao's 500 is 1550 - 50 - 1000, without the emergency charge.
    QCOMPARE(gridRows(screen.FGridDoctorTest),
             (QStringList{"0||1|1|100|100", "1|Dr. Asha Rao|1|4|1550|500", "2|Dr. Bimal Das|2|6|4400|100",
                          "|Total|4|11|6050|700"}));
    // The total rows stand out: red bold text on the tool-tip colour, and they are current.
    for (QTableWidget *grid : {screen.FGridCollectionCenter, screen.FGridDoctorTest, screen.FGridPend_Bal}) {
        const int last = grid->rowCount() - 1;
        QCOMPARE(grid->currentRow(), last);
        for (int c = 0; c < grid->columnCount(); ++c) {
            QCOMPARE(grid->item(last, c)->foreground().color(), QColor(255, 0, 0));
            QVERIFY(grid->item(last, c)->font().bold());
            QCOMPARE(grid->item(last, c)->background().color(),
                     screen.palette().color(QPalette::ToolTipBase));
        }
    }
}

void DashboardScreenTest::futureDateIsRefused()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    showPeriod(screen);
    // Forgets the two frmProcess shown so far, so the empty list below proves that no computation
    // began.
    windows.clear();

    screen.dtEndDate->setDate(DashboardFixture::today().addDays(1));
    messages.expect(QStringLiteral(" Enter valid Date"));
    screen.cmdOK->click();
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].title, QStringLiteral("Orvane"));
    QCOMPARE(messages.shown[0].icon, MessageIcon::Information);
    QVERIFY(windows.shown.isEmpty());
    // The grids are emptied; the labels keep what they showed.
    QCOMPARE(screen.FGridCollectionCenter->rowCount(), 0);
    QCOMPARE(screen.FGridDoctorTest->rowCount(), 0);
    QCOMPARE(screen.FGridPend_Bal->rowCount(), 0);
    QCOMPARE(screen.LblTotalPatient->text(), QStringLiteral("4"));

    // A start in the future is refused as well.
    screen.dtEndDate->setDate(DashboardFixture::today());
    // Still in period mode, so the start counts: 13 January against a today of 10 January, while
    // the end is today and would pass by itself.
    screen.dtStartDate->setDate(DashboardFixture::today().addDays(3));
    messages.expect(QStringLiteral(" Enter valid Date"));
    screen.cmdOK->click();
    QCOMPARE(messages.shown.size(), 2);
}

void DashboardScreenTest::modeShowsAndHidesTheStart()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    screen.OptPeriodically->click();
    QVERIFY(!screen.dtStartDate->isHidden());
    QVERIFY(!screen.LblstartDate->isHidden());
    // Differs from the end date set below; if day mode kept it, OK would count the four patients
    // of both days instead of the two of 6 January.
    screen.dtStartDate->setDate(DashboardFixture::start());
    screen.OptDaywise->click();
    QVERIFY(screen.dtStartDate->isHidden());
    QVERIFY(screen.LblstartDate->isHidden());
    // Day mode takes the end date alone and puts it into the start.
    screen.dtEndDate->setDate(DashboardFixture::end());
    screen.cmdOK->click();
    QCOMPARE(screen.dtStartDate->date(), DashboardFixture::end());
    QCOMPARE(screen.LblTotalPatient->text(), QStringLiteral("2"));
}

void DashboardScreenTest::headingClicksSort()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    auto names = [&] {
        QStringList n;
        for (int r = 0; r + 1 < screen.FGridPend_Bal->rowCount(); ++r)
            n << screen.FGridPend_Bal->item(r, 1)->text();
        return n;
    };
    const QStringList ascending{"", "Dr. Asha Rao", "Dr. Bimal Das", "Dr. Chitra Iyer"};
    const QStringList descending{"Dr. Chitra Iyer", "Dr. Bimal Das", "Dr. Asha Rao", ""};
    QCOMPARE(names(), ascending);
    QHeaderView *heading = screen.FGridPend_Bal->horizontalHeader();
    // A point in the heading's viewport, five pixels into section 1 and half-way down; the
    // viewport receives the mouse events, as the heading is itself a scroll area.
    const QPoint doctorHeading(heading->sectionViewportPosition(1) + 5, heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, doctorHeading);
    QCOMPARE(names(), descending);
    QCOMPARE(gridRows(screen.FGridPend_Bal).last(), QStringLiteral("|Total|1550"));
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, doctorHeading);
    QCOMPARE(names(), ascending);
    // A click on a cell flips the direction the next heading click takes.
    screen.FGridPend_Bal_Click(2, 2);
    // Rows and columns count from 1 in these calls, with row 0 for the heading, so column 2 is the
    // widget's column 1. Each click adds one to HeaderClicks, and the doctor heading sorts
    // descending when the new count is odd, ascending when it is even. The two mouse clicks gave 1
    // and 2 and the cell click 3, so this one gives 4 and sorts ascending.
    screen.FGridPend_Bal_Click(0, 2);
    QCOMPARE(names(), ascending);
    // A click on another heading only counts.
    screen.FGridPend_Bal_Click(0, 3);
    // The count is 5 now, yet nothing was sorted; the doctor heading then gives 6, ascending, and
    // 7, descending.
    QCOMPARE(names(), ascending);
    screen.FGridPend_Bal_Click(0, 2);
    QCOMPARE(names(), ascending);
    screen.FGridPend_Bal_Click(0, 2);
    QCOMPARE(names(), descending);
    // A new computation starts ascending again, and the first heading click sorts descending.
    screen.cmdOK->click();
    QCOMPARE(names(), ascending);
    QCOMPARE(screen.HeaderClicks, 0);
    screen.FGridPend_Bal_Click(0, 2);
    QCOMPARE(names(), descending);
    // The count only wraps, keeping its parity.
    screen.HeaderClicks = 65535;
    // From 65535 the next count would be 65536, which is even, and so is the 0 it wraps to; the
    // next heading click therefore sorts the way it would have without the wrap.
    screen.FGridPend_Bal_Click(1, 1);
    QCOMPARE(screen.HeaderClicks, 0);
    QVERIFY(!screen.SortDescending);
}

void DashboardScreenTest::drillDown()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    showPeriod(screen);
    // Double clicks name rows from 1, with 0 for the heading and rowCount() for the total. Row 1
    // of both grids is the one without a doctor, hence 2 for Dr. Rao.
    QVERIFY(screen.FramePatientDetails->isHidden());

    // Dr. Rao in the pending grid: every patient of hers who owes.
    screen.FGridPend_Bal_DblClick(2);
    QVERIFY(!screen.FramePatientDetails->isHidden());
    // The last figure is the debt: 600 is 1550 + 100 - 50 - 1000. Before Window is her patient
    // too, but has paid the full 250 and is not listed.
    QCOMPARE(gridRows(screen.FGridPatientDetails),
             (QStringList{"2|Gita Patil|05-Jan-2026|102|600", "6|After Window|07-Jan-2026|106|150"}));
    QCOMPARE(screen.FGridPatientDetails->item(0, 1)->background(), QBrush());
    // The shade of the second row tells where the list came from: pink after the pending grid,
    // pale yellow after the doctor grid further down.
    QCOMPARE(screen.FGridPatientDetails->item(1, 1)->background().color(), QColor(255, 192, 255));

    // In the doctor grid only those registered between the dates the pickers hold now.
    screen.FGridDoctorTest_DblClick(2);
    QCOMPARE(gridRows(screen.FGridPatientDetails), (QStringList{"2|Gita Patil|05-Jan-2026|102|600"}));
    // Only the picker moves; OK is not pressed. The next double click reads the date itself, so
    // After Window of 7 January is listed although the doctor grid was filled for two days.
    screen.dtEndDate->setDate(QDate(2026, 1, 7));
    screen.FGridDoctorTest_DblClick(2);
    QCOMPARE(screen.FGridPatientDetails->rowCount(), 2);
    QCOMPARE(screen.FGridPatientDetails->item(1, 1)->background().color(), QColor(255, 255, 192));

    // The heading row leaves the panel as it is, with an empty list.
    screen.FGridPend_Bal_DblClick(0);
    QVERIFY(!screen.FramePatientDetails->isHidden());
    QCOMPARE(screen.FGridPatientDetails->rowCount(), 0);
    // A total row, the row without a doctor, a doctor whose patients owe nothing in the window.
    screen.FGridPend_Bal_DblClick(2);
    // Before each of these three cases a double click on row 2 opens the panel, so hidden means
    // closed by the row under test, not left over.
    screen.FGridPend_Bal_DblClick(screen.FGridPend_Bal->rowCount());
    QVERIFY(screen.FramePatientDetails->isHidden());
    screen.FGridPend_Bal_DblClick(2);
    screen.FGridDoctorTest_DblClick(1);
    QVERIFY(screen.FramePatientDetails->isHidden());
    screen.FGridPend_Bal_DblClick(2);
    screen.FGridDoctorTest_DblClick(screen.FGridDoctorTest->rowCount());
    QVERIFY(screen.FramePatientDetails->isHidden());

    screen.FGridPend_Bal_DblClick(2);
    screen.LvClose->click();
    QVERIFY(screen.FramePatientDetails->isHidden());
    // A new computation leaves an open panel open.
    screen.FGridPend_Bal_DblClick(2);
    screen.cmdOK->click();
    QVERIFY(!screen.FramePatientDetails->isHidden());
}

// A doctor's name with degrees and a centre's long name show whole however narrow the grid: on
// one line, or wrapped onto the lines their row takes; the tool tip holds the whole name.
void DashboardScreenTest::longNamesAreReadable()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString doctor = QStringLiteral("Dr Sunita Deshpande (MD Pathology, DNB)");
    const QString centre = QStringLiteral("Shivaji Nagar Collection Centre Annexe");
    // The names have to change before the screen is built, as its constructor fills the pending
    // grid with them.
    f.exec(QStringLiteral("UPDATE DOCTOR SET DOCTOR_Name = ? WHERE DOCTOR_id = ?"),
           {doctor, DashboardFixture::Asha});
    f.exec(QStringLiteral("UPDATE COLLECTIONCENTER SET CENTER_Name = ? WHERE CENTER_id = 1"), {centre});
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    screen.resize(1024, 700);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    showPeriod(screen);
    const struct
    {
        QTableWidget *grid;
        int column;
        QString name;
    } names[] = {{screen.FGridDoctorTest, 1, doctor},
                 {screen.FGridPend_Bal, 1, doctor},
                 {screen.FGridCollectionCenter, 0, centre}};
    for (const auto &n : names) {
        // The item holds the full name even where the cell cuts it in painting, so finding it says
        // nothing about its being readable; shownWhole() measures that.
        const QList<QTableWidgetItem *> found = n.grid->findItems(n.name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(n.grid->objectName()));
        QCOMPARE(found.first()->column(), n.column);
        QCOMPARE(found.first()->toolTip(), n.name);
        // Tried again for a while, because the name columns are fitted after the fill and not
        // within it.
        QTRY_VERIFY2(shownWhole(n.grid, found.first()), qPrintable(n.grid->objectName()));
    }
}

// In the main window on a 1366 x 768 screen the dashboard opens within the free area, with every
// column of every grid in sight, a 64-character doctor and a 61-character centre whole, and every
// day of a month's chart read whole.
void DashboardScreenTest::fitsTheMainWindowAt1366x768()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString doctor = QStringLiteral("Dr Venkatalakshmi Deshpande-Kulkarni (MD Path, DNB, FRCPath,PhD)");
    const QString centre = QStringLiteral("Shivaji Nagar Collection Centre Annexe, Nr. Jangli Maharaj Rd");
    QCOMPARE(doctor.size(), 64);
    QCOMPARE(centre.size(), 61);
    f.exec(QStringLiteral("UPDATE DOCTOR SET DOCTOR_Name = ? WHERE DOCTOR_id = ?"),
           {doctor, DashboardFixture::Asha});
    f.exec(QStringLiteral("UPDATE COLLECTIONCENTER SET CENTER_Name = ? WHERE CENTER_id = 1"), {centre});
    // More doctors, each with a patient who owes, than the grids have lines for.
    for (qint32 doctor = 10; doctor < 22; ++doctor) {
        // Twelve doctors with 250 each: the pending grid gets 17 rows, one without a doctor, three
        // of the laboratory's doctors, these twelve and the total.
        f.exec(QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (?, ?)"),
               {doctor, QStringLiteral("Dr. Referrer %1").arg(doctor)});
        f.addPatient(QStringLiteral("Patient %1").arg(doctor), DashboardFixture::start(), doctor, 2, 250, 0,
                     0, {{1, 250, true}}, {});
    }
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    frmMainform main;
    // The screen less the window manager's title bar.
    main.resize(1366, 768 - 24);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *screen = new FrmDashBoard;
    // The main window puts the screen into an MDI frame, which becomes its parent and so its
    // owner; that is why it is created with new and not deleted here.
    main.showInFrame(screen);
    auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    QVERIFY(frame);
    showPeriod(*screen);
    QTest::qWait(50); // the name columns fit once after a fill

    const QRect area = main.mdiArea()->viewport()->rect();
    QVERIFY2(area.contains(frame->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                              .arg(frame->x())
                                                              .arg(frame->y())
                                                              .arg(frame->width())
                                                              .arg(frame->height())
                                                              .arg(area.width())
                                                              .arg(area.height())));
    QVERIFY(frame->contentsRect().contains(screen->geometry()));
    for (QTableWidget *grid : {screen->FgridTestCount, screen->FGridCollectionCenter, screen->FGridDoctorTest,
                               screen->FGridPend_Bal}) {
        // A grid's own geometry is relative to its direct parent, which need not be the screen;
        // mapTo() turns its corner into the screen's coordinates.
        QVERIFY2(screen->rect().contains(QRect(grid->mapTo(screen, QPoint(0, 0)), grid->size())),
                 qPrintable(grid->objectName()));
        QTRY_VERIFY2(columnsOutside(grid).isEmpty(), qPrintable(columnsOutside(grid)));
    }
    // The totals in sight, their rows whole.
    for (QTableWidget *grid :
         {screen->FGridCollectionCenter, screen->FGridDoctorTest, screen->FGridPend_Bal}) {
        // With more rows than lines, the last one is in sight only if the grid has scrolled down
        // to it. contains() wants the cell inside as a whole and fails for a row cut at the edge.
        const QRect total = grid->visualRect(grid->model()->index(grid->rowCount() - 1, 0));
        QVERIFY2(grid->viewport()->rect().contains(total), qPrintable(grid->objectName()));
    }
    for (QLabel *amount : screen->findChildren<QLabel *>())
        if (amount->isVisible())
            QVERIFY2(screen->rect().contains(QRect(amount->mapTo(screen, QPoint(0, 0)), amount->size())),
                     qPrintable(amount->objectName() + u' ' + amount->text()));
    const struct
    {
        QTableWidget *grid;
        QString name;
    } names[] = {{screen->FGridDoctorTest, doctor},
                 {screen->FGridPend_Bal, doctor},
                 {screen->FGridCollectionCenter, centre}};
    for (const auto &n : names) {
        const QList<QTableWidgetItem *> found = n.grid->findItems(n.name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(n.grid->objectName()));
        QVERIFY2(shownWhole(n.grid, found.first()), qPrintable(n.grid->objectName()));
    }

    // A doctor's patients who owe, over the grids and inside the window.
    screen->FGridPend_Bal_DblClick(2);
    QVERIFY(!screen->FramePatientDetails->isHidden());
    QVERIFY2(screen->rect().contains(screen->FramePatientDetails->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(screen->FramePatientDetails->x())
                            .arg(screen->FramePatientDetails->y())
                            .arg(screen->FramePatientDetails->width())
                            .arg(screen->FramePatientDetails->height())));
    screen->LvClose->click();

    // A day of December: the patients chart has the month's 31 days, each label whole.
    screen->OptDaywise->click();
    // The patients chart runs from the first of the end date's month to that date, so the 31st
    // gives the longest axis a month can have.
    screen->dtEndDate->setDate(QDate(2025, 12, 31));
    screen->cmdOK->click();
    QTest::qWait(50);
    for (QChartView *chart : {screen->TestwiseGraph, screen->PatientwiseGraph}) {
        auto *axis = qobject_cast<QBarCategoryAxis *>(chart->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QVERIFY2(!axis->labelsTruncated(), qPrintable(chart->objectName()));
        QVERIFY(screen->rect().contains(QRect(chart->mapTo(screen, QPoint(0, 0)), chart->size())));
    }
    auto *days =
        qobject_cast<QBarCategoryAxis *>(screen->PatientwiseGraph->chart()->axes(Qt::Horizontal).value(0));
    QCOMPARE(days->count(), 31);
    // Drawn, each of them: a label that would run into its neighbour is left out of the picture.
    const QRectF plot = screen->PatientwiseGraph->chart()->plotArea();
    QStringList dayNames;
    for (const QString &day : days->categories())
        dayNames << day.trimmed();
    QStringList drawnDays;
    // The scene holds the other texts of the chart too, and a value axis can show the same numbers
    // as the days. Only texts that begin below the plot area, with one pixel of tolerance, and end
    // inside the view count as day labels. The cast is a dynamic_cast, as QGraphicsItem is no
    // QObject.
    for (QGraphicsItem *item : screen->PatientwiseGraph->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            text && text->isVisible() && text->sceneBoundingRect().top() >= plot.bottom() - 1 &&
            text->sceneBoundingRect().bottom() <= screen->PatientwiseGraph->height() &&
            dayNames.contains(text->toPlainText().trimmed()))
            drawnDays << text->toPlainText();
    QCOMPARE(drawnDays.size(), 31);
    // ORVANE_DASHBOARD_PNG=file keeps a picture of the main window for a person to look at.
    if (const QString keep = qEnvironmentVariable("ORVANE_DASHBOARD_PNG"); !keep.isEmpty())
        QVERIFY(main.grab().save(keep));
}

// Asked for again while open, the dashboard shows the figures of the moment, not those it was
// opened with.
void DashboardScreenTest::openedAgainShowsTheFiguresOfTheMoment()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    frmMainform main;
    main.show();
    auto *screen = new FrmDashBoard;
    main.showInFrame(screen);
    // Nobody is registered on 10 January yet; this 0 is the figure that the walk-in patient has to
    // change to 1.
    QCOMPARE(screen->LblTotalPatient->text(), QStringLiteral("0"));
    showPeriod(*screen);
    // Leaves period mode, other dates and other figures on the screen, so the checks after
    // reopening cannot pass on what was already there.
    QVERIFY(screen->LblTotalPatient->text() != QStringLiteral("0"));
    f.addPatient(QStringLiteral("Walk In"), DashboardFixture::today(), DashboardFixture::Asha, 1, 300, 0, 0,
                 {{1, 300}}, {});
    QVERIFY2(f.ok(), qPrintable(f.message()));

    // Finds the open screen by its class name; the single subwindow below shows that it was used
    // again rather than opened twice.
    QVERIFY(main.activateOpenScreen(QStringLiteral("FrmDashBoard")));
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    // Today's figures, as on opening: the patient registered since is counted.
    QVERIFY(screen->OptDaywise->isChecked());
    QCOMPARE(screen->dtEndDate->date(), DashboardFixture::today());
    QCOMPARE(screen->LblTotalPatient->text(), QStringLiteral("1"));
    QCOMPARE(screen->LblTotalTestRate->text(), QStringLiteral("300"));
}

void DashboardScreenTest::enterOpensTheDetails_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("details");
    // The pending grid lists all patients of Dr. Rao who owe. The doctor grid goes by the dates of
    // the pickers, 5 to 6 January, so After Window is missing from its row below.
    const QStringList both{"2|Gita Patil|05-Jan-2026|102|600", "6|After Window|07-Jan-2026|106|150"};
    QTest::newRow("pending, Return") << "FGridPend_Bal" << int(Qt::Key_Return) << 0 << both;
    // Qt reports the keypad's Enter as Key_Enter with KeypadModifier, a different key from
    // Key_Return, so a handler that knew one alone would fail a row.
    QTest::newRow("pending, keypad Enter")
        << "FGridPend_Bal" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << both;
    QTest::newRow("doctors, Return") << "FGridDoctorTest" << int(Qt::Key_Return) << 0
                                     << QStringList{"2|Gita Patil|05-Jan-2026|102|600"};
}

void DashboardScreenTest::enterOpensTheDetails()
{
    QFETCH(QString, grid);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, details);
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    showPeriod(screen);
    screen.show();
    screen.activateWindow();
    // Key handling and focusWidget() depend on the focus, which only an active window has.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto *doctors = screen.findChild<QTableWidget *>(grid);
    QVERIFY(doctors);

    // Dr. Rao's row, reached from the keyboard as a clerk would: the details as a double click shows them.
    doctors->setFocus();
    // Widget rows count from 0, so 1 is the row that the double click calls 2.
    doctors->setCurrentCell(1, 1);
    QTest::keyClick(doctors, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!screen.FramePatientDetails->isHidden());
    QCOMPARE(gridRows(screen.FGridPatientDetails), details);
    QCOMPARE(QApplication::focusWidget(), screen.FGridPatientDetails);
    // Tab reaches Close, and the focus goes back to the row it came from.
    QTest::keyClick(screen.FGridPatientDetails, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen.LvClose);
    QTest::keyClick(screen.LvClose, Qt::Key_Space);
    QTRY_VERIFY(screen.FramePatientDetails->isHidden());
    QCOMPARE(QApplication::focusWidget(), doctors);
    QCOMPARE(doctors->currentRow(), 1);

    // Enter on the total row is its double click too: nothing to show.
    doctors->setCurrentCell(doctors->rowCount() - 1, 1);
    QTest::keyClick(doctors, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(screen.FramePatientDetails->isHidden());
    QCOMPARE(QApplication::focusWidget(), doctors);
}

void DashboardScreenTest::drillDownSizes_data()
{
    QTest::addColumn<int>("patients");
    QTest::addColumn<int>("gridTwips");
    QTest::addColumn<int>("panelTwips");
    QTest::addColumn<int>("closeTwips");
    // The expected twips follow from the number of patients: the grid takes 900 + 200 for each, so
    // 1 gives 1100 and 12 give 3300; 13 would give 3500 but are capped at 3000, less than for 12.
    // The panel is 700 taller than the grid, and the top of Close lies at the grid's height plus
    // 300.
    QTest::newRow("one") << 1 << 1100 << 1800 << 1400;
    QTest::newRow("12: no cap") << 12 << 3300 << 4000 << 3600;
    QTest::newRow("13: capped, the grid scrolls") << 13 << 3000 << 3700 << 3300;
}

void DashboardScreenTest::drillDownSizes()
{
    QFETCH(int, patients);
    QFETCH(int, gridTwips);
    QFETCH(int, panelTwips);
    QFETCH(int, closeTwips);
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Dr. Kumar has no patient in the laboratory, so the ones who owe under him are exactly these,
    // with 100 each.
    for (int k = 0; k < patients; ++k)
        f.addPatient(QStringLiteral("Owing %1").arg(k), QDate(2025, 11, 2), DashboardFixture::Dev, 1, 100, 0,
                     0, {{2, 100}}, {});
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    screen.resize(1400, 900);
    const QStringList rows = gridRows(screen.FGridPend_Bal);
    // indexOf() counts from 0 and double clicks from 1, hence the + 1; a row not found gives -1 +
    // 1 = 0, which the check after it catches. With 12 patients the row sought ends in 1200.
    const int devRow = int(rows.indexOf(QStringLiteral("4|Dr. Dev Kumar|%1").arg(patients * 100))) + 1;
    QVERIFY2(devRow > 0, qPrintable(rows.join(u',')));
    screen.FGridPend_Bal_DblClick(devRow);
    QCOMPARE(screen.FGridPatientDetails->rowCount(), patients);
    QCOMPARE(screen.detailsGridTwips(), gridTwips);
    QCOMPARE(screen.detailsPanelTwips(), panelTwips);
    QCOMPARE(screen.closeTopTwips(), closeTwips);
    // A twip is 1/1440 inch. At 96 dpi 1100 twips are 73.3 pixels, rounded to 73, and 1800 are
    // 120.
    const double perTwip = screen.logicalDpiY() / 1440.0;
    QCOMPARE(screen.FramePatientDetails->height(), qRound(panelTwips * perTwip));
    QCOMPARE(screen.FGridPatientDetails->height(), qRound(gridTwips * perTwip));
    QCOMPARE(screen.LvClose->y(), qRound(closeTwips * perTwip));
}

void DashboardScreenTest::charts()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    screen.resize(1500, 950);
    screen.show();
    // A day of pathology only: the other series are there, without bars.
    screen.dtEndDate->setDate(QDate(2026, 1, 4));
    // Before Window is the sole patient of 4 January, with one blood count of 250, so no other
    // kind of test has a bar. The screen is still in day mode.
    screen.cmdOK->click();
    QBarSeries *tests = barsOf(screen.TestwiseGraph);
    QVERIFY(tests);
    QCOMPARE(tests->count(), 5);
    QCOMPARE(tests->barSets()[0]->count(), 1);
    QCOMPARE(tests->barSets()[0]->at(0), 250.0);
    QCOMPARE(tests->barSets()[2]->label(), QStringLiteral("Sonography"));
    QCOMPARE(tests->barSets()[2]->count(), 0);
    QCOMPARE(tests->barSets()[3]->at(0), 0.0); // emergency charges of 0 are a value

    showPeriod(screen);
    tests = barsOf(screen.TestwiseGraph);
    QVERIFY(tests);
    QStringList sets;
    // -1 marks a set without bars. Asking such a set for at(0) would give 0, the same as for a
    // real charge of 0.
    for (QBarSet *set : tests->barSets())
        sets << QStringLiteral("%1=%2").arg(set->label()).arg(set->count() ? set->at(0) : -1);
    QCOMPARE(sets, (QStringList{"Pathology=1550", "X-Rays=400", "Sonography=800", "Emergency=100",
                                "HistoPathology=2700"}));
    auto *period =
        qobject_cast<QBarCategoryAxis *>(screen.TestwiseGraph->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(period);
    QCOMPARE(period->categories(),
             QStringList{QStringLiteral("Collection: From 05-Jan-2026 To 06-Jan-2026")});

    QBarSeries *patients = barsOf(screen.PatientwiseGraph);
    QVERIFY(patients);
    QCOMPARE(patients->count(), 1);
    // One bar for each day from 1 to 6 January, not for the period alone; at(4) is the fifth day,
    // on which Gita Patil and Hari Menon registered.
    QCOMPARE(patients->barSets()[0]->count(), 6);
    QCOMPARE(patients->barSets()[0]->at(4), 2.0);
    auto *days =
        qobject_cast<QBarCategoryAxis *>(screen.PatientwiseGraph->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(days);
    QCOMPARE(days->categories().first(), QStringLiteral(" 1 "));
    QCOMPARE(days->categories().last(), QStringLiteral(" 6 "));
    QCOMPARE(screen.FrmPatientGraph->title(), QStringLiteral(" Patients for the month ofJanuary 2026"));

    QVERIFY(drawn(screen.TestwiseGraph));
    QVERIFY(drawn(screen.PatientwiseGraph));
    // ORVANE_DASHBOARD_PNG=file keeps a picture of the screen for a person to look at.
    if (const QString keep = qEnvironmentVariable("ORVANE_DASHBOARD_PNG"); !keep.isEmpty()) {
        screen.FGridPend_Bal_DblClick(2);
        QVERIFY(screen.grab().save(keep));
    }

    // The day mode's period text.
    screen.OptDaywise->click();
    screen.cmdOK->click();
    period = qobject_cast<QBarCategoryAxis *>(screen.TestwiseGraph->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(period);
    QCOMPARE(period->categories(), QStringList{QStringLiteral(" Collection: 06-Jan-2026")});
}

void DashboardScreenTest::droppedViewKeepsTheFigures()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Not strict and without expect(), unlike the other tests: of this message's text only the
    // name of the view is checked.
    MessageRecorder messages;
    WindowDriver windows(WindowDriver::closeWith(0));
    FrmDashBoard screen;
    showPeriod(screen);
    const QStringList centres = gridRows(screen.FGridCollectionCenter);
    windows.clear();
    // Dropped only now, because the figures that must survive come from a computation that still
    // had the view.
    QVERIFY(f.dropDailyRegister());

    screen.cmdOK->click();
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown[0].text.contains(QStringLiteral("QER_DAILYREGISTER"), Qt::CaseInsensitive),
             qPrintable(messages.shown[0].text));
    QCOMPARE(messages.shown[0].icon, MessageIcon::Critical);
    // One frmProcess: the computation began and failed on the way. What follows checks how it
    // ended: the connection given back, the old figures kept and OK enabled for another try.
    QCOMPARE(windows.shown, QStringList{QStringLiteral("frmProcess")});
    QCOMPARE(connectionUsers(QLatin1String(DataConnectionName)), 0);
    QCOMPARE(screen.LblTotalPatient->text(), QStringLiteral("4"));
    QCOMPARE(screen.LblDCAmtRec->text(), QStringLiteral("508.75"));
    QCOMPARE(gridRows(screen.FGridCollectionCenter), centres);
    QVERIFY(screen.cmdOK->isEnabled());
}

ORVANE_TEST(DashboardScreenTest)

#include "tst_dashboard_screen.moc"

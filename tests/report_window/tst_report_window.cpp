// The printing convention, the report window, the progress window and the employee list.
#include "ReportFixture.h"
#include "support/PdfText.h"
#include "support/PrintQueueLock.h"
#include "support/SeamGuard.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ReportPrintingRules.h"
#include "core/ui/ReportPrinting.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/ShellScreens.h"
#include "core/ui/frmPrintOuts.h"
#include "core/ui/frmProcess.h"
#include "core/ui/frmViewer.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ui/ReportPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace orvane;
using orvane::test::PrintQueueLock;
using orvane::test::ReportFixture;

namespace {

// A letterhead of table 2 over a list of table 1, as the registers have.
QString companyLayout(const QString &extraHeaderField = {})
{
    // The header is 12 high and the company name takes the upper 6, which leaves a second row from
    // y 6 for the extra field put in at %1. Without one, %1 becomes empty.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Company check" unit="mm">
  <page paper="9" top="10" bottom="10" left="10" right="10"/>
  <tables><table number="1" name="Employee"/><table number="2" name="Company"/></tables>
  <pageHeader height="12">
    <field x="0" y="0" w="190" h="6" table="2" column="COMPANY_Name"/>
    %1
  </pageHeader>
  <detail height="6"><field x="0" y="0" w="100" h="6" column="EMPLOYEE_Name"/></detail>
</report>)")
        .arg(extraHeaderField);
}

// Returns bare names sorted by name, not paths. Callers list the folder before and after printing
// and compare the two.
QStringList pdfFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Jobs the print system finished on one queue.
// The number of the queue's newest completed job: the history CUPS keeps is capped, a count of it
// stops growing on a busy print system.
int lastCompletedJob(const QString &queue)
{
    QProcess p;
    p.start(QStringLiteral("lpstat"),
            {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});
    // A program that cannot be started and one still running after ten seconds both end here with
    // -1, which no real job number can equal.
    if (!p.waitForFinished(10000))
        return -1;
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A queue without finished jobs gives 0, so its first job already counts as newer.
    int last = 0;
    // Matching the name with its dash keeps out queues whose names merely begin the same. For
    // queue "Bill" a line starting "Bill-17 " is cut after 5 characters and then at the first
    // space, leaving 17. Taking the maximum makes the order of the lines irrelevant.
    for (const QString &l : lines)
        if (l.startsWith(queue + QLatin1Char('-')))
            last = qMax(last, l.mid(queue.size() + 1).section(QLatin1Char(' '), 0, 0).toInt());
    return last;
}

} // namespace

// QTest runs these slots in the order they are declared. A slot ending in _data fills a table for
// the slot of the same name, which then runs once for each row. Tests that need companies or
// employees build their own ReportFixture, so they do not depend on rows or files of an earlier
// test.
class ReportWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before every test function and data row. It also clears a fixed time left
    // by a test that failed before reaching its own reset.
    void init() { Clock::set({}); }

    // Table 2 and the company row.
    void companyHeaderIsTheLoggedInCompanyWithoutLogInColumns();
    void companyHeaderReachesTheReportAndNoPasswordCanBePrinted();

    // Paper and margins.
    void marginsAreTwipsFromInches_data();
    void marginsAreTwipsFromInches();
    void pageSettingsByKind_data();
    void pageSettingsByKind();
    void paperCodeReachesThePdf_data();
    void paperCodeReachesThePdf();

    // Failures.
    void missingReportFileIsShownAndNothingOpens();
    void emptyRowsCanBeRefused();

    // The employee list and the report window.
    void employeeListShowsEveryEmployeeInNameOrder();
    void viewerPagesZoomsAndExits();
    void zoomBoxShowsTheZoomInEffect_data();
    void zoomBoxShowsTheZoomInEffect();

    // Printers by name on the real print system.
    void printerByName_data();
    void printerByName();
    void printedJobLandsOnTheNamedQueue();
    void withoutADefaultPrinterTheMessageNamesThePrinters();
    void printDialogStartsOnAPrinterNeverOnAFile_data();
    void printDialogStartsOnAPrinterNeverOnAFile();

    // The progress window and the print-outs window.
    void processStepsAndClosesOnTheEleventhTick();
    void processClosesByItselfWhenShown();
    void printOutsShowsTodayAndOnlyCancelCloses();
};

void ReportWindowTest::companyHeaderIsTheLoggedInCompanyWithoutLogInColumns()
{
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The query starts out unconnected; readCompanyHeader has to fill it with an executed
    // statement whose record and rows are read below.
    QSqlQuery q;
    const Result<> read = readCompanyHeader(q);
    QVERIFY2(read.ok(), qPrintable(read.message()));
    const QSqlRecord record = q.record();
    for (const char *secret : {"COMPANY_Username", "COMPANY_Password"})
        QVERIFY2(record.indexOf(QLatin1String(secret)) < 0, secret);
    // An ordinary company column has to be present. Otherwise an empty record would pass the check
    // above, as indexOf gives -1 for each name it lacks.
    QVERIFY(record.indexOf(QStringLiteral("COMPANY_Pathologist")) >= 0);
    QStringList names;
    while (q.next())
        names << q.value(QStringLiteral("COMPANY_Name")).toString();
    // Comparing the whole list also catches a second row, whether it is the other company or the
    // same one twice.
    QCOMPARE(names, QStringList{QLatin1String(ReportFixture::LoggedInCompany)});
}

void ReportWindowTest::companyHeaderReachesTheReportAndNoPasswordCanBePrinted()
{
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.addEmployees({QStringLiteral("Meera Iyer")});
    f.writeLayout(QStringLiteral("tstCompany.rpt"), companyLayout());
    const QString pdf = f.file(QStringLiteral("company.pdf"));
    {
        // The job lives in its own block, so it is destroyed before the PDF is read.
        ReportPrinting job(QStringLiteral("tstCompany.rpt"), ReportKind::Register);
        // Only table 1 is bound here, although the layout also names table 2. The company row
        // therefore has to come from ReportPrinting itself.
        job.bindQuery(1, QLatin1String(DataConnectionName), QStringLiteral("SELECT * FROM EMPLOYEE"));
        QVERIFY(job.exportPdf(pdf));
    }
    const QString text = test::pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String(ReportFixture::LoggedInCompany)), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String(ReportFixture::FirstCompany)));

    // A layout that asks for the password gets an error, not the secret.
    f.writeLayout(QStringLiteral("tstSecret.rpt"),
                  companyLayout(QStringLiteral(
                      R"(<field x="0" y="6" w="90" h="6" table="2" column="COMPANY_Password"/>)")));
    const QString secretPdf = f.file(QStringLiteral("secret.pdf"));
    {
        ReportPrinting job(QStringLiteral("tstSecret.rpt"), ReportKind::Register);
        job.bindQuery(1, QLatin1String(DataConnectionName), QStringLiteral("SELECT * FROM EMPLOYEE"));
        // The refusal must show up both as a false result and as exactly one message that names
        // the column.
        QVERIFY(!job.exportPdf(secretPdf));
    }
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].text.contains(QStringLiteral("COMPANY_Password")), qPrintable(f.messages[0].text));
    QCOMPARE(f.messages[0].icon, MessageIcon::None);
    // Either outcome is accepted for the file: it may be absent, or present without the password
    // that the fixture stored in both company rows.
    QVERIFY(!QFileInfo::exists(secretPdf) || !test::pdfText(secretPdf).contains(QStringLiteral("hunter22")));
}

void ReportWindowTest::marginsAreTwipsFromInches_data()
{
    QTest::addColumn<double>("inches");
    QTest::addColumn<int>("twips");
    // An inch has 1440 twips, so half an inch gives 0.5 * 1440 = 720 and one and a half give 2160.
    QTest::newRow("none") << 0.0 << 0;
    QTest::newRow("half inch") << 0.5 << 720;
    QTest::newRow("one and a half") << 1.5 << 2160;
    QTest::newRow("one inch") << 1.0 << 1440;
    // Both fractions are exact in binary, so the products are true ties. 0.015625 * 1440 = 22.5
    // goes down to the even 22, and 0.046875 * 1440 = 67.5 goes up to the even 68. Rounding halves
    // up would give 23 for the first, and cutting off would give 67 for the second.
    QTest::newRow("1/64 in is 22.5, half to even") << 0.015625 << 22;
    QTest::newRow("3/64 in is 67.5, half to even") << 0.046875 << 68;
    QTest::newRow("0.3 in, float noise") << 0.3 << 432;
    // A negative margin is held at 0 instead of becoming -1440.
    QTest::newRow("negative") << -1.0 << 0;
}

void ReportWindowTest::marginsAreTwipsFromInches()
{
    QFETCH(double, inches);
    QFETCH(int, twips);
    QCOMPARE(marginTwips(inches), twips);
}

void ReportWindowTest::pageSettingsByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("paper"); // -1: the layout's own
    QTest::addColumn<int>("top");   // -1: the layout's own
    QTest::addColumn<int>("bottom");
    QTest::newRow("result document") << int(ReportKind::ResultDocument) << 5 << 720 << 2160;
    // Registers take the same twips as result documents, not the inches as twips.
    QTest::newRow("register") << int(ReportKind::Register) << 5 << 720 << 2160;
    // This kind keeps the paper of its layout but still takes the company's margins; the next one
    // keeps both its paper and its margins.
    QTest::newRow("category bill") << int(ReportKind::OwnPaper) << -1 << 720 << 2160;
    QTest::newRow("invoice, labels") << int(ReportKind::OwnPage) << -1 << -1 << -1;
}

void ReportWindowTest::pageSettingsByKind()
{
    QFETCH(int, kind);
    QFETCH(int, paper);
    QFETCH(int, top);
    QFETCH(int, bottom);
    // A local state is enough because reportPageSettings takes it as an argument, so this test
    // needs neither a fixture nor the shared login state.
    LoginState s;
    s.gPaperSize = 5;
    s.gTopMargin = 0.5;
    s.gBottomMargin = 1.5;
    const ReportPageSettings p = reportPageSettings(ReportKind(kind), s);
    // A setting left to the layout is an empty optional. No row expects a real value of -1, so it
    // can stand for empty in the table.
    QCOMPARE(p.paperSize.value_or(-1), paper);
    QCOMPARE(p.topMargin.value_or(-1), top);
    QCOMPARE(p.bottomMargin.value_or(-1), bottom);
}

void ReportWindowTest::paperCodeReachesThePdf_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QSizeF>("points"); // the employee list is landscape; empty: refused
    QTest::newRow("0 keeps the layout's A4") << 0 << QSizeF(842, 595);
    // At 72 points an inch, Letter is 8.5 * 72 = 612 by 11 * 72 = 792, written here with the long
    // side as the width because the page lies on its side.
    QTest::newRow("1 Letter") << 1 << QSizeF(792, 612);
    QTest::newRow("5 Legal") << 5 << QSizeF(1008, 612);
    QTest::newRow("8 A3") << 8 << QSizeF(1191, 842);
    // 42 is the first number above the accepted range of 0 to 41. The default QSizeF is invalid
    // and counts as empty, which sends this row into the refusal branch of the test.
    QTest::newRow("42 is no paper") << 42 << QSizeF();
}

void ReportWindowTest::paperCodeReachesThePdf()
{
    QFETCH(int, code);
    QFETCH(QSizeF, points);
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Set after the fixture, whose constructor replaces the whole login state, and before the job
    // that has to use it.
    loginState().gPaperSize = qint16(code);
    const QString pdf = f.file(QStringLiteral("paper.pdf"));
    ReportPrinting job(QStringLiteral("rptEmployees.rpt"), ReportKind::Register);
    job.bindQuery(1, QLatin1String(DataConnectionName), QStringLiteral("SELECT * FROM EMPLOYEE"));
    const bool written = job.exportPdf(pdf);
    if (points.isEmpty()) {
        QVERIFY(!written);
        // The text is spelled out for 42, so another refused row would need its own message here.
        QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Paper size 42 is not a paper code 0 to 41")});
        QVERIFY(!QFileInfo::exists(pdf));
        return;
    }
    QVERIFY2(written, qPrintable(f.messageTexts().join(QLatin1Char('\n'))));
    const QSizeF size = test::pdfPageSize(pdf);
    // The table holds whole points while the real sizes are fractions: A4 is about 841.9 by 595.3.
    // The tolerance covers that but is far smaller than the difference between two of the papers.
    QVERIFY2(qAbs(size.width() - points.width()) < 1.5 && qAbs(size.height() - points.height()) < 1.5,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    // The company's 0.5 and 1.5 inches arrive as 36 and 108 points: the letterhead starts at the
    // top margin and the page footer ends at the bottom one. The page holds the layout's points,
    // painted `scale` as large (the landscape list shrunk to Letter).
    const ReportDocument *document = job.report().document();
    QVERIFY(document && !document->pages.empty());
    // If the letterhead is not on the first page this stays at -1, which is 37 points from the
    // wanted 36 and fails the check below.
    qreal headerTop = -1;
    qreal lowest = 0;
    for (const PagePrimitive &item : document->pages.front().items) {
        if (item.text == QLatin1String(ReportFixture::LoggedInCompany))
            headerTop = item.rect.top() * document->scale;
        // The greater of the two edges is taken, so an item whose rectangle runs upwards, such as
        // a line drawn from bottom to top, still counts by its lower end.
        lowest = std::max(lowest, std::max(item.rect.top(), item.rect.bottom()) * document->scale);
    }
    QVERIFY2(qAbs(headerTop - 36) < 0.01, qPrintable(QString::number(headerTop)));
    // On a page 612 points high the limit is 612 - 108 = 504. The lowest item must end above 500
    // and no further down than 504.01, so a bottom margin that is too large fails just as one that
    // is too small does.
    const qreal bottomMargin = document->pageSize.height() - 108;
    QVERIFY2(lowest <= bottomMargin + 0.01 && lowest > bottomMargin - 4, qPrintable(QString::number(lowest)));
}

void ReportWindowTest::missingReportFileIsShownAndNothingOpens()
{
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The full path is kept because the message has to contain it after the file has been renamed.
    const QString layout = QDir(f.reportFolder()).filePath(QStringLiteral("rptEmployees.rpt"));
    // The name is kept as given: a file of another letter case is not this one.
    QVERIFY(QFile::rename(layout, QDir(f.reportFolder()).filePath(QStringLiteral("RPTEMPLOYEES.RPT"))));
    // The action is run by its name, so the shell's screens are registered first.
    registerScreens(shellScreens());
    runAction(QStringLiteral("mnuEmployeeList"), nullptr);
    QVERIFY(f.modalShown.isEmpty());
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].text.contains(layout), qPrintable(f.messages[0].text));
    // The override cursor belongs to the application and not to a window. A wait cursor left
    // behind by the failed report would stay for everything that follows, later tests included.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void ReportWindowTest::emptyRowsCanBeRefused()
{
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    ReportPrinting job(QStringLiteral("rptEmployees.rpt"), ReportKind::Register);
    // The quote and the dashes would change the statement if the name were pasted into its text.
    // As a bound value they are only a name that no employee has, so the result is empty and
    // EmptyRows::Refused makes the call fail.
    QVERIFY(!job.bindQuery(1, QLatin1String(DataConnectionName),
                           QStringLiteral("SELECT * FROM EMPLOYEE WHERE EMPLOYEE_Name = ?"),
                           {QStringLiteral("x\"; --")}, ReportPrinting::EmptyRows::Refused));
    // After the refusal the job must neither open a window nor write a file, and must stay quiet
    // about it: the list below allows the one message from bindQuery and no second from these two
    // calls.
    QVERIFY(!job.preview());
    QVERIFY(!job.exportPdf(f.file(QStringLiteral("none.pdf"))));
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("No Data In Report")});
    QCOMPARE(f.messages[0].icon, MessageIcon::None);
    QVERIFY(f.modalShown.isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void ReportWindowTest::employeeListShowsEveryEmployeeInNameOrder()
{
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The names go in out of order. "anil" is in small letters because a plain byte order would
    // put it after "Zoya", while the list must show it first. The quotes inside the last name have
    // to reach the page unchanged.
    f.addEmployees({QStringLiteral("Zoya Khan"), QStringLiteral("anil Rao"), QStringLiteral("Bina Shah"),
                    QStringLiteral("Mohan \"Mo\" Das")});
    const QString pdf = f.file(QStringLiteral("employees.pdf"));
    // Runs in place of the modal loop, while the window and its report still exist, so this is
    // where the report can be exported. QVERIFY cannot be used in a lambda that returns a number;
    // a failed condition returns 0, and the missing PDF is reported further down.
    f.drive = [&](QWidget *w) {
        auto *viewer = qobject_cast<frmViewer *>(w);
        if (!viewer || !viewer->objRep)
            return 0;
        // The window is up: the pointer is back and the data connection still serves the caller.
        if (QApplication::overrideCursor() || !gDataConnection().isOpen())
            return 0;
        return viewer->objRep->exportPdf(pdf).ok() ? 1 : 0;
    };
    registerScreens(shellScreens());
    QVERIFY(isActionAvailable(QStringLiteral("mnuEmployeeList")));
    runAction(QStringLiteral("mnuEmployeeList"), nullptr);
    QCOMPARE(f.modalShown, QStringList{QStringLiteral("frmViewer")});
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(QLatin1Char('\n'))));
    const QString text = test::pdfText(pdf);
    QVERIFY2(!text.isEmpty(), "no PDF was written while the window was shown");
    QVERIFY(text.contains(QLatin1String(ReportFixture::LoggedInCompany)));
    QVERIFY(!text.contains(QLatin1String(ReportFixture::FirstCompany)));
    const QStringList order{QStringLiteral("anil Rao"), QStringLiteral("Bina Shah"),
                            QStringLiteral("Mohan \"Mo\" Das"), QStringLiteral("Zoya Khan")};
    // Each name must stand after the one before it. Starting at -1 lets the first name stand at
    // position 0, and still rejects a missing name, for which indexOf gives -1.
    qsizetype last = -1;
    for (const QString &name : order) {
        const qsizetype at = text.indexOf(name);
        QVERIFY2(at > last, qPrintable(name + QStringLiteral(" out of order in\n") + text));
        last = at;
    }
    // Closed after the window closed (a server session is kept).
    QCOMPARE(gDataConnection().isOpen(), test::onTestServer());
}

void ReportWindowTest::viewerPagesZoomsAndExits()
{
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Seventy employees are enough to fill the three pages asked for below. The padding to three
    // digits, as in "Employee 007", makes the order by name the same as the order by number.
    QStringList names;
    for (int i = 0; i < 70; ++i)
        names << QStringLiteral("Employee %1").arg(i, 3, 10, QLatin1Char('0'));
    f.addEmployees(names);
    // Set only at the end of the inner checks, so the test also fails if the window never opened
    // or a check stopped halfway.
    bool driven = false;
    f.drive = [&](QWidget *w) {
        auto *viewer = qobject_cast<frmViewer *>(w);
        if (!viewer)
            return -1;
        viewer->show();
        // On failure QCOMPARE and QVERIFY leave the function with a plain return, which a lambda
        // returning int does not allow. The inner lambda returns nothing, so a failure leaves just
        // the checks and the outer one still gives a result.
        [&] {
            QCOMPARE(viewer->windowTitle(), QStringLiteral("Report Viewer"));
            QCOMPARE(viewer->cmdPrint->text(), QStringLiteral("&Print"));
            QCOMPARE(viewer->cmdPrint->toolTip(), QStringLiteral("Click here to Print the displyed report."));
            QCOMPARE(viewer->cmdSetup->text(), QStringLiteral("&Setup"));
            QCOMPARE(viewer->cmdSetup->toolTip(), QStringLiteral("Click here to Print setup."));
            QCOMPARE(viewer->cmdExit->text(), QStringLiteral("E&xit"));
            QCOMPARE(viewer->cmdExit->toolTip(), QStringLiteral("Click here to Quit."));
            QCOMPARE(viewer->cmdExit->parentWidget(), viewer->Picture1);
            ReportPreview *preview = viewer->CRViewer1;
            QCOMPARE(preview->objectName(), QStringLiteral("CRViewer1"));
            QCOMPARE(preview->report(), viewer->objRep);
            QVERIFY2(preview->pageCount() >= 3, qPrintable(QString::number(preview->pageCount())));
            // Pages are counted from 0, which makes the last one pageCount() - 1.
            QCOMPARE(preview->currentPage(), 0);
            preview->nextPage();
            QCOMPARE(preview->currentPage(), 1);
            preview->lastPage();
            QCOMPARE(preview->currentPage(), preview->pageCount() - 1);
            preview->nextPage(); // past the end stays on the last page
            QCOMPARE(preview->currentPage(), preview->pageCount() - 1);
            preview->firstPage();
            // Going back from the first page must leave it at 0.
            preview->previousPage();
            QCOMPARE(preview->currentPage(), 0);
            const qreal zoom = preview->zoom();
            preview->zoomIn();
            QVERIFY(preview->zoom() > zoom);
            preview->zoomOut();
            // One step in and one step out must cancel, so the two steps have to be inverse
            // factors. QCOMPARE compares floating-point numbers with a small tolerance, so
            // rounding does no harm.
            QCOMPARE(preview->zoom(), zoom);
            // The viewer follows the window when it is resized.
            viewer->resize(700, 500);
            // The layout passes a new size on to the preview while events are handled. Without
            // this the width read next could still be the old one.
            QApplication::processEvents();
            const int small = preview->width();
            viewer->resize(1100, 800);
            QApplication::processEvents();
            QVERIFY(preview->width() > small);
            QTest::mouseClick(viewer->cmdExit, Qt::LeftButton);
            QVERIFY(!viewer->isVisible());
            // Exit closes the dialog as rejected, and that result is handed back below as the
            // result of the modal call.
            QCOMPARE(viewer->result(), int(QDialog::Rejected));
            driven = true;
        }();
        return viewer->result();
    };
    registerScreens(shellScreens());
    runAction(QStringLiteral("mnuEmployeeList"), nullptr);
    QVERIFY(driven);
    QCOMPARE(f.modalShown, QStringList{QStringLiteral("frmViewer")});
}

void ReportWindowTest::zoomBoxShowsTheZoomInEffect_data()
{
    // Steps: "in" and "out" are the zoom buttons, "width" fits the page width, "NN%" is chosen in the box.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<qreal>("zoom"); // 0: what the page width gives
    // One step multiplies or divides by 1.25. From 1.0, out gives 1 / 1.25 = 0.8 and a second out
    // gives 0.64; two steps in give 1.25 * 1.25 = 1.5625. From a chosen 200%, out gives 2 / 1.25 =
    // 1.6, so a step starts from the zoom in effect and not from 100%.
    QTest::newRow("out") << QStringList{"out"} << 0.8;
    QTest::newRow("out twice") << QStringList{"out", "out"} << 0.64;
    QTest::newRow("out and in again") << QStringList{"out", "in"} << 1.0;
    QTest::newRow("in") << QStringList{"in"} << 1.25;
    QTest::newRow("in twice") << QStringList{"in", "in"} << 1.5625;
    QTest::newRow("chosen, then out") << QStringList{"200%", "out"} << 1.6;
    QTest::newRow("out, then chosen") << QStringList{"out", "50%"} << 0.5;
    // The fitted zoom depends on the width of the window, so 0 stands for a value that cannot be
    // written down here. The test then asks only that it differs from 100% and that the box shows
    // it.
    QTest::newRow("page width") << QStringList{"width"} << 0.0;
}

void ReportWindowTest::zoomBoxShowsTheZoomInEffect()
{
    QFETCH(QStringList, steps);
    QFETCH(qreal, zoom);
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.addEmployees({QStringLiteral("Anil Rao"), QStringLiteral("Bina Shah")});
    bool driven = false;
    f.drive = [&](QWidget *w) {
        auto *viewer = qobject_cast<frmViewer *>(w);
        if (!viewer)
            return -1;
        viewer->show();
        // Lets the shown window settle its layout first, since fitting the page width depends on
        // the size of the preview.
        QApplication::processEvents();
        [&] {
            ReportPreview *preview = viewer->CRViewer1;
            auto *box = preview->findChild<QComboBox *>();
            QVERIFY(box);
            // Copied before the first step, so that entries added later can be told from those the
            // box began with.
            const QStringList offered = [box] {
                QStringList items;
                for (int i = 0; i < box->count(); ++i)
                    items << box->itemText(i);
                return items;
            }();
            QCOMPARE(box->currentText(), QStringLiteral("100%"));
            // Finds a tool button by its exact text and gives null if there is none. The check
            // below therefore comes before the clicks, which need a real button.
            auto button = [preview](const char *text) {
                for (QToolButton *b : preview->findChildren<QToolButton *>())
                    if (b->text() == QLatin1String(text))
                        return b;
                return static_cast<QToolButton *>(nullptr);
            };
            QVERIFY(button("+") && button("-"));
            for (const QString &step : steps) {
                if (step == u"in") {
                    QTest::mouseClick(button("+"), Qt::LeftButton);
                } else if (step == u"out") {
                    QTest::mouseClick(button("-"), Qt::LeftButton);
                } else if (step == u"width") {
                    preview->fitWidth();
                } else {
                    const int index = box->findText(step);
                    QVERIFY2(index >= 0, qPrintable(step));
                    box->setCurrentIndex(index);
                    // In Qt, activated reports a choice made by the user, and setCurrentIndex does
                    // not emit it. Emitting it here makes the preview react as it would to a click
                    // in the list.
                    emit box->activated(index);
                }
            }
            if (zoom > 0)
                QVERIFY2(qFuzzyCompare(preview->zoom(), zoom), qPrintable(QString::number(preview->zoom())));
            else
                QVERIFY2(qRound(preview->zoom() * 100) != 100, "the page width should not be 100% here");
            // The box shows whole percent, so 1.5625 is expected as 156%. The second percent sign
            // has no digit after it and is kept as text.
            const QString shown = QStringLiteral("%1%").arg(qRound(preview->zoom() * 100));
            QCOMPARE(box->currentText(), shown);
            // Nothing but the zoom in effect is added to what the box offers.
            for (int i = 0; i < box->count(); ++i)
                QVERIFY2(offered.contains(box->itemText(i)) || box->itemText(i) == shown,
                         qPrintable(box->itemText(i)));
            driven = true;
        }();
        // The steps leave the window open, so it is closed here, which also gives it the result
        // that is returned.
        viewer->close();
        return viewer->result();
    };
    registerScreens(shellScreens());
    runAction(QStringLiteral("mnuEmployeeList"), nullptr);
    QVERIFY(driven);
}

void ReportWindowTest::printerByName_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("chosen"); // empty: the default printer stays
    // The queue names differ in case on purpose: the wanted name may be typed in any case, but the
    // printer must end up with the installed spelling. The match covers the whole name, so "Bil"
    // does not find "Bill".
    QTest::newRow("Bill") << QStringLiteral("Bill") << true << QStringLiteral("Bill");
    QTest::newRow("bill, any case") << QStringLiteral("bill") << true << QStringLiteral("Bill");
    QTest::newRow("BARCODE") << QStringLiteral("BARCODE") << true << QStringLiteral("BARCODE");
    QTest::newRow("barcode, any case") << QStringLiteral("Barcode") << true << QStringLiteral("BARCODE");
    QTest::newRow("not installed") << QStringLiteral("Reception Laser") << false << QString();
    QTest::newRow("part of a name") << QStringLiteral("Bil") << false << QString();
}

void ReportWindowTest::printerByName()
{
    QFETCH(QString, wanted);
    QFETCH(bool, found);
    QFETCH(QString, chosen);
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // These rows need two real queues, so without them the test is skipped instead of failing.
    if (!installed.contains(QStringLiteral("Bill")) || !installed.contains(QStringLiteral("BARCODE")))
        QSKIP(
            "CUPS with the queues \"Bill\" and \"BARCODE\" is not running (run scripts/start-test-services)");
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    ReportPrinting job(QStringLiteral("rptEmployees.rpt"), ReportKind::Register);
    QCOMPARE(job.usePrinter(wanted), found);
    // When nothing was found the name must stay empty, which leaves the job on the default printer
    // instead of one that does not exist.
    QCOMPARE(job.printer().printerName(), chosen);
    QVERIFY(f.messages.isEmpty()); // a printer that is not installed is no error
}

void ReportWindowTest::printedJobLandsOnTheNamedQueue()
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (!installed.contains(QStringLiteral("Bill")) || !installed.contains(QStringLiteral("BARCODE")))
        QSKIP(
            "CUPS with the queues \"Bill\" and \"BARCODE\" is not running (run scripts/start-test-services)");
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.addEmployees({QStringLiteral("Queue Tester")});
    const PrintQueueLock queues; // until its jobs are found
    const QString out = PrintQueueLock::folder();
    // The folder and both job numbers are noted before printing and under the lock, so what is new
    // afterwards can be put down to the two jobs of this test.
    const QStringList before = pdfFiles(out);
    const int billJobs = lastCompletedJob(QStringLiteral("Bill"));
    const int barcodeJobs = lastCompletedJob(QStringLiteral("BARCODE"));

    // Without a dialog, on "bill" found as "Bill".
    {
        ReportPrinting job(QStringLiteral("rptEmployees.rpt"), ReportKind::Register);
        job.bindQuery(1, QLatin1String(DataConnectionName), QStringLiteral("SELECT * FROM EMPLOYEE"));
        QVERIFY(job.usePrinter(QStringLiteral("bill")));
        QVERIFY2(job.print(), qPrintable(f.messageTexts().join(QLatin1Char('\n'))));
    }
    // The report window's Print goes through its print dialog, answered here with "BARCODE".
    f.drive = [&](QWidget *w) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(w)) {
            dialog->printer()->setPrinterName(QStringLiteral("BARCODE"));
            return int(QDialog::Accepted);
        }
        if (auto *viewer = qobject_cast<frmViewer *>(w))
            viewer->cmdPrint->click();
        return 0;
    };
    registerScreens(shellScreens());
    runAction(QStringLiteral("mnuEmployeeList"), nullptr);
    QCOMPARE(f.modalShown, (QStringList{QStringLiteral("frmViewer"), QStringLiteral("dlgPrint")}));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(QLatin1Char('\n'))));

    // Each queue completed a new job, and cups-pdf wrote both as the report's pages.
    QTRY_VERIFY_WITH_TIMEOUT(lastCompletedJob(QStringLiteral("Bill")) > billJobs, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(lastCompletedJob(QStringLiteral("BARCODE")) > barcodeJobs, 30000);
    QStringList jobs;
    // The comma expression lists the folder again at every try, so jobs holds the listing that met
    // the condition. The two extra files are one from the direct print and one from the dialog.
    // The outer parentheses keep the comma from splitting the macro's arguments.
    QTRY_VERIFY_WITH_TIMEOUT((jobs = pdfFiles(out), jobs.size() >= before.size() + 2), 30000);
    // Taking away the names seen earlier leaves just the new files, whose titles are then checked.
    for (const QString &name : before)
        jobs.removeAll(name);
    for (const QString &job : jobs)
        QVERIFY2(test::pdfTitle(QDir(out).filePath(job)).contains(QStringLiteral("Employee List")),
                 qPrintable(job));
}

namespace {

// The default printer of this process, as CUPS takes it from LPDEST; empty: the system's own.
class DefaultPrinterGuard
{
public:
    // The old values are read in the initializer list, before the body changes anything. m_had is
    // needed because qgetenv gives an empty value both for a variable that is unset and for one
    // that is set but empty.
    explicit DefaultPrinterGuard(const QByteArray &printer)
        : m_lpdest(qgetenv("LPDEST")), m_printer(qgetenv("PRINTER")),
          m_had(qEnvironmentVariableIsSet("LPDEST"))
    {
        // CUPS falls back to PRINTER when LPDEST is not set, so PRINTER has to go as well or it
        // would still name a default.
        qunsetenv("PRINTER");
        if (printer.isEmpty())
            qunsetenv("LPDEST");
        else
            qputenv("LPDEST", printer);
    }
    // The environment belongs to the whole process, so the old values are put back even when a
    // test returns early from a failed check or a skip.
    ~DefaultPrinterGuard()
    {
        if (m_had)
            qputenv("LPDEST", m_lpdest);
        else
            qunsetenv("LPDEST");
        if (!m_printer.isEmpty())
            qputenv("PRINTER", m_printer);
    }

private:
    QByteArray m_lpdest;
    QByteArray m_printer;
    bool m_had;
};

bool testQueuesInstalled()
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    return installed.contains(QStringLiteral("Bill")) && installed.contains(QStringLiteral("BARCODE"));
}

} // namespace

void ReportWindowTest::withoutADefaultPrinterTheMessageNamesThePrinters()
{
    if (!testQueuesInstalled())
        QSKIP(
            "CUPS with the queues \"Bill\" and \"BARCODE\" is not running (run scripts/start-test-services)");
    // Must be in place before the default printer is asked for. Clearing the variables does not
    // remove a default set in the print system itself, and in that case the test cannot create its
    // situation and is skipped.
    DefaultPrinterGuard noDefault({});
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        QSKIP("the print system has a default printer of its own");
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    ReportPrinting job(QStringLiteral("rptEmployees.rpt"), ReportKind::Register);
    job.bindQuery(1, QLatin1String(DataConnectionName), QStringLiteral("SELECT * FROM EMPLOYEE"));
    // With neither a default printer nor usePrinter the job has nowhere to go, so print() has to
    // fail and its message has to list the installed queues to choose from.
    QVERIFY(!job.print());
    const QString text = f.messageTexts().join(QLatin1Char('\n'));
    QVERIFY2(text.startsWith(QStringLiteral("No default printer is set")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Bill")) && text.contains(QStringLiteral("BARCODE")),
             qPrintable(text));
}

void ReportWindowTest::printDialogStartsOnAPrinterNeverOnAFile_data()
{
    QTest::addColumn<QByteArray>("defaultPrinter"); // empty: none set
    QTest::addColumn<QString>("wanted");            // the report's own printer, chosen by name
    QTest::addColumn<QString>("starts");            // empty: on the one last printed on
    QTest::newRow("no default: the one last used") << QByteArray() << QString() << QString();
    QTest::newRow("the default") << QByteArray("BARCODE") << QString() << "BARCODE";
    // The default here is "BARCODE", so starting on "Bill" shows that the report's own printer
    // comes before the default, and that the installed spelling is used for "bill".
    QTest::newRow("the report's own printer") << QByteArray("BARCODE") << "bill"
                                              << "Bill";
}

void ReportWindowTest::printDialogStartsOnAPrinterNeverOnAFile()
{
    QFETCH(QByteArray, defaultPrinter);
    QFETCH(QString, wanted);
    QFETCH(QString, starts);
    if (!testQueuesInstalled())
        QSKIP(
            "CUPS with the queues \"Bill\" and \"BARCODE\" is not running (run scripts/start-test-services)");
    DefaultPrinterGuard guard(defaultPrinter);
    // Only the row without a default depends on this; the other rows set LPDEST themselves.
    if (defaultPrinter.isEmpty() && !QPrinterInfo::defaultPrinterName().isEmpty())
        QSKIP("the print system has a default printer of its own");
    ReportFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.addEmployees({QStringLiteral("Dialog Tester")});
    // The one last used: a job printed through the dialog on "Bill" earlier in the run. Its job lands
    // among the other tests' in ~/PDF: the queues are held until it has.
    if (starts.isEmpty()) {
        // The lock ends with this block, so it is not held while the dialog is examined below,
        // where nothing is printed.
        const PrintQueueLock queues;
        const QStringList before = pdfFiles(PrintQueueLock::folder());
        // The row leaves the name empty because it is settled only here: the dialog is answered
        // with "Bill", and the later one is expected to start there. The handler holds a reference
        // to this variable and so sees the new value.
        starts = QStringLiteral("Bill");
        f.drive = [&](QWidget *w) {
            if (auto *dialog = qobject_cast<QPrintDialog *>(w)) {
                dialog->printer()->setPrinterName(starts);
                return int(QDialog::Accepted);
            }
            if (auto *viewer = qobject_cast<frmViewer *>(w))
                viewer->cmdPrint->click();
            return 0;
        };
        ReportPrinting job(QStringLiteral("rptEmployees.rpt"), ReportKind::Register);
        job.bindQuery(1, QLatin1String(DataConnectionName), QStringLiteral("SELECT * FROM EMPLOYEE"));
        QVERIFY(job.preview());
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(QLatin1Char('\n'))));
        // Waits for the file before the lock is released, so the job cannot turn up as an
        // unexpected file while another holder of the lock is counting.
        QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(PrintQueueLock::folder()).size() > before.size(), 30000);
    }
    // Both start with values that fail the checks at the end, so a dialog that never appeared is
    // reported and not taken for a pass.
    QString startedOn = QStringLiteral("<no dialog>");
    bool toFile = true;
    // Replaces the handler that accepted the dialog. This one only notes where the dialog stands
    // and rejects it, so no further job is sent.
    f.drive = [&](QWidget *w) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(w)) {
            startedOn = dialog->printer()->printerName();
            // Printing to a file can show in two ways, as an output format other than the native
            // one or as a file name that has been set; either one counts.
            toFile = dialog->printer()->outputFormat() != QPrinter::NativeFormat ||
                     !dialog->printer()->outputFileName().isEmpty();
            return int(QDialog::Rejected);
        }
        if (auto *viewer = qobject_cast<frmViewer *>(w))
            viewer->cmdPrint->click();
        return 0;
    };
    ReportPrinting job(QStringLiteral("rptEmployees.rpt"), ReportKind::Register);
    job.bindQuery(1, QLatin1String(DataConnectionName), QStringLiteral("SELECT * FROM EMPLOYEE"));
    // Chosen before the preview, because the dialog opened from the viewer's Print has to start on
    // this printer.
    if (!wanted.isEmpty())
        QVERIFY(job.usePrinter(wanted));
    QVERIFY(job.preview());
    QCOMPARE(startedOn, starts);
    QVERIFY(!toFile);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(QLatin1Char('\n'))));
}

void ReportWindowTest::processStepsAndClosesOnTheEleventhTick()
{
    frmProcess process;
    QVERIFY(process.windowTitle().isEmpty());
    QVERIFY(process.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!process.Timer1->isActive()); // off until the window loads
    QCOMPARE(process.ProgressBar1->minimum(), 0);
    QCOMPARE(process.ProgressBar1->maximum(), 100);
    const auto texts = process.findChildren<QLabel *>();
    // The label is looked for by its text among all labels of the window, and the iterator is used
    // only after the check that something was found.
    const auto wait = std::find_if(texts.begin(), texts.end(), [](QLabel *l) {
        return l->text() == QStringLiteral("Please wait...............");
    });
    QVERIFY(wait != texts.end());
    QCOMPARE((*wait)->font().family(), QStringLiteral("Verdana"));

    // Showing the window is what starts the timer, so the interval and the starting width are
    // checked from here on.
    process.show();
    QVERIFY(process.Timer1->isActive());
    QCOMPARE(process.Timer1->interval(), 25);
    QCOMPARE(process.barWidthTwips(), 100);
    QCOMPARE(process.Label1->palette().color(QPalette::Window), QColor(255, 0, 0));
    // An hour between real ticks keeps them out of the loop below. The timer stays active, so the
    // later check that it has stopped still means something.
    process.Timer1->start(3600 * 1000); // the ticks below are the test's own
    // Each tick adds 10 to the progress and 200 twips to the bar: the third gives 30 and 700, the
    // tenth 100 and 2100. The window must still be open at 100.
    for (int tick = 1; tick <= 10; ++tick) {
        process.Timer1_Timer();
        QCOMPARE(process.ProgressBar1->value(), tick * 10);
        QCOMPARE(process.barWidthTwips(), 100 + tick * 200);
        QVERIFY(process.isVisible());
    }
    // The eleventh tick does not add another step. It stops the timer, closes the window as
    // accepted and sets the bar to 4500 twips, where one more step would have given 2300.
    process.Timer1_Timer();
    QVERIFY(!process.isVisible());
    QVERIFY(!process.Timer1->isActive());
    QCOMPARE(process.result(), int(QDialog::Accepted));
    QCOMPARE(process.barWidthTwips(), 4500);
}

void ReportWindowTest::processClosesByItselfWhenShown()
{
    frmProcess process;
    test::SeamGuard seams;
    setModalHandler({}); // the real modal loop: the window closes itself
    // A guard so that a window that never closes fails instead of hanging.
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    // Passing the window as context ends the connection if the window goes first. Rejecting it
    // ends the modal loop, so showModal returns and the result below is wrong instead of the run
    // hanging.
    connect(&guard, &QTimer::timeout, &process, [&] {
        stuck = true;
        process.reject();
    });
    // Eleven ticks of 25 ms take roughly 0.3 seconds, so ten seconds leave plenty of room for a
    // slow machine.
    guard.start(10000);
    QCOMPARE(showModal(&process), int(QDialog::Accepted));
    QVERIFY(!stuck);
    QCOMPARE(process.ProgressBar1->value(), 100);
}

void ReportWindowTest::printOutsShowsTodayAndOnlyCancelCloses()
{
    // The time is fixed before the window is built, so both date boxes can be compared with a
    // known day, here a leap day.
    Clock::set(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    frmPrintOuts w;
    QCOMPARE(w.windowTitle(), QStringLiteral("No Of Print Outs"));
    QCOMPARE(w.Frame1->title(), QStringLiteral("Tests"));
    QCOMPARE(w.dtpStartDate->date(), QDate(2024, 2, 29));
    QCOMPARE(w.dtpEndDate->date(), QDate(2024, 2, 29));
    QCOMPARE(w.dtpStartDate->toolTip(), QStringLiteral("Select start date."));
    QCOMPARE(w.dtpEndDate->toolTip(), QStringLiteral("Select end date."));
    QCOMPARE(w.cmdOk->text(), QStringLiteral("&OK"));
    QCOMPARE(w.cmdCancel->text(), QStringLiteral("Cancel"));
    w.show();
    // OK must leave the window open and no wait cursor behind; Cancel is the button that closes
    // it.
    QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    Clock::set({});
}

ORVANE_TEST(ReportWindowTest)
#include "tst_report_window.moc"

// The patient-wise entry's print runs over one patient's day, through the real result report
// printing: what is printed, previewed and counted, what is passed over, the PDFs read back and
// the jobs on the CUPS queue; and the report-ready SMS.
#include "PatientWiseFixture.h"

#include "ProgramScreens.h"

#include "core/LoginState.h"
#include "core/ReportPrintingRules.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/frmViewer.h"
#include "masters/ui/ResultGrid.h"
#include "platform/report/Report.h"
#include "result_entry/PatientWiseRules.h"
#include "result_entry/ui/frmDocument_All.h"

#include "support/MessageRecorder.h"
#include "support/PdfText.h"
#include "support/PrintQueueLock.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace orvane;
using orvane::test::MessageRecorder;
using orvane::test::PatientWiseFixture;
using orvane::test::pdfPlainText;
using orvane::test::pdfTitle;
using orvane::test::PrintQueueLock;
using orvane::test::WindowDriver;

namespace {

// Drives the patient-wise entry screen through its own buttons and checks what each run leaves
// behind: message boxes, stored results, print counts, preview windows and queued print jobs. Day
// supplies a patient whose documents include both kinds that print and kinds to pass over. A case
// first builds its data, clears the recorded messages and announces the windows it expects, and
// only then clicks, since the click itself opens them. Previewed reports are read back as text
// from exported PDFs, while queued ones are known by the titles of files that were not in the job
// folder before the click.
QStringList pdfFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QString jobFolder()
{
    return PrintQueueLock::folder();
}

// The titles of the jobs cups-pdf wrote since `before`, once `count` of them are complete (their
// title readable), sorted. cups-pdf keeps a job's title readable, not its text.
QStringList landedJobTitles(const QStringList &before, int count)
{
    QStringList titles;
    // Run again on each poll, so the list starts anew every time and finally holds what the last
    // poll saw.
    const auto landed = [&] {
        titles.clear();
        for (const QString &job : pdfFiles(jobFolder()))
            if (!before.contains(job))
                titles << pdfTitle(QDir(jobFolder()).filePath(job));
        // At least count, not exactly: a job too many that has landed by then stays in the list
        // and makes the caller's comparison fail. An empty title means a file that is not complete
        // yet, so the wait goes on.
        return titles.size() >= count && !titles.contains(QString());
    };
    // Waits up to 60 seconds and lets events run meanwhile, as the jobs are written by another
    // process.
    if (!QTest::qWaitFor(landed, 60000))
        return {}; // the comparison then shows what landed
    // The jobs may finish in either order; sorted, Biochemistry Report comes before Test Report.
    titles.sort();
    return titles;
}

// One patient's day: a thyroid test, two biochemistry tests, an X-ray, a profile header with its
// member, a test without a print format, one without values, and a thyroid test of another month.
struct Day
{
    // Declared first, because the constructor fills the ids below through it.
    PatientWiseFixture f;
    qint32 patient = 0;
    qint32 thyroid = 0, sugar = 0, creatinine = 0, xray = 0, profile = 0, member = 0, widal = 0, urine = 0,
           oldThyroid = 0;
    // Stays 0 unless the constructor is asked for the missing layout, and is not part of all().
    qint32 lipid = 0; // only where a run meets a missing layout

    // Adds the tests first, then the patient, then the documents, as each step needs ids from the
    // one before. With missingLayout a lipid test is added whose layout, FORMAT09, is not in the
    // report folder.
    explicit Day(bool missingLayout = false)
    {
        const qint32 thyroidTest =
            f.addTest(QStringLiteral("Thyroid Function"), {{QStringLiteral("TSH"),
                                                            0,
                                                            1,
                                                            0.27,
                                                            4.2,
                                                            {},
                                                            {},
                                                            QStringLiteral("0.27 - 4.20"),
                                                            QStringLiteral("uIU/mL")}});
        // Test type B sends this test and Creatinine to the joint biochemistry report, although
        // their own print format is FORMAT01 like that of the thyroid test.
        const qint32 sugarTest = f.addTest(QStringLiteral("Blood Sugar Fasting"),
                                           {{QStringLiteral("Glucose (Fasting)"),
                                             0,
                                             1,
                                             70,
                                             110,
                                             {},
                                             {},
                                             QStringLiteral("70 - 110"),
                                             QStringLiteral("mg/dL")}},
                                           "FORMAT01", "P", "B");
        const qint32 creatinineTest = f.addTest(QStringLiteral("Creatinine"),
                                                {{QStringLiteral("Serum Creatinine"),
                                                  0,
                                                  1,
                                                  0.6,
                                                  1.2,
                                                  {},
                                                  {},
                                                  QStringLiteral("0.6 - 1.2"),
                                                  QStringLiteral("mg/dL")}},
                                                "FORMAT01", "P", "B");
        const qint32 xrayTest = f.addTest(QStringLiteral("Chest X-Ray PA"), {{QStringLiteral("Findings")}},
                                          "FORMATXRAY", "X", "X");
        // A profile has type R and no fields of its own; its results sit in the documents of its
        // members.
        const qint32 profileTest = f.addTest(QStringLiteral("Diabetic Profile"), {}, "FORMAT01", "R");
        // The empty print format is stored as Null, which makes this the test that has results but
        // no layout to print them with.
        const qint32 widalTest = f.addTest(QStringLiteral("Widal"), {{QStringLiteral("Typhi O"), 0, 0}}, "");
        const qint32 urineTest =
            f.addTest(QStringLiteral("Urine Routine"), {{QStringLiteral("Colour"), 0, 0}}, "FORMAT03");
        patient = f.addPatient(QStringLiteral("Asha Kulkarni"), QStringLiteral("98220 12345"), 900);
        thyroid = f.addDocument(thyroidTest, patient, {{1, "6.80"}});
        sugar = f.addDocument(sugarTest, patient, {{1, "132"}});
        creatinine = f.addDocument(creatinineTest, patient, {{1, "0.9"}});
        xray = f.addDocument(xrayTest, patient, {{1, "No active lesion"}});
        // The profile's header: profile id -1 and no result rows.
        profile = f.addDocument(profileTest, patient, {}, PatientWiseFixture::day(), -1);
        // The member names the profile's test as its profile id. It is the sugar test again, so
        // the day holds two sugar documents, told apart by their values 132 and 128.
        member = f.addDocument(sugarTest, patient, {{1, "128"}}, PatientWiseFixture::day(), profileTest);
        widal = f.addDocument(widalTest, patient, {{1, "1:80"}});
        // The result row exists but is empty, so the document counts as one without values.
        urine = f.addDocument(urineTest, patient, {{1, ""}});
        // Same patient and same test as the thyroid document, but from March. Its value 3.10
        // appears nowhere else, so finding it in a report would show that the run took in another
        // month.
        oldThyroid = f.addDocument(thyroidTest, patient, {{1, "3.10"}}, QDate(2025, 3, 2));
        if (missingLayout) {
            const qint32 lipidTest = f.addTest(QStringLiteral("Lipid Profile"),
                                               {{QStringLiteral("Cholesterol"), 0, 1}}, "FORMAT09");
            lipid = f.addDocument(lipidTest, patient, {{1, "190"}});
        }
    }
    // The nine documents every Day has. lipid is left out, so the case that uses it checks it on
    // its own.
    QList<qint32> all() const
    {
        return {thyroid, sugar, creatinine, xray, profile, member, widal, urine, oldThyroid};
    }
};

// The report windows a preview run left open, each written to a PDF, then closed.
QList<std::pair<QString, QString>> takeViewers(QWidget *screen, const QString &folder)
{
    QList<std::pair<QString, QString>> shown;
    const auto viewers = screen->findChildren<frmViewer *>();
    for (frmViewer *viewer : viewers) {
        // Numbered by the reports exported so far, so the first file is viewer-1.pdf.
        const QString pdf = QDir(folder).filePath(QStringLiteral("viewer-%1.pdf").arg(shown.size() + 1));
        // A window without a report, or one that cannot be exported, is left out of the result;
        // the caller sees it as a count that is too low.
        if (!viewer->objRep || !viewer->objRep->exportPdf(pdf).ok())
            continue;
        // The layout's file name tells which report the window showed, the PDF what was in it.
        shown.append({QFileInfo(viewer->objRep->fileName()).fileName(), pdf});
    }
    // A second loop, so that windows skipped above are closed as well. Deleting a child also takes
    // it off the screen's list of children, so the screen does not delete it again.
    for (frmViewer *viewer : viewers)
        delete viewer;
    return shown;
}

} // namespace

// Runs the print buttons, the stop at a missing layout and the SMS after saving, each on a new
// screen and a new patient's day. The text rule of the SMS is checked apart, without a screen.
class PatientWisePrintingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runs_data();
    void runs();
    void missingLayoutStopsTheRun();
    void smsText_data();
    void smsText();
    void saveAndSms_data();
    void saveAndSms();

private:
    // Shared by the cases, so each one that clicks a button empties it first; otherwise messages
    // of an earlier case would count against it.
    MessageRecorder messages;
};

// Qt Test calls this once before the other cases, so the program's screens are registered before a
// button needs to open one.
void PatientWisePrintingTest::initTestCase()
{
    registerProgramScreens();
}

void PatientWisePrintingTest::runs_data()
{
    // The object name of the button, by which the test finds it on the screen.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("progress");
    // Whether the run raises the documents' print counts. The plain print sends the same two
    // reports but leaves the counts at 0.
    QTest::addColumn<bool>("counted");
    QTest::newRow("save and print") << "LaVolpeButton1" << true << true;
    QTest::newRow("save and preview") << "LVButtonSave_Preview" << true << true;
    QTest::newRow("plain print") << "cmdBioReport" << false << false;
}

// One click per button over the same day. The checks follow the effects of the run: no message,
// the expected windows, the edit saved, the grid emptied, the counts, and last the reports
// themselves, as windows for the preview and as jobs for the other two.
void PatientWisePrintingTest::runs()
{
    QFETCH(QString, button);
    QFETCH(bool, progress);
    QFETCH(bool, counted);
    Day d;
    QVERIFY2(d.f.ok(), qPrintable(d.f.message()));
    // The printed runs go to a queue that takes the jobs away: the preview's windows are read here.
    qputenv("PRINTER", "Bill");
    messages.shown.clear();
    WindowDriver windows;
    // Announced only for the buttons that show it, because the list of windows shown is compared
    // below, and for the plain print it must be empty.
    if (progress)
        windows.expect(QStringLiteral("frmProcess"), WindowDriver::closeWith(0));
    frmDocument_All screen;
    QVERIFY(screen.loadPatient(d.patient, QStringLiteral("Asha Kulkarni")));
    // The edit is only in the grid at this point, while the database still holds 6.80. Finding
    // 7.10 there after the click proves that the run saved, and finding it in the report proves
    // that it saved before printing.
    QVERIFY(screen.grdFields->resultModel()->editValue(1, QStringLiteral("7.10"))); // the thyroid's TSH
    // The printing rows need the queue; the preview row does not and runs without it.
    const bool printers = QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Bill"));
    if (button != QLatin1String("LVButtonSave_Preview") && !printers)
        QSKIP("CUPS with the queue \"Bill\" is not running (run scripts/start-test-services)");

    // Kept in an optional at function level, so the lock lasts until the end of the test and
    // covers the wait for the jobs. The preview row does not take it.
    std::optional<PrintQueueLock> queues; // the printing rows, until their jobs are found
    if (button != QLatin1String("LVButtonSave_Preview"))
        queues.emplace();
    // Must come before the click and after the lock: files missing from this list are taken to be
    // the run's own jobs.
    const QStringList before = pdfFiles(jobFolder());
    screen.findChild<QPushButton *>(button)->click();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    QCOMPARE(windows.shown, progress ? QStringList{QStringLiteral("frmProcess")} : QStringList{});
    // Saved first, then the grid is empty and the label gone.
    QCOMPARE(d.f.results(d.thyroid).value(1), QStringLiteral("7.10"));
    QCOMPARE(screen.grdFields->model()->rowCount(), 0);
    QVERIFY(!screen.lblPrinting->isVisible());

    // Counted: the thyroid report and the biochemistry report's three documents (the profile's
    // member among them). Never the X-ray, the profile header, the test without a print format,
    // the one without values, or the thyroid test of another month.
    const QList<qint32> printed{d.thyroid, d.sugar, d.creatinine, d.member};
    // Goes over the nine documents, so those that should be passed over are checked too. For the
    // plain print the expected count is 0 throughout.
    for (qint32 id : d.all())
        QCOMPARE(d.f.printCount(id), counted && printed.contains(id) ? 1 : 0);

    if (button == QLatin1String("LVButtonSave_Preview")) {
        // The PDFs go into the fixture's own program folder.
        const auto shown = takeViewers(&screen, d.f.file(QString()));
        // Four documents make two windows: the thyroid report by itself, then the biochemistry
        // tests together in one report.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).first, QStringLiteral("FORMAT01.rpt"));
        QCOMPARE(shown.at(1).first, QStringLiteral("rptBioChem.rpt"));
        const QString thyroid = pdfPlainText(shown.at(0).second);
        QVERIFY2(thyroid.contains(QStringLiteral("Thyroid Function")), qPrintable(thyroid));
        QVERIFY2(thyroid.contains(QStringLiteral("TSH 7.10")), qPrintable(thyroid));
        QVERIFY2(thyroid.contains(QStringLiteral("Asha Kulkarni")), qPrintable(thyroid));
        // 3.10 is the thyroid value of March, which must not slip into this day's report.
        QVERIFY(!thyroid.contains(QStringLiteral("3.10")));
        const QString bio = pdfPlainText(shown.at(1).second);
        // Both sugar values must be there: 132 from the test ordered alone and 128 from the
        // profile's member.
        for (const char *text : {"Glucose (Fasting) 132", "Glucose (Fasting) 128", "Serum Creatinine 0.9"})
            QVERIFY2(bio.contains(QLatin1String(text)), qPrintable(bio));
        QVERIFY(!bio.contains(QStringLiteral("TSH")));
    } else {
        // Printed without a dialog on the queue: the thyroid report and the biochemistry report,
        // known by their layouts' titles.
        QVERIFY(screen.findChildren<frmViewer *>().isEmpty());
        // Two jobs are waited for, as in the preview's two windows. The titles are compared in
        // sorted order, not in the order of printing.
        QCOMPARE(landedJobTitles(before, 2),
                 (QStringList{QStringLiteral("Biochemistry Report"), QStringLiteral("Test Report")}));
    }
}

// The lipid test's layout is missing, so the preview must end with one message and leave no trace:
// no window, no count and no label. The progress window still opens first and is therefore
// expected.
void PatientWisePrintingTest::missingLayoutStopsTheRun()
{
    Day d(true);
    QVERIFY2(d.f.ok(), qPrintable(d.f.message()));
    messages.shown.clear();
    WindowDriver windows;
    windows.expect(QStringLiteral("frmProcess"), WindowDriver::closeWith(0));
    frmDocument_All screen;
    QVERIFY(screen.loadPatient(d.patient, QStringLiteral("Asha Kulkarni")));
    screen.LVButtonSave_Preview->click();
    // The whole list is compared, so a second message would fail the test as well.
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("The File ") + reportFilePath(QStringLiteral("FORMAT09.rpt")) +
                         QStringLiteral(" Does not exists")});
    // By test name the lipid profile comes before the thyroid test: nothing after it is counted
    // or shown, the biochemistry report included.
    QCOMPARE(d.f.printCount(d.lipid), 0);
    // all() does not hold the lipid document, which is why it is checked separately above.
    for (qint32 id : d.all())
        QCOMPARE(d.f.printCount(id), 0);
    QVERIFY(takeViewers(&screen, d.f.file(QString())).isEmpty());
    QVERIFY(!screen.lblPrinting->isVisible());
}

// Amounts have two decimals, so 12.345 becomes 12.35. A negative balance is shown as 0.00, not as
// money owed to the patient.
void PatientWisePrintingTest::smsText_data()
{
    QTest::addColumn<double>("due");
    QTest::addColumn<QString>("amount");
    QTest::newRow("nothing due") << 0.0 << "0.00";
    QTest::newRow("whole") << 1500.0 << "1500.00";
    QTest::newRow("paise") << 12.345 << "12.35";
    QTest::newRow("overpaid") << -200.0 << "0.00";
}

// Calls the text rule directly, with no database or screen. Line ends are CR LF here, unlike in
// the message box of the SMS window, which gives back plain line feeds.
void PatientWisePrintingTest::smsText()
{
    QFETCH(double, due);
    QFETCH(QString, amount);
    QCOMPARE(
        PatientWiseRules::readySmsText(QStringLiteral("Asha Kulkarni"), due, QStringLiteral("Riverside Lab")),
        QStringLiteral("Dear Asha Kulkarni,\r\nYour report is ready. The balance due is Rs. ") + amount +
            QStringLiteral(" only. Kindly Collect the reports.\r\nRiverside Lab"));
}

// The amount is the bill less the sum of the payments: 900 - 500 - 100 leaves 300.00. With 1000
// paid the balance is -100, and the text says 0.00.
void PatientWisePrintingTest::saveAndSms_data()
{
    QTest::addColumn<double>("bill");
    QTest::addColumn<QList<double>>("payments");
    QTest::addColumn<QString>("amount");
    QTest::newRow("no payment") << 900.0 << QList<double>{} << "900.00";
    QTest::newRow("part paid") << 900.0 << QList<double>{500, 100} << "300.00";
    QTest::newRow("paid") << 900.0 << QList<double>{900} << "0.00";
    QTest::newRow("overpaid") << 900.0 << QList<double>{1000} << "0.00";
}

// Follows the whole way from the stored bill and payments to the text in the SMS window, and
// checks that the button saves the results and empties the grid as the print runs do.
void PatientWisePrintingTest::saveAndSms()
{
    QFETCH(double, bill);
    QFETCH(QList<double>, payments);
    QFETCH(QString, amount);
    Day d;
    // Day bills its patient 900, so the row's own bill is written over it before the screen loads.
    d.f.exec(QStringLiteral("UPDATE PATIENT SET TotalAmount = ? WHERE PATIENT_id = ?"), {bill, d.patient});
    for (double p : payments)
        d.f.addPayment(d.patient, p);
    messages.shown.clear();
    QVariantMap boxes;
    WindowDriver windows;
    // Runs while the SMS window is open. The texts are copied out into boxes, so the checks after
    // the click do not depend on the window still being there.
    windows.expect(QStringLiteral("frmSMSMain"), [&](QWidget *w) {
        boxes.insert(QStringLiteral("lblname"), w->findChild<QLabel *>(QStringLiteral("lblname"))->text());
        boxes.insert(QStringLiteral("txtNumero"),
                     w->findChild<QLineEdit *>(QStringLiteral("txtNumero"))->text());
        boxes.insert(QStringLiteral("txtMessaggio"),
                     w->findChild<QPlainTextEdit *>(QStringLiteral("txtMessaggio"))->toPlainText());
        return 0;
    });
    frmDocument_All screen;
    // The tree shows the lab number; the SMS greets the patient by the stored name.
    QVERIFY(screen.loadPatient(d.patient, QStringLiteral("101")));
    QVERIFY(screen.grdFields->resultModel()->editValue(1, QStringLiteral("5.0")));
    screen.cmdSaveNext->click();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    // Entered as 5.0 and stored as 5, whereas the print runs above expect 7.10 to be stored with
    // its last zero.
    QCOMPARE(d.f.results(d.thyroid).value(1), QStringLiteral("5"));
    // The screen was loaded with 101, the lab number of patient 1, so the name here can only have
    // come from the patient's record.
    QCOMPARE(boxes.value(QStringLiteral("lblname")).toString(), QStringLiteral("Asha Kulkarni"));
    QCOMPARE(boxes.value(QStringLiteral("txtNumero")).toString(), QStringLiteral("98220 12345"));
    // The message box keeps lines, not their CR LF ends.
    QCOMPARE(boxes.value(QStringLiteral("txtMessaggio")).toString(),
             QStringLiteral("Dear Asha Kulkarni,\nYour report is ready. The balance due is Rs. ") + amount +
                 QStringLiteral(" only. Kindly Collect the reports.\nRiverside Lab"));
    QCOMPARE(screen.grdFields->model()->rowCount(), 0);
}

ORVANE_TEST(PatientWisePrintingTest)

#include "tst_patientwise_printing.moc"

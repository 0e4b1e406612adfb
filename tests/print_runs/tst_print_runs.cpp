// The period print run: which documents print, in which order, what is counted, and how the walk
// copes with rows that changed under it; reports read back from their PDFs and the print queue.
#include "PrintRunFixture.h"
#include "support/MessageRecorder.h"
#include "support/PrintQueueLock.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/ReportPrintingRules.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/Seams.h"
#include "result_printing/PeriodDocumentStore.h"
#include "result_printing/ui/PeriodPrintRun.h"
#include "result_printing/ui/PrintRunScreens.h"
#include "result_printing/ui/WordReportEngine.h"
#include "result_printing/ui/frmSmartReport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace orvane::test {

namespace {

using F = PrintRunFixture;

// Runs the period print over the fixture's documents and checks what was printed, in which order
// and what was counted. Some tests drive PeriodPrintRun directly with rows from dayRows(), which
// reads the day's documents from the store and ticks the given ids; others go through
// frmSmartReport, where the dates are set, GO fills the grid, rows are ticked and Print starts the
// run. Results are read from the run's outcome, the print counts in the database, the PDFs and the
// messages. One test needs a real print queue and is skipped without it.
QList<PeriodRow> dayRows(const QList<int> &ticked)
{
    ConnectionUse use(DataConnectionName);
    const Result<QList<PeriodDocument>> documents =
        PeriodDocumentStore(use.database()).documents(F::day(), F::day());
    QList<PeriodRow> rows;
    for (const PeriodDocument &d : documents.value())
        rows << PeriodRow{d.documentId, d.patientId, ticked.contains(d.documentId), d.testName};
    return rows;
}

// Finds a document by the id in its grid cell, not by position, so tests do not depend on the
// order of rows. Gives -1 when the document is not listed.
int rowOf(const frmSmartReport &screen, qint32 documentId)
{
    for (int r = 0; r < screen.grdTests->rowCount(); ++r)
        if (screen.grdTests->item(r, frmSmartReport::DocumentIdColumn)->text().toInt() == documentId)
            return r;
    return -1;
}

// The ids must already be in the grid, so GO comes first: for an unlisted one the row is -1,
// item() returns null and the call on it crashes.
void tick(frmSmartReport &screen, const QList<int> &documents)
{
    for (int id : documents)
        screen.grdTests->item(rowOf(screen, id), frmSmartReport::TickColumn)->setCheckState(Qt::Checked);
}

// Asks for the queue by the same name that initTestCase() puts in PRINTER; the two must stay
// equal.
bool printQueueInstalled()
{
    return QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Bill"));
}

} // namespace

class PeriodPrintRunTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void run_data();
    void run();
    void biochemistryWithoutValuesPrintsNothing();
    void goListsEveryDocumentOfTheRange();
    void goAndPrintRefuseAStartAfterTheEnd();
    void rowsChangedDuringTheRunArePassedOver();
    void printedOnTheDefaultQueue();
    void menuOpensTheScreens();
};

// Qt Test calls this once before the first test, so the variable is in place before any of them
// asks for a printer.
void PeriodPrintRunTest::initTestCase()
{
    // The default printer of this process only: the run prints "straight to the printer".
    qputenv("PRINTER", "Bill");
}

// The columns pdfs and texts run in parallel: entry i of both describes the i-th file the run
// wrote. The column printed holds document ids in the order of printing, which can differ from the
// order of the grid.
void PeriodPrintRunTest::run_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("removedLayout");
    QTest::addColumn<QList<int>>("printed");  // counted once each, in order; every other document stays at 0
    QTest::addColumn<QStringList>("pdfs");    // the files the run wrote, by their name's end
    QTest::addColumn<QStringList>("texts");   // one text each of them shows
    QTest::addColumn<QStringList>("absent");  // texts no report shows
    QTest::addColumn<QString>("missingFile"); // the layout the run stopped at, if any

    // Five neighbouring ticked rows form one pass. The biochemistry documents are held back while
    // the blood count and urine report print, then share a single rptBioChem file, so five
    // documents give three files and the urine report moves ahead of the sugar.
    QTest::newRow("biochemistry after the pass's others")
        << QList<int>{F::BloodCount, F::FastingSugar, F::Creatinine, F::LipidProfile, F::UrineRoutine}
        << QString()
        << QList<int>{F::BloodCount, F::UrineRoutine, F::FastingSugar, F::Creatinine, F::LipidProfile}
        << QStringList{"101", "105", "rptBioChem"}
        << QStringList{"Haemoglobin 10.2", "Specific Gravity 1.015", "Serum Creatinine 0.9"}
        << QStringList{"Thyroid Stimulating Hormone", "RBC Morphology"} << QString();
    // The creatinine between the two is not ticked. It ends the first pass, so the sugar gets its
    // own biochemistry report and the lipid profile a second one, instead of both sharing one.
    QTest::newRow("an unticked row splits the pass and its biochemistry")
        << QList<int>{F::FastingSugar, F::LipidProfile} << QString()
        << QList<int>{F::FastingSugar, F::LipidProfile} << QStringList{"rptBioChem", "rptBioChem"}
        << QStringList{"Fasting Blood Sugar (FBS) 126", "Total Cholesterol 212"}
        << QStringList{"Serum Creatinine"} << QString();
    // Of the four ticked documents just the glycated haemoglobin has both a print format and a
    // value. The others are skipped quietly: the run goes on, with no message and no count.
    QTest::newRow("profile header, no print format and no value are neither printed nor counted")
        << QList<int>{F::ProfileHeader, F::Glycated, F::BloodGroup, F::EmptyGlycated} << QString()
        << QList<int>{F::Glycated} << QStringList{"204"} << QStringList{"HbA1c 6.8"}
        << QStringList{"ABO Group", "B Positive"} << QString();
    // The sonography is followed by the profile's header: its own type sends it to the Word print.
    QTest::newRow("sonography without its Word report")
        << QList<int>{F::Sonography, F::ProfileHeader} << QString() << QList<int>{} << QStringList{}
        << QStringList{} << QStringList{} << QString();
    QTest::newRow("nothing ticked") << QList<int>{} << QString() << QList<int>{} << QStringList{}
                                    << QStringList{} << QStringList{} << QString();
    // No layout is removed here: FORMAT09.rpt is not among the installed ones. The thyroid report
    // before it stays printed and counted, and the glycated haemoglobin after it is not reached.
    QTest::newRow("a missing layout ends the run")
        << QList<int>{F::Thyroid, F::Widal, F::Glycated} << QString() << QList<int>{F::Thyroid}
        << QStringList{"107"} << QStringList{"Thyroxine (T4) 8.40"} << QStringList{}
        << QStringLiteral("FORMAT09.rpt");
    // The sugar and creatinine wait for the end of their pass, so the missing layout is noticed
    // after the blood count has printed. Neither of them is counted, and the thyroid test of the
    // next pass is not reached.
    QTest::newRow("a missing biochemistry layout ends the run after the pass's others")
        << QList<int>{F::BloodCount, F::FastingSugar, F::Creatinine, F::Thyroid}
        << QStringLiteral("rptBioChem.rpt") << QList<int>{F::BloodCount} << QStringList{"101"}
        << QStringList{"Haemoglobin 10.2"} << QStringList{} << QStringLiteral("rptBioChem.rpt");
}

void PeriodPrintRunTest::run()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, removedLayout);
    QFETCH(QList<int>, printed);
    QFETCH(QStringList, pdfs);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, absent);
    QFETCH(QString, missingFile);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The removal has to come after the fixture has laid out its files and before the run looks
    // for them.
    if (!removedLayout.isEmpty())
        QVERIFY(QFile::remove(reportFilePath(removedLayout)));
    QTemporaryDir out;
    QWidget owner;
    WordReportEngine word(&owner);
    PeriodPrintRun run(F::day(), F::day(), word);
    // Sends the reports to files in this folder, so the test needs no printer.
    run.writePdfs(out.path());
    const PeriodRunOutcome outcome = run.run(dayRows(ticked));

    QCOMPARE(outcome.printed, printed);
    QCOMPARE(outcome.stopped, !missingFile.isEmpty());
    QCOMPARE(f.messages, missingFile.isEmpty()
                             ? QStringList{}
                             : QStringList{QStringLiteral("The File ") + reportFilePath(missingFile) +
                                           QStringLiteral(" Does not exists")});
    QVERIFY(outcome.passedOver.isEmpty());
    // Ticks do not matter here: dayRows({}) is just a way to go through the day's documents, so
    // that an unexpected count on an unticked one is caught as well.
    for (const PeriodRow &row : dayRows({}))
        QCOMPARE(f.printCount(row.documentId), printed.contains(row.documentId) ? 1 : 0);

    // The sizes must match before the loop, which indexes both lists with the same i; QCOMPARE
    // leaves the test on a mismatch.
    QCOMPARE(outcome.pdfFiles.size(), pdfs.size());
    QString all;
    for (int i = 0; i < pdfs.size(); ++i) {
        const QString &pdf = outcome.pdfFiles[i];
        QVERIFY2(QFileInfo(pdf).completeBaseName().endsWith(pdfs[i]), qPrintable(pdf));
        const QString text = pdfPlainText(pdf);
        QVERIFY2(text.contains(texts[i]), qPrintable(text));
        all += text;
        ResultFixture::keep(pdf, QStringLiteral("period-run-%1-%2").arg(QTest::currentDataTag()).arg(i + 1));
    }
    for (const QString &text : absent)
        QVERIFY2(!all.contains(text), qPrintable(text));
}

// A biochemistry pass in which no document has a value must produce neither a file nor a count,
// even when an earlier pass in the same run did print.
void PeriodPrintRunTest::biochemistryWithoutValuesPrintsNothing()
{
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Two biochemistry documents of the second patient, nothing entered in them.
    for (auto [id, test] : {std::pair{207, 2}, std::pair{208, 3}}) {
        f.exec(QStringLiteral(
                   "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_dDate, "
                   "DOCHDR_TestCatID, labno) VALUES (?, ?, 2, '2025-04-27', ?, 8)"),
               {id, QStringLiteral("27042025-%1").arg(id), test});
        // The detail row exists but holds an empty value, which is the case under test; a document
        // without detail rows would be a different one.
        f.exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                              "DOCDET_lTestCatId) VALUES (?, 1, '', ?)"),
               {id, test});
    }
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QTemporaryDir out;
    QWidget owner;
    WordReportEngine word(&owner);
    PeriodPrintRun run(F::day(), F::day(), word);
    run.writePdfs(out.path());
    // The first patient's two documents come first and have values; 207 and 208 belong to patient
    // 2 and follow after unticked rows, as a pass of their own.
    const PeriodRunOutcome outcome = run.run(dayRows({F::FastingSugar, F::Creatinine, 207, 208}));
    QCOMPARE(outcome.printed, (QList<int>{F::FastingSugar, F::Creatinine}));
    // One file for the first patient's pair. A second file, or the second patient's name in this
    // one, would mean that the empty pass was printed.
    QCOMPARE(outcome.pdfFiles.size(), 1);
    const QString text = pdfPlainText(outcome.pdfFiles.first());
    QVERIFY(text.contains(QLatin1String(F::PatientName)));
    QVERIFY(!text.contains(QLatin1String(F::SecondPatientName)));
    QCOMPARE(f.printCount(207), 0);
    QCOMPARE(f.printCount(208), 0);
    QVERIFY(f.messages.isEmpty());
}

void PeriodPrintRunTest::goListsEveryDocumentOfTheRange()
{
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmSmartReport screen;
    QCOMPARE(screen.windowTitle(), QStringLiteral("Print Report"));
    screen.dtpstartdate->setDate(F::day());
    screen.dtpenddate->setDate(F::day());
    screen.Command1_Click();
    QList<int> ids;
    for (int r = 0; r < screen.grdTests->rowCount(); ++r)
        ids << screen.grdTests->item(r, frmSmartReport::DocumentIdColumn)->text().toInt();
    // Each patient's documents together, by document id; profile lines and radiology included.
    QCOMPARE(ids, (QList<int>{101, 102, 103, 104, 105, 106, 107, 108, 201, 202, 203, 204, 205, 206}));
    // Looks cells up by document id, so the checks below hold whatever row a document is on.
    auto text = [&](qint32 id, int column) {
        return screen.grdTests->item(rowOf(screen, id), column)->text();
    };
    QCOMPARE(text(F::FastingSugar, frmSmartReport::FormatColumn), QStringLiteral("BioChem"));
    QCOMPARE(text(F::BloodCount, frmSmartReport::FormatColumn), QStringLiteral("FORMAT15"));
    // A profile's header has no print format, so its cell is empty; its type R below tells it from
    // the X of radiology.
    QCOMPARE(text(F::ProfileHeader, frmSmartReport::FormatColumn), QString());
    QCOMPARE(text(F::ChestXray, frmSmartReport::TypeColumn), QStringLiteral("X"));
    QCOMPARE(text(F::ProfileHeader, frmSmartReport::TypeColumn), QStringLiteral("R"));
    QCOMPARE(text(F::Glycated, frmSmartReport::TestNameColumn), QStringLiteral("Glycated Haemoglobin"));
    QCOMPARE(text(F::Glycated, frmSmartReport::LabNoColumn), QStringLiteral("8"));
    QCOMPARE(text(F::Glycated, frmSmartReport::PatientNameColumn), QLatin1String(F::SecondPatientName));
    QCOMPARE(text(F::Glycated, frmSmartReport::DateColumn), QStringLiteral("27-Apr-2025"));
    QCOMPARE(text(F::Glycated, frmSmartReport::PatientIdColumn), QStringLiteral("2"));
    // Every date is shown whole, not cut to "27-...".
    for (int r = 0; r < screen.grdTests->rowCount(); ++r) {
        // The 8 pixels are allowed for the space around the text in a cell; a column narrower than
        // text plus 8 could cut the date.
        const QString date = screen.grdTests->item(r, frmSmartReport::DateColumn)->text();
        QVERIFY2(screen.grdTests->fontMetrics().horizontalAdvance(date) + 8 <=
                     screen.grdTests->columnWidth(frmSmartReport::DateColumn),
                 qPrintable(date));
    }

    // setChecked() does not emit clicked(), so the handler is called by hand.
    screen.chkSelectAll->setChecked(true);
    screen.chkSelectAll_Click();
    for (int r = 0; r < screen.grdTests->rowCount(); ++r)
        QCOMPARE(screen.grdTests->item(r, frmSmartReport::TickColumn)->checkState(), Qt::Checked);
    // A new GO lists its rows unticked.
    screen.dtpenddate->setDate(QDate(2025, 5, 3));
    screen.Command1_Click();
    // The longer range adds three documents to the 14 of the first day. Rows listed before come
    // back unticked as well, so ticks do not carry over from one GO to the next.
    QCOMPARE(screen.grdTests->rowCount(), 17);
    for (int r = 0; r < screen.grdTests->rowCount(); ++r)
        QCOMPARE(screen.grdTests->item(r, frmSmartReport::TickColumn)->checkState(), Qt::Unchecked);
    QVERIFY(f.messages.isEmpty());
}

// The same refusal is expected three times: when the end date is moved before the start, on GO and
// on Print. Each expect() announces one message, so it has to stand before the step that causes
// it.
void PeriodPrintRunTest::goAndPrintRefuseAStartAfterTheEnd()
{
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmSmartReport screen;
    screen.dtpstartdate->setDate(F::day());
    screen.dtpenddate->setDate(F::day());
    screen.Command1_Click();
    // Gives Print something to do, so that the count of 0 at the end proves the refusal and not an
    // empty selection.
    tick(screen, {F::Thyroid});
    const QString refusal = QStringLiteral("Start date cannot be greater than end date");
    messages.expect(refusal);
    // The change of date alone, from the 27th to the 26th, brings up the first message, before a
    // button is pressed.
    screen.dtpenddate->setDate(F::day().addDays(-1));
    QVERIFY(messages.verifyNoneUnexpected());
    QCOMPARE(messages.shown.last().title, QStringLiteral("Message"));
    QCOMPARE(messages.shown.last().icon, MessageIcon::Information);
    // The dates stay as they are; GO keeps the grid and Print prints nothing.
    QCOMPARE(screen.dtpenddate->date(), F::day().addDays(-1));
    messages.expect(refusal);
    screen.Command1_Click();
    // The 14 rows from the valid GO are still there; the refused one neither cleared nor reloaded
    // the grid.
    QCOMPARE(screen.grdTests->rowCount(), 14);
    messages.expect(refusal);
    screen.cmdPrint_Click();
    QVERIFY(messages.verifyNoneUnexpected());
    QCOMPARE(messages.shown.size(), 3);
    QCOMPARE(f.printCount(F::Thyroid), 0);
}

// The grid is a snapshot taken at GO, while the run has to check each ticked document against the
// database when it gets there.
void PeriodPrintRunTest::rowsChangedDuringTheRunArePassedOver()
{
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QTemporaryDir out;
    frmSmartReport screen;
    screen.setPdfFolder(out.path());
    screen.dtpstartdate->setDate(F::day());
    screen.dtpenddate->setDate(F::day());
    screen.Command1_Click();
    tick(screen, {F::BloodCount, F::UrineRoutine, F::Thyroid, F::Glycated, F::BloodGroup});

    // Another workstation, on its own connection, deletes one listed document, moves another out
    // of the period and adds a new one, while the run is under way.
    bool changed = false, heldOff = false, closedDuringRun = true;
    // The timer fires as soon as events are processed, which first happens inside cmdPrint_Click()
    // below. The changes therefore land in the middle of the run. The lambda may capture locals by
    // reference because they outlive that call.
    QTimer::singleShot(0, [&] {
        if (openDataDatabase(QStringLiteral("other"), f.dataFile())) {
            QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"));
            QSqlQuery q(other);
            // The statements are chained with &&, so the first failure stops the rest and its
            // error is still in q for the warning. Details are deleted before their header, and
            // COMMIT makes the whole change visible to the run at once.
            changed =
                q.exec(QStringLiteral("BEGIN")) &&
                q.exec(QStringLiteral("DELETE FROM DOCDET WHERE DOCDET_lHeaderId = 105")) &&
                q.exec(QStringLiteral("DELETE FROM DOCHDR WHERE DOCHDR_lDocumentId = 105")) &&
                q.exec(QStringLiteral("UPDATE DOCHDR SET DOCHDR_dDate = '2025-05-10' WHERE "
                                      "DOCHDR_lDocumentId = 204")) &&
                q.exec(QStringLiteral(
                    "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, "
                    "DOCHDR_dDate, DOCHDR_TestCatID, labno) VALUES (120, '27042025-120', 1, "
                    "'2025-04-27', 7, 7)")) &&
                q.exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, "
                                      "DOCDET_tFieldValue, DOCDET_lTestCatId) VALUES (120, 1, '1.1', 7)")) &&
                q.exec(QStringLiteral("COMMIT"));
            if (!changed)
                qWarning("%s", qPrintable(q.lastError().text()));
        }
        // The buttons wait while the run goes on; a click that gets through changes nothing.
        heldOff =
            !screen.cmdPrint->isEnabled() && !screen.Command1->isEnabled() && !screen.cmdCancel->isEnabled();
        // Calls the handler directly, past the disabled button. A second run started from here
        // would show up as extra prints or messages below.
        screen.cmdPrint_Click();
        closedDuringRun = screen.close();
    });
    screen.cmdPrint_Click();
    // Qt wants no QSqlDatabase or QSqlQuery object left on a connection when it is removed; both
    // went out of scope with the lambda.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY(changed);
    QVERIFY(heldOff);
    QVERIFY(!closedDuringRun);
    QVERIFY(screen.cmdPrint->isEnabled());

    const PeriodRunOutcome &run = screen.lastRun();
    // The blood group is in neither list: it was still in the period but has no print format, so
    // it is not printed and also not reported as passed over.
    QCOMPARE(run.printed, (QList<int>{F::BloodCount, F::Thyroid}));
    // printed holds document ids but passedOver holds grid rows, hence rowOf(). The urine report
    // was deleted and the glycated haemoglobin moved to 10 May; both are named in one message
    // after the run.
    QCOMPARE(run.passedOver, (QList<int>{rowOf(screen, F::UrineRoutine), rowOf(screen, F::Glycated)}));
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("These documents are no longer in the period and were not printed:\n"
                                        "Lab No. 7  Asha Kulkarni  Urine Routine Examination  27-Apr-2025\n"
                                        "Lab No. 8  Ravi Deshmukh  Glycated Haemoglobin  27-Apr-2025")});
    // Document 120 lies in the period but was added after GO, so it is not in the grid and must
    // not be printed.
    QCOMPARE(f.printCount(120), 0);
    QCOMPARE(f.printCount(F::Glycated), 0);
    QCOMPARE(run.pdfFiles.size(), 2); // the blood group, reached, has no print format
    QVERIFY(pdfPlainText(run.pdfFiles[1]).contains(QStringLiteral("Thyroxine (T4) 8.40")));
    // 1.1 is the value entered in the new document 120; the thyroid report must show its own
    // document's values and not pick this one up.
    QVERIFY(!pdfPlainText(run.pdfFiles[1]).contains(QStringLiteral("1.1")));
}

void PeriodPrintRunTest::printedOnTheDefaultQueue()
{
    if (!printQueueInstalled())
        QSKIP("CUPS with the queue \"Bill\" is not running (run scripts/start-test-services)");
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice is not installed");
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QCOMPARE(QPrinterInfo::defaultPrinterName(), QStringLiteral("Bill"));
    const PrintQueueLock queues; // until its jobs are found
    const QString queue = PrintQueueLock::folder();
    // Noted before printing, so that files left by earlier jobs can be told from the new ones.
    const QStringList before = QDir(queue).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    frmSmartReport screen;
    screen.dtpstartdate->setDate(F::day());
    screen.dtpenddate->setDate(F::day());
    screen.Command1_Click();
    tick(screen, {F::Thyroid, F::Creatinine, F::ChestXray, F::Glycated});
    screen.cmdPrint_Click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
    // Each ticked row is a pass of its own here, its biochemistry printed at its end.
    QCOMPARE(screen.lastRun().printed, (QList<int>{F::Creatinine, F::Thyroid, F::ChestXray, F::Glycated}));
    for (qint32 id : {F::Thyroid, F::Creatinine, F::ChestXray, F::Glycated})
        QCOMPARE(f.printCount(id), 1);

    // cups-pdf keeps the title of a job and, for the Word report's PDF, its text; the result
    // reports' text goes through Ghostscript unreadable, so they are known by title and pages.
    // Other programs may print on the queue meanwhile: their jobs are left aside.
    QString xray;
    int results = 0, bioChem = 0;
    // Called again and again while waiting. The folder is read afresh each time, so the two
    // counters start from zero; otherwise one file would be counted once per call.
    const auto landed = [&] {
        results = bioChem = 0;
        for (const QString &job : QDir(queue).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (before.contains(job))
                continue;
            const QString pdf = QDir(queue).filePath(job);
            // The X-ray's job is known by its file name, which carries the document id 201 padded
            // to eight digits; the other jobs are told apart by title.
            if (job.contains(QLatin1String("00000201")))
                xray = pdf;
            else if (const QString title = pdfTitle(pdf); title == u"Test Report")
                ++results;
            else if (title == u"Biochemistry Report")
                ++bioChem;
        }
        // Two result reports (thyroid and glycated haemoglobin), one biochemistry report and the
        // X-ray. At least, not exactly, because another program's job could bear the same title.
        return results >= 2 && bioChem >= 1 && !xray.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(landed(), 60000);
    // A file can be listed before its content is complete, so its text is polled for as well.
    QTRY_VERIFY_WITH_TIMEOUT(pdfPlainText(xray).contains(QLatin1String("Consultant Radiologist")), 10000);
}

// A screen's show mode is looked up by name after registration. The result is an optional, so a
// name without a mode gives an empty one, which differs from Modeless and fails the comparison.
void PeriodPrintRunTest::menuOpensTheScreens()
{
    registerScreens(printRunScreens());
    QCOMPARE(screenShowMode(QStringLiteral("frmSmartReport")), std::optional<ShowMode>(ShowMode::Modeless));
    QCOMPARE(screenShowMode(QStringLiteral("frmPendingTest")), std::optional<ShowMode>(ShowMode::Modeless));
}

ORVANE_TEST(PeriodPrintRunTest)

} // namespace orvane::test

#include "tst_print_runs.moc"

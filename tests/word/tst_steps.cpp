// The steps around one result document on a real installation: reuse of a built report, the
// template chosen, the files checked in order, the report built with its merge values, and the
// viewers (Writer started through the seam, the PDF preview, a print queue).
#include "DocxFixture.h"
#include "ReportFixture.h"
#include "support/PrintQueueLock.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "masters/ui/frmWordList.h"
#include "platform/word/LibreOfficeRunner.h"
#include "result_printing/ui/WordReportEngine.h"
#include "result_printing/ui/WordReportPreview.h"
#include "result_printing/ui/WordReportSteps.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

using namespace orvane;
using namespace orvane::test;

namespace {

// Tests that need a PDF skip without the program. Those that only open a report look at the start
// command recorded in the fixture's started list.
bool hasLibreOffice()
{
    return word::LibreOfficeRunner::shared().program().ok();
}

// The report of a document as the steps wrote it.
QString reportText(const ReportFixture &f, const QString &name)
{
    // Reads the main text only. Headers and footers are parts of their own inside the file and
    // need everyPartText or a direct look at the part.
    return wordText(partOf(QDir(f.wordReports()).filePath(name), QStringLiteral("word/document.xml")));
}

// The text of every part of a written report: its main text, headers and footers.
QString everyPartText(const QString &docx)
{
    QStringList texts;
    // "word/" is five characters long, so a further "/" from index 5 on means a deeper folder:
    // "word/document.xml" is read, "word/theme/theme1.xml" is not. Choosing by place and not by
    // name also catches a header part with an unusual name, such as "word/rIdOwn.xml".
    for (const QString &entry : entriesOf(docx))
        if (entry.startsWith(QLatin1String("word/")) && entry.endsWith(QLatin1String(".xml")) &&
            entry.indexOf(u'/', 5) < 0)
            texts << wordText(partOf(docx, entry));
    return texts.join(u' ');
}

} // namespace

// Each test sets up its own ReportFixture first, then adds a test and a document, then makes an
// engine and the steps that refer to it. That order matters, since objects are destroyed in
// reverse and the steps hold on to the engine. Results are read from the fixture's lists of
// messages, modal windows and started programs and from the files written. The login state, by
// contrast, is reached through a global function and not through the fixture.
class WordReportStepsTest : public QObject
{
    Q_OBJECT
private slots:
    void builtOnceWithTheDocumentsValues();
    void existingReportReusedAsItStands_data();
    void existingReportReusedAsItStands();
    void templateChosenAmongSeveral();
    void checksBeforeTheBuild_data();
    void checksBeforeTheBuild();
    void failedBuildSaysSoOnce();
    void unknownNameAskedThroughTheInputBox();
    void reportShownOnlyWhenItExists();
    void previewShowsThePages();
    void printLandsOnTheQueue();
    void signedByTheDoctorOfItsKind_data();
    void signedByTheDoctorOfItsKind();
    void letterheadNamesTheCompany_data();
    void letterheadNamesTheCompany();
};

void WordReportStepsTest::builtOnceWithTheDocumentsValues()
{
    ReportFixture f;
    const qint32 test = f.addTest(QStringLiteral("X-Ray Chest PA"), {QStringLiteral("XRAY CHEST PA.docx")});
    const qint32 doc = f.addDocument(test, 42);
    // The two empty strings are the age and the gender, for the dashes checked at the end.
    const qint32 bigDoc = f.addDocument(test, 123456789, QString(), QString());
    QWidget screen;
    QProgressBar bar(&screen);
    bar.setRange(0, 100);
    QLabel busy(QStringLiteral("Please wait word processing in progress .................."), &screen);
    busy.hide();
    // The progress bar and the busy label are optional, as the other tests leave them out. Here
    // both are given to see them put back after the run.
    WordReportEngine engine(&screen, &bar);
    WordReportSteps steps(engine, &busy);

    QVERIFY(steps.run(doc, QStringLiteral("FORMATXRAY"), WordViewer::Open));
    // The file name is the document's id filled with zeros to eight digits, so 42 gives 00000042.
    QCOMPARE(steps.outName(), QStringLiteral("00000042.docx"));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    QVERIFY(f.modalShown.isEmpty()); // one template: no chooser
    const QString report = QDir(f.wordReports()).filePath(QStringLiteral("00000042.docx"));
    QCOMPARE(f.started.size(), 1);
    QVERIFY(f.started[0].first.endsWith(QLatin1String("soffice")));
    // The whole argument list is compared, so an added or reordered option fails as well. The
    // report's path comes last.
    QCOMPARE(f.started[0].second, (QStringList{"--writer", "--norestore", report}));
    // The patient's doctor and centre, the date as the program shows dates, the company's
    // radiologist; the template's text at its place.
    const QString text = reportText(f, QStringLiteral("00000042.docx"));
    // One comparison covers the labels, the values and their order. "Examination:" opens the
    // template's own text, so finding it right after the heading shows that the template was
    // inserted at its place.
    QVERIFY2(text.startsWith(QLatin1String(
                 "Patient Name Asha Kulkarni Lab No. 1207 Age / Sex 34 Y / Female Date 15-Dec-2026 "
                 "Referred By Dr. R. Patil Sample Coll. At Main Lab X-Ray Chest PA Examination:")),
             qPrintable(text));
    QVERIFY(text.contains(QLatin1String("No significant abnormality is seen in the chest. Advice:")));
    // A company row that keeps no qualification: the letterhead prints none of its own.
    QVERIFY2(text.contains(QLatin1String("Dr. S. Deshmukh Consultant Radiologist")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("MD (Radio-Diagnosis)")));
    // A finished run must leave the screen as it found it, with the bar empty and the label
    // hidden.
    QCOMPARE(bar.value(), bar.minimum());
    QVERIFY(busy.isHidden());
    // The letterhead stays as shipped.
    QCOMPARE(fileBytes(QDir(f.reports()).filePath(QStringLiteral("FORMATXRAY.docx"))),
             fileBytes(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/FORMATXRAY.docx")));

    // An id of nine digits keeps them all; a patient without age and gender keeps the letterhead's dashes.
    QVERIFY(steps.run(bigDoc, QStringLiteral("FORMATXRAY"), WordViewer::Open));
    QVERIFY(reportText(f, QStringLiteral("123456789.docx")).contains(QLatin1String("Age / Sex - / - Date")));
}

// Each row is a name under which a report of document 42 may already lie in the folder.
void WordReportStepsTest::existingReportReusedAsItStands_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("built here") << "00000042.docx";
    QTest::newRow("legacy name") << "00000042.doc";
    QTest::newRow("other letter case") << "00000042.DOCX";
}

void WordReportStepsTest::existingReportReusedAsItStands()
{
    QFETCH(QString, fileName);
    ReportFixture f;
    // The test lost its templates and its letterhead since the report was built.
    const qint32 test = f.addTest(QStringLiteral("X-Ray Chest PA"), {});
    f.addDocument(test, 42);
    QVERIFY(QFile::remove(QDir(f.reports()).filePath(QStringLiteral("FORMATXRAY.docx"))));
    const QString report = QDir(f.wordReports()).filePath(fileName);
    // The sonography letterhead serves as the existing report because its bytes differ from those
    // of a report built for this document. A rebuild would show in the comparison at the end.
    QVERIFY(QFile::copy(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/FORMATSONO.docx"), report));
    const QByteArray before = fileBytes(report);
    QWidget screen;
    WordReportEngine engine(&screen);
    WordReportSteps steps(engine);
    QVERIFY(steps.run(42, QStringLiteral("FORMATXRAY"), WordViewer::Open));
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(f.started.size(), 1);
    // The file itself is opened under its own name, also for ".doc" and ".DOCX", and not a
    // converted or renamed copy.
    QCOMPARE(f.started[0].second.last(), report);
    QCOMPARE(fileBytes(report), before);
}

void WordReportStepsTest::templateChosenAmongSeveral()
{
    ReportFixture f;
    const qint32 test = f.addTest(QStringLiteral("Abdomen"),
                                  {QStringLiteral("XRAY CHEST PA.docx"), QStringLiteral("USG ABDOMEN.docx"),
                                   QStringLiteral("HISTOPATHOLOGY.docx")});
    const qint32 doc = f.addDocument(test, 7);
    QWidget screen;
    WordReportEngine engine(&screen);
    WordReportSteps steps(engine);
    QStringList listed;
    // The callback holds this by reference, so changing it between the two runs changes what the
    // same callback does.
    int choice = -1; // none: Cancel
    // Called with the modal window while steps.run waits for it. The returned number is the
    // window's result, 0 for Cancel and 1 for OK, and it has to agree with the button clicked
    // inside.
    f.drive = [&](QWidget *w) {
        auto *chooser = qobject_cast<frmWordList *>(w);
        if (!chooser)
            return 0;
        // Emptied first, so the list describes the latest showing and does not grow over two runs.
        listed.clear();
        for (int i = 0; i < chooser->lstFile->topLevelItemCount(); ++i)
            listed << chooser->lstFile->topLevelItem(i)->text(0);
        if (choice < 0) {
            chooser->cmdCancel_Click();
            return 0;
        }
        chooser->lstFile->topLevelItem(choice)->setSelected(true);
        chooser->cmdOK_Click();
        return 1;
    };
    // Cancel ends the steps without a word, and nothing is written.
    QVERIFY(!steps.run(doc, QStringLiteral("FORMATXRAY"), WordViewer::Open));
    QCOMPARE(f.modalShown, QStringList{"frmWordList"});
    // The templates appear in the order in which they were attached to the test; sorted by name,
    // HISTOPATHOLOGY would come first.
    QCOMPARE(listed, (QStringList{"XRAY CHEST PA.docx", "USG ABDOMEN.docx", "HISTOPATHOLOGY.docx"}));
    QVERIFY(f.messages.isEmpty() && f.started.isEmpty());
    // Cancel comes before anything is written, so the folder must be completely empty.
    QVERIFY(QDir(f.wordReports()).entryList(QDir::Files).isEmpty());

    choice = 1;
    QVERIFY(steps.run(doc, QStringLiteral("FORMATXRAY"), WordViewer::Open));
    // The choice is also left in the login state. Index 1 is the second name in the list, USG
    // ABDOMEN.docx, and the text checked next comes from that template.
    QCOMPARE(loginState().gWordFormat, QStringLiteral("USG ABDOMEN.docx"));
    QVERIFY(reportText(f, QStringLiteral("00000007.docx")).contains(QLatin1String("Liver: Normal in size")));
}

// In these messages "Template file" is the letterhead and "Data file" is the template attached to
// the test. An empty message means that the steps end silently.
void WordReportStepsTest::checksBeforeTheBuild_data()
{
    QTest::addColumn<QStringList>("templateNames");
    QTest::addColumn<QString>("printFormat");
    QTest::addColumn<QString>("message");
    QTest::newRow("no template attached") << QStringList{} << "FORMATXRAY"
                                          << "No Format are attached";
    QTest::newRow("no letterhead") << QStringList{"XRAY CHEST PA.docx"} << "FORMATNONE"
                                   << "Template file does not found";
    QTest::newRow("template missing") << QStringList{"GONE.docx"} << "FORMATXRAY"
                                      << "Data file does not found";
    // A stored name that leads out of the template folder names no template.
    QTest::newRow("name with a folder") << QStringList{"../Reports/FORMATXRAY.docx"} << "FORMATXRAY"
                                        << "Data file does not found";
    // Both files are missing here, and only the letterhead may be reported; this fixes the order
    // of the two checks.
    QTest::newRow("letterhead checked first") << QStringList{"GONE.docx"} << "FORMATNONE"
                                              << "Template file does not found";
    // One template with an empty name is not the same as no template: the list has an entry, so
    // the "No Format" message does not come, and the steps just end.
    QTest::newRow("empty name chosen") << QStringList{QString()} << "FORMATXRAY"
                                       << "";
}

void WordReportStepsTest::checksBeforeTheBuild()
{
    QFETCH(QStringList, templateNames);
    QFETCH(QString, printFormat);
    QFETCH(QString, message);
    ReportFixture f;
    const qint32 doc = f.addDocument(f.addTest(QStringLiteral("X"), templateNames, printFormat));
    QWidget screen;
    WordReportEngine engine(&screen);
    WordReportSteps steps(engine);
    // Print is asked for, but no printer name is set, as each row has to stop before a viewer is
    // reached.
    QVERIFY(!steps.run(doc, printFormat, WordViewer::Print));
    // Comparing the whole list also rules out a second message after the expected one.
    QCOMPARE(f.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(f.messages.isEmpty() || f.messages[0].title == QLatin1String("Orvane"));
    QVERIFY(QDir(f.wordReports()).entryList(QDir::Files).isEmpty());
    // A document that is gone ends the steps without a word.
    f.messages.clear();
    // No document has the id 999 in this fixture. The messages are emptied before, so that the
    // row's own message is not counted here.
    QVERIFY(!steps.run(999, printFormat, WordViewer::Print));
    QVERIFY(f.messages.isEmpty());
}

void WordReportStepsTest::failedBuildSaysSoOnce()
{
    ReportFixture f;
    // A letterhead without the bookmark for the report's text.
    DocxBuilder()
        .body(para(docvar(QStringLiteral("LABNO"))))
        .write(QDir(f.reports()).filePath(QStringLiteral("FORMATBAD.docx")));
    const qint32 doc = f.addDocument(
        f.addTest(QStringLiteral("X"), {QStringLiteral("XRAY CHEST PA.docx")}, QStringLiteral("FORMATBAD")));
    QWidget screen;
    WordReportEngine engine(&screen);
    WordReportSteps steps(engine);
    QVERIFY(!steps.run(doc, QStringLiteral("FORMATBAD"), WordViewer::Open));
    // One message, and no second one from a viewer sent to a file that is not there.
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].text.startsWith(QLatin1String("Unhanled Error: The letterhead ")),
             qPrintable(f.messages[0].text));
    // The message must name the missing bookmark, since that is what the laboratory has to add to
    // its letterhead.
    QVERIFY(f.messages[0].text.contains(QLatin1String("has no bookmark \"Data\"")));
    QVERIFY(f.started.isEmpty());
    // Hidden files are counted too, so a half-written report under a dotted name would be noticed.
    QVERIFY(QDir(f.wordReports()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void WordReportStepsTest::unknownNameAskedThroughTheInputBox()
{
    ReportFixture f;
    // WARD is a name the program has no value for. It stands once in the header and once in the
    // body, ahead of the "Data" bookmark, and the builder stores the header as "word/hdr1.xml"
    // after the id given here.
    DocxBuilder()
        .header(QStringLiteral("hdr1"), para(docvar(QStringLiteral("WARD"))))
        .sectPr(QStringLiteral("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"hdr1\"/></w:sectPr>"))
        .body(para(docvar(QStringLiteral("WARD"))) + para(bookmark(QStringLiteral("Data"), 0)))
        .write(QDir(f.reports()).filePath(QStringLiteral("FORMATWARD.docx")));
    const qint32 doc = f.addDocument(
        f.addTest(QStringLiteral("X"), {QStringLiteral("XRAY CHEST PA.docx")}, QStringLiteral("FORMATWARD")));
    QStringList questions;
    // The input box is answered from here while the build waits for it. Title and question are
    // stored together, so the list holds one line for each time the user was asked.
    f.drive = [&](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        if (!box)
            return 0;
        questions << box->windowTitle() + QStringLiteral(" | ") + box->labelText();
        box->setTextValue(QStringLiteral("Ward 4"));
        return int(QDialog::Accepted);
    };
    QWidget screen;
    WordReportEngine engine(&screen);
    WordReportSteps steps(engine);
    QVERIFY(steps.run(doc, QStringLiteral("FORMATWARD"), WordViewer::Open));
    // One question for two fields: the answer is kept for the rest of the build and fills the
    // header and the body alike.
    QCOMPARE(questions, QStringList{"Value not recognised for Despatch Note! | Enter value for: WARD"});
    // The document was added without a fixed id, so the name is worked out as the steps do it, in
    // decimal and filled with zeros to eight digits; an id of 7 gives 00000007.docx.
    const QString report =
        QDir(f.wordReports()).filePath(QStringLiteral("%1.docx").arg(doc, 8, 10, QLatin1Char('0')));
    QCOMPARE(wordText(partOf(report, QStringLiteral("word/hdr1.xml"))), QStringLiteral("Ward 4"));
    // "Examination:" following directly shows that the template's text went in at the bookmark
    // behind the field.
    QVERIFY(wordText(partOf(report, QStringLiteral("word/document.xml")))
                .startsWith(QLatin1String("Ward 4 Examination:")));
}

void WordReportStepsTest::reportShownOnlyWhenItExists()
{
    ReportFixture f;
    const qint32 doc =
        f.addDocument(f.addTest(QStringLiteral("X"), {QStringLiteral("XRAY CHEST PA.docx")}), 42);
    QWidget screen;
    WordReportEngine engine(&screen);
    WordReportSteps steps(engine);
    // The search-and-print screens never build: no report, nothing happens and nothing is said.
    QVERIFY(!steps.showExisting(doc, WordViewer::Open));
    QVERIFY(f.messages.isEmpty() && f.started.isEmpty());
    QVERIFY(QDir(f.wordReports()).entryList(QDir::Files).isEmpty());
    QVERIFY(steps.run(doc, QStringLiteral("FORMATXRAY"), WordViewer::Open));
    QVERIFY(steps.showExisting(doc, WordViewer::Open));
    // One start comes from run, which built the report, and one from showExisting, which found it.
    QCOMPARE(f.started.size(), 2);
    // Showing a report also sets the patient's name in the login state.
    QCOMPARE(loginState().gWordPatientName, QStringLiteral("Asha Kulkarni"));
    // An unknown document is treated like a missing report, without a message.
    QVERIFY(!steps.showExisting(999, WordViewer::Open));
    QVERIFY(f.messages.isEmpty());
}

void WordReportStepsTest::previewShowsThePages()
{
    if (!hasLibreOffice())
        QSKIP("LibreOffice is not installed");
    ReportFixture f;
    const qint32 doc =
        f.addDocument(f.addTest(QStringLiteral("Abdomen"), {QStringLiteral("USG ABDOMEN.docx")}), 42);
    auto *screen = new QWidget;
    WordReportEngine engine(screen);
    WordReportSteps steps(engine);
    QVERIFY(steps.run(doc, QStringLiteral("FORMATXRAY"), WordViewer::Preview));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    // A QPointer turns null when the window is deleted, which is how its end is noticed below. A
    // plain pointer would be left dangling.
    QPointer<WordReportPreview> preview = engine.lastPreview();
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->pageCount(), 1);
    // Copied now, because the preview cannot be asked for its path once it is closed.
    const QString pdf = preview->pdfPath();
    const QString text = pdfPlainText(pdf);
    QVERIFY2(text.contains(QLatin1String("Asha Kulkarni")) &&
                 text.contains(QLatin1String("No significant abnormality is detected")),
             qPrintable(text));
    // The preview stays open for the user; closing it takes its PDF with it.
    preview->cmdExit_Click();
    QTRY_VERIFY(preview.isNull());
    QVERIFY(!QFile::exists(pdf));
    delete screen;
}

void WordReportStepsTest::printLandsOnTheQueue()
{
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Bill")))
        QSKIP("CUPS with the queue \"Bill\" is not running (run scripts/start-test-services)");
    if (!hasLibreOffice())
        QSKIP("LibreOffice is not installed");
    ReportFixture f;
    const qint32 doc =
        f.addDocument(f.addTest(QStringLiteral("Histo"), {QStringLiteral("HISTOPATHOLOGY.docx")},
                                QStringLiteral("FORMATSONO")),
                      4242);
    QWidget screen;
    WordReportEngine engine(&screen);
    // Chooses the queue for this engine, so the job does not depend on the computer's default
    // printer.
    engine.setPrinterName(QStringLiteral("Bill"));
    WordReportSteps steps(engine);
    const PrintQueueLock queues; // until its jobs are found
    const QString out = PrintQueueLock::folder();
    // Listed before printing, since files of earlier jobs may still lie in the folder and could
    // carry the same number.
    const QStringList before = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QVERIFY(steps.run(doc, QStringLiteral("FORMATSONO"), WordViewer::Print));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    QString landed;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The job is known by the document's number in the file name, filled to eight digits,
            // so 4242 is sought as 00004242. The folder is listed again at each try for up to 30
            // seconds.
            for (const QString &job : QDir(out).entryList({QStringLiteral("*00004242*.pdf")}, QDir::Files))
                if (!before.contains(job))
                    landed = QDir(out).filePath(job);
            return !landed.isEmpty();
        }(),
        30000);
    // The sonologist signs the letterhead's PATHOLOGY field.
    QTRY_VERIFY_WITH_TIMEOUT(pdfPlainText(landed).contains(QLatin1String("Proliferative phase endometrium")),
                             10000);
    QVERIFY(pdfPlainText(landed).contains(QLatin1String("Dr. V. Rao")));
    QFile::remove(landed);
}

// The expected signature joins two sources. The kind of test decides the doctor and the
// qualification, while the letterhead supplies the line "Consultant ...". Kind "H" on FORMATSONO
// therefore gives Dr. S. Iyer with "MD, DPB" above "Consultant Sonologist".
void WordReportStepsTest::signedByTheDoctorOfItsKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("letterhead");
    QTest::addColumn<QString>("signature");
    // Each signs with the qualification the company row keeps for that doctor.
    QTest::newRow("histopathology") << "H"
                                    << "FORMATHISTO"
                                    << "Dr. S. Iyer MD, DPB Consultant Pathologist";
    // A test set up before the histopathology letterhead shipped: still its pathologist.
    QTest::newRow("histopathology on the sonography letterhead")
        << "H"
        << "FORMATSONO"
        << "Dr. S. Iyer MD, DPB Consultant Sonologist";
    QTest::newRow("histopathology on the X-ray letterhead") << "H"
                                                            << "FORMATXRAY"
                                                            << "Dr. S. Iyer MD, DPB Consultant Radiologist";
    QTest::newRow("sonography") << "S"
                                << "FORMATSONO"
                                << "Dr. V. Rao DMRD, DNB Consultant Sonologist";
    QTest::newRow("X-ray") << "X"
                           << "FORMATXRAY"
                           << "Dr. S. Deshmukh MD (Radio-Diagnosis), FRCR Consultant Radiologist";
}

// The report names the doctor of its kind as signatory, and the age as a laboratory writes it.
void WordReportStepsTest::signedByTheDoctorOfItsKind()
{
    QFETCH(QString, type);
    QFETCH(QString, letterhead);
    QFETCH(QString, signature);
    ReportFixture f;
    {
        // The inner block destroys the query before the steps work on the database.
        QSqlQuery company(QSqlDatabase::database(QLatin1String(SystemConnectionName)));
        QVERIFY(company.exec(QStringLiteral("UPDATE COMPANY SET COMPANY_Pathologist = 'Dr. S. Iyer' WHERE "
                                            "COMPANY_Setupid = 1")));
        // An update that matches no row is no error in SQL, so the count tells whether company 1
        // exists. If it does not, it is inserted, and the qualifications below then have a row to
        // go to in either case.
        if (company.numRowsAffected() == 0)
            QVERIFY(
                company.exec(QStringLiteral("INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, "
                                            "COMPANY_Pathologist) VALUES (1, 'City Lab', 'Dr. S. Iyer')")));
        QVERIFY(company.prepare(
            QStringLiteral("UPDATE COMPANY SET COMPANY_PathoDegree = ?, COMPANY_RadDegree = ?, "
                           "COMPANY_SonoDegree = ? WHERE COMPANY_Setupid = 1")));
        company.addBindValue(QStringLiteral("MD, DPB"));
        company.addBindValue(QStringLiteral("MD (Radio-Diagnosis), FRCR"));
        company.addBindValue(QStringLiteral("DMRD, DNB"));
        QVERIFY(company.exec());
    }
    // The age is stored as "2;3;0" and must be printed as "2 Yrs 3 Mths"; the part that is zero is
    // left out.
    const qint32 doc = f.addDocument(f.addTest(QStringLiteral("Endometrial Biopsy"),
                                               {QStringLiteral("HISTOPATHOLOGY.docx")}, letterhead, type),
                                     77, QStringLiteral("2;3;0"));
    QWidget screen;
    WordReportEngine engine(&screen);
    WordReportSteps steps(engine);
    QVERIFY(steps.run(doc, letterhead, WordViewer::Open));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    const QString text = reportText(f, QStringLiteral("00000077.docx"));
    QVERIFY2(text.contains(signature), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Age / Sex 2 Yrs 3 Mths / Female")), qPrintable(text));
    // Names and qualifications that belong to the expected signature are passed over, and the rest
    // must not appear. For kind "H" that skips "Dr. S. Iyer" and "MD, DPB" and checks the other
    // five.
    for (const char *other :
         {"Dr. S. Iyer", "Dr. V. Rao", "Dr. S. Deshmukh", "MD, DPB", "FRCR", "DMRD, DNB", "MD (Pathology)"})
        if (!signature.contains(QLatin1String(other)))
            QVERIFY2(!text.contains(QLatin1String(other)), other);
}

void WordReportStepsTest::letterheadNamesTheCompany_data()
{
    QTest::addColumn<QString>("letterhead");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("header"); // what the report's header says, in order
    const QString name = QStringLiteral("SUNRISE DIAGNOSTICS");
    // The address is expected as one line made of the row's two address fields, city, state and
    // postal code, joined by commas.
    const QString address = QStringLiteral("5 Hill Road, Kothrud, Pune, Maharashtra, 411038");
    QTest::newRow("X-ray") << "FORMATXRAY"
                           << "X"
                           << "reports@sunrise.example"
                           << QStringList{name, address,
                                          "Tel. 020 2541 7788 | E-mail reports@sunrise.example"};
    // With an empty e-mail the telephone number is the whole of the contact that this row looks
    // for.
    QTest::newRow("sonography, a company without e-mail")
        << "FORMATSONO"
        << "S"
        << "" << QStringList{name, address, "Tel. 020 2541 7788"};
    QTest::newRow("histopathology") << "FORMATHISTO"
                                    << "H"
                                    << "reports@sunrise.example"
                                    << QStringList{name, address,
                                                   "Tel. 020 2541 7788 | E-mail reports@sunrise.example"};
    // A letterhead of the laboratory's own, without the company's fields: used as it stands.
    QTest::newRow("the laboratory's own letterhead")
        << "OWN"
        << "X"
        << "reports@sunrise.example" << QStringList{"Sunrise Diagnostics Pvt. Ltd. - our own paper"};
}

// A report built on a fresh installation names the company of its row as it stands when the
// report is built (renamed since the login here), and no other laboratory.
void WordReportStepsTest::letterheadNamesTheCompany()
{
    QFETCH(QString, letterhead);
    QFETCH(QString, type);
    QFETCH(QString, email);
    QFETCH(QStringList, header);
    ReportFixture f;
    {
        QSqlQuery company(QSqlDatabase::database(QLatin1String(SystemConnectionName)));
        company.prepare(QStringLiteral(
            "UPDATE COMPANY SET COMPANY_Name = 'Sunrise Diagnostics', COMPANY_Address1 = '5 Hill Road', "
            "COMPANY_Address2 = 'Kothrud', COMPANY_City = 'Pune', COMPANY_State = 'Maharashtra', "
            "COMPANY_PostalCode = '411038', COMPANY_PhoneNumber = '020 2541 7788', COMPANY_Email = ? "
            "WHERE COMPANY_Setupid = 1"));
        company.addBindValue(email);
        // The update must meet exactly one row. If the fixture had no company 1, the test stops
        // here and not later with a puzzling header.
        QVERIFY2(company.exec() && company.numRowsAffected() == 1, qPrintable(company.lastError().text()));
    }
    // "OWN" is a mark for this test and no file name. The row writes its own letterhead over
    // FORMATXRAY.docx in the fixture's reports folder, and from there the steps use it like the
    // shipped one.
    QString format = letterhead;
    if (letterhead == u"OWN") {
        format = QStringLiteral("FORMATXRAY");
        DocxBuilder()
            .header(QStringLiteral("rIdOwn"),
                    para(run(QStringLiteral("Sunrise Diagnostics Pvt. Ltd. - our own paper"))))
            .body(para(run(QStringLiteral("Patient ")) + docvar(QStringLiteral("PATIENTNAME"))) +
                  para(bookmark(QStringLiteral("Data"), 0)))
            .sectPr(QStringLiteral(
                "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdOwn\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/>"
                "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" "
                "w:gutter=\"0\"/></w:sectPr>"))
            .write(QDir(f.reports()).filePath(QStringLiteral("FORMATXRAY.docx")));
    }
    const qint32 doc = f.addDocument(
        f.addTest(QStringLiteral("X-Ray Chest PA"), {QStringLiteral("XRAY CHEST PA.docx")}, format, type),
        31);
    QWidget screen;
    WordReportEngine engine(&screen);
    WordReportSteps steps(engine);
    QVERIFY(steps.run(doc, format, WordViewer::Open));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    // Each field of the letterhead has to find its value in the data; a name without one would
    // bring up the input box.
    QVERIFY(f.modalShown.isEmpty()); // nothing asked through the input box
    const QString report = QDir(f.wordReports()).filePath(QStringLiteral("00000031.docx"));
    QString headerText;
    // The shipped letterheads keep their headers in parts beginning with "word/header", while the
    // builder names the part after the id "rIdOwn". Both are gathered, with a blank between them
    // so that words of two parts do not run together.
    for (const QString &entry : entriesOf(report))
        if (entry.startsWith(QLatin1String("word/header")) || entry == u"word/rIdOwn.xml")
            headerText += wordText(partOf(report, entry)) + u' ';
    headerText = headerText.simplified();
    qsizetype at = 0;
    for (const QString &piece : header) {
        // Letter case is ignored because the row holds "Sunrise Diagnostics" and the rows above
        // expect capitals. Starting at the end of the last match keeps the pieces in order.
        const qsizetype found = headerText.indexOf(piece, at, Qt::CaseInsensitive);
        QVERIFY2(found >= 0, qPrintable(piece + QStringLiteral(" not in: ") + headerText));
        at = found + piece.size();
    }
    // The unwanted names are sought in the footers and the main text as well, not just in the
    // header gathered above.
    const QString all = everyPartText(report).simplified();
    for (const char *other : {"City Diagnostic", "Nashik", "citydiagnostic", "Station Road", "My Laboratory"})
        QVERIFY2(!all.contains(QLatin1String(other), Qt::CaseInsensitive), qPrintable(all));
    QVERIFY(all.contains(QLatin1String("Asha Kulkarni")));

    // As the patient reads it: LibreOffice's PDF of the report.
    if (letterhead != u"FORMATXRAY")
        return;
    if (!hasLibreOffice())
        QSKIP("LibreOffice is not installed");
    const QString pdf = QDir(f.folder()).filePath(QStringLiteral("report.pdf"));
    const Result<> converted = word::LibreOfficeRunner::shared().convert(report, QStringLiteral("pdf"), pdf);
    QVERIFY2(converted.ok(), qPrintable(converted.message()));
    // Setting this variable to a folder keeps a copy of the PDF to look at; without it nothing is
    // copied.
    const QString keep = qEnvironmentVariable("ORVANE_KEEP_PDF");
    if (!keep.isEmpty()) {
        // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
        QFile::remove(QDir(keep).filePath(QStringLiteral("word-xray.pdf")));
        QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("word-xray.pdf")));
    }
    const QString text = pdfPlainText(pdf);
    // Checks the same pieces again in the PDF, since a header that is right in the file could
    // still be missing from the printed page.
    for (const QString &piece : header)
        QVERIFY2(text.contains(piece, Qt::CaseInsensitive),
                 qPrintable(piece + QStringLiteral(" not in: ") + text));
    for (const char *other : {"City Diagnostic", "Nashik", "citydiagnostic", "Station Road"})
        QVERIFY2(!text.contains(QLatin1String(other), Qt::CaseInsensitive), qPrintable(text));
    QVERIFY(text.indexOf(QLatin1String("SUNRISE DIAGNOSTICS")) <
            text.indexOf(QLatin1String("Asha Kulkarni")));
}

ORVANE_TEST(WordReportStepsTest)
#include "tst_steps.moc"

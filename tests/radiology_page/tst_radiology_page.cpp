// The radiology page of the quick window on a real installation: the patients and documents of the
// working period, the Word reports built once and opened, previewed or printed with one template and
// with several, the chooser's Cancel, missing files with their messages, and the print counts.
#include "DocxFixture.h"
#include "ReportFixture.h"
#include "support/PrintQueueLock.h"
#include "support/SmsWindowStandIn.h"
#include "support/TestRunner.h"

#include "core/LoginState.h"
#include "core/ui/ScreenRegistry.h"
#include "masters/ui/frmWordList.h"
#include "platform/word/LibreOfficeRunner.h"
#include "quick_registration/ui/QuickRadiologyPage.h"
#include "quick_registration/ui/frmQuickPatient.h"
#include "registration/ui/PatientTree.h"
#include "result_printing/ui/WordReportEngine.h"
#include "result_printing/ui/WordReportPreview.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace orvane;
using namespace orvane::test;

namespace {

// The test dates hang together: the working period is set to this day, the rows inserted by hand
// carry '2026-12-15' in their SQL, and the one outside it carries '2026-12-14'. Change them
// together or the lists come out empty.
const QDate Day(2026, 12, 15);

// Asked before the steps that need a PDF, so that a machine without LibreOffice skips them instead
// of failing. Editing a report is tested without it.
bool hasLibreOffice()
{
    return word::LibreOfficeRunner::shared().program().ok();
}

// The installation with the working period of the documents' day, used by an administrator.
struct Radiology
{
    // Declared as a member so that the fixture is fully set up before the constructor body
    // overwrites the login state. That state is reached through loginState() and not kept here, so
    // tests set it again by building their own Radiology.
    ReportFixture f;
    Radiology()
    {
        loginState().gFromDate = Day;
        loginState().gToDate = Day;
        loginState().gIsAdmin = true;
    }
    // Reads the print count straight from the table, not through the page. A document that is not
    // there gives -1, so a lost row cannot pass for one printed zero times; a NULL count reads as
    // 0.
    int count(qint32 documentId) const
    {
        QSqlQuery q(f.db());
        q.prepare(QStringLiteral("SELECT NoOfPrintOuts FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"));
        q.addBindValue(documentId);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The fixture hands back document ids, while the tree and the grid work by patient id; this
    // bridges the two. It needs the DOCHDR row to exist and gives 0 otherwise.
    qint32 patientOf(qint32 documentId) const
    {
        QSqlQuery q(f.db());
        q.prepare(QStringLiteral("SELECT DOCHDR_lPatientId FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"));
        q.addBindValue(documentId);
        q.exec();
        return q.next() ? q.value(0).toInt() : 0;
    }
    // QDir sorts by name unless told otherwise, so the lists compared in the tests must be written
    // in name order, "00000031.doc" before "00000031.docx".
    QStringList reports() const { return QDir(f.wordReports()).entryList(QDir::Files); }
};

// The page with the patient's documents listed and the row of a document made active.
void showDocuments(QuickRadiologyPage &page, qint32 patientId, qint32 documentId = 0)
{
    // Filling comes first because the rows to search exist only afterwards. With the default
    // documentId of 0 no row is expected to match, which is how tests get a filled grid without an
    // active document.
    page.FillGridWithDocument(patientId);
    // Column 0 holds the document id as text. The page's column constants count from 1 and Qt's
    // columns from 0, hence the "- 1" here and in the checks below.
    for (int r = 0; r < page.grdTestList2->rowCount(); ++r)
        if (page.grdTestList2->item(r, 0)->text().toInt() == documentId)
            page.grdTestList2->setCurrentCell(r, QuickRadiologyPage::TestName - 1);
}

// A picture of the page when ORVANE_SHOTS names a folder, to look at.
void shoot(QWidget *w, const QString &name)
{
    // Without the variable this does nothing, so no check may depend on the picture. The folder
    // has to exist already, as save() does not create it.
    const QString folder = qEnvironmentVariable("ORVANE_SHOTS");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QStringList nodeTexts(const QuickRadiologyPage &page)
{
    QStringList texts;
    // The tree must have been filled before this is called: a cleared tree has no top-level item
    // and the next line would go through a null pointer. A filled one has its root even when there
    // are no patients.
    const QTreeWidgetItem *root = page.tvwDocumentRadio->topLevelItem(0);
    texts << root->text(0);
    for (int i = 0; i < root->childCount(); ++i)
        texts << root->child(i)->text(0);
    return texts;
}

// Chooses the template at `choice` in the chooser, or cancels it with -1.
std::function<int(QWidget *)> chooser(int choice, QStringList *listed = nullptr)
{
    // The function runs later, when a modal window opens, so `listed` is kept as a pointer and the
    // caller's list must still be alive then. A window other than the chooser is answered with 0
    // and left alone.
    return [choice, listed](QWidget *w) {
        auto *list = qobject_cast<frmWordList *>(w);
        if (!list)
            return 0;
        // The names are collected before the choice is acted on, so the Cancel cases can check the
        // listing as well.
        if (listed)
            for (int i = 0; i < list->lstFile->topLevelItemCount(); ++i)
                *listed << list->lstFile->topLevelItem(i)->text(0);
        // Cancel and OK go through the form's own handlers, so what the form does on each is
        // exercised too; the value returned stands for the dialog's result, 0 for cancelled and 1
        // for accepted.
        if (choice < 0) {
            list->cmdCancel_Click();
            return 0;
        }
        list->lstFile->topLevelItem(choice)->setSelected(true);
        list->cmdOK_Click();
        return 1;
    };
}

} // namespace

// Qt Test runs the private slots and feeds a slot from its namesake ending in _data, one run per
// row. Tests build their own Radiology, so documents, messages and counts do not carry over from
// one to the next.
class RadiologyPageTest : public QObject
{
    Q_OBJECT
private slots:
    void treeOfThePeriod()
    {
        Radiology r;
        QuickRadiologyPage page;
        // An installation without documents still gets its root node, which is what nodeTexts
        // relies on.
        page.FillRadiologyTree();
        QCOMPARE(nodeTexts(page), QStringList{QStringLiteral("LIST OF PATIENTS")});
        const qint32 xray =
            r.f.addTest(QStringLiteral("X-Ray Chest PA"), {QStringLiteral("XRAY CHEST PA.docx")});
        // Category "P" with no template: the patient registered for this test alone must not get a
        // node in the radiology tree.
        const qint32 pathology =
            r.f.addTest(QStringLiteral("CBC"), {}, QStringLiteral("FORMAT01"), QStringLiteral("P"));
        // The age text "5;6;0" is what leads to ChildIcon further down. The third patient gets an
        // empty age and is a woman, to show the fallback to the adult icon.
        const qint32 first = r.f.addDocument(xray, 0, QStringLiteral("5;6;0"), QStringLiteral("Male"));
        r.f.addDocument(pathology, 0, QStringLiteral("40"), QStringLiteral("Female")); // pathology only
        const qint32 third = r.f.addDocument(xray, 0, QString(), QStringLiteral("Female"));
        // The expected name for the first patient is the fixture's own, so the third is renamed;
        // otherwise the two nodes could not be told apart.
        r.f.exec(QStringLiteral("UPDATE PATIENT SET PATIENT_Name = 'Bina Shah' WHERE PATIENT_id = ?"),
                 {r.patientOf(third)});
        // A second document of the first patient with another lab number: still one node.
        r.f.exec(
            QStringLiteral(
                "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
                "DOCHDR_dDate, DOCHDR_TestCatID, labno) VALUES (90, ?, 5, '2026-12-15 11:00:00', ?, 1300)"),
            {r.patientOf(first), xray});
        // Outside the period.
        const qint32 old = r.f.addDocument(xray);
        // One day before the period starts. If the date filter were dropped, this patient would
        // appear as a third node under the root.
        r.f.exec(QStringLiteral(
                     "UPDATE DOCHDR SET DOCHDR_dDate = '2026-12-14 09:00:00' WHERE DOCHDR_lDocumentId = ?"),
                 {old});
        page.FillRadiologyTree();
        QCOMPARE(nodeTexts(page),
                 (QStringList{QStringLiteral("LIST OF PATIENTS"), QStringLiteral("Asha Kulkarni"),
                              QStringLiteral("Bina Shah")}));
        // The caption names the order a click would switch to, not the one in force: by name the
        // root says "LIST OF PATIENTS" and the box offers the lab number, and the other way round
        // after the click.
        QCOMPARE(page.ChkRadioSort->text(), QStringLiteral(" Sort by Lab No"));
        QTreeWidgetItem *root = page.tvwDocumentRadio->topLevelItem(0);
        QCOMPARE(PatientTree::iconNumber(root->child(0)), int(ChildIcon));
        QCOMPARE(PatientTree::iconNumber(root->child(1)), int(WomanIcon)); // a blank age counts as 18
        // The node carries the patient id under TagRole.
        QCOMPARE(root->child(0)->data(0, PatientTree::TagRole).toInt(), r.patientOf(first));
        // Lab-number mode: the latest document's lab number, in registration order.
        page.ChkRadioSort->setChecked(true);
        // setChecked() does not emit clicked(), so the handler is called by hand after the state
        // is set. It reads the new state and fills the tree again.
        page.ChkRadioSort_Click();
        // The first patient shows 1300, taken from document 90 at 11:00, and not the number of its
        // earlier document. Bina Shah follows with 1207 although that number is lower, because the
        // order is that of registration.
        QCOMPARE(nodeTexts(page), (QStringList{QStringLiteral("LIST OF Lab No"), QStringLiteral("1300"),
                                               QStringLiteral("1207")}));
        QCOMPARE(page.ChkRadioSort->text(), QStringLiteral(" Sort by Patient Name"));
        // A click on the root leaves the grid as it is; a patient's node fills it.
        root = page.tvwDocumentRadio->topLevelItem(0);
        // The root was fetched again just above, since the change of order rebuilt the tree and
        // the earlier pointer may belong to a deleted item. The grid has not been filled yet, so 0
        // rows means the click did nothing.
        page.tvwDocumentRadio_NodeClick(root);
        QCOMPARE(page.grdTestList2->rowCount(), 0);
        // Two rows: the document added first and document 90, both of the same patient though the
        // tree shows one node for them.
        page.tvwDocumentRadio_NodeClick(page.tvwDocumentRadio->topLevelItem(0)->child(0));
        QCOMPARE(page.grdTestList2->rowCount(), 2);
        // From the keyboard: the arrows move to a patient and Enter chooses it.
        page.FillRadiologyTree();
        // Still in lab-number order, so from the root the first Down reaches 1300 and the second
        // 1207. The grid holds two rows from the click before, and a single row afterwards proves
        // that Enter refilled it.
        page.tvwDocumentRadio->setCurrentItem(page.tvwDocumentRadio->topLevelItem(0));
        QTest::keyClick(page.tvwDocumentRadio, Qt::Key_Down);
        QTest::keyClick(page.tvwDocumentRadio, Qt::Key_Down);
        QTest::keyClick(page.tvwDocumentRadio, Qt::Key_Return);
        QCOMPARE(page.grdTestList2->rowCount(), 1); // Bina Shah's one X-ray
        // Tab on into the list: its first document is the one the commands act on.
        page.show();
        // Focus events reach a widget only in an active window, so the focus change below would
        // have no effect before this.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // Choosing a patient fills the list but makes no document active. Only the focus arriving
        // by Tab moves the current row from -1 to 0.
        QCOMPARE(page.grdTestList2->currentRow(), -1);
        page.grdTestList2->setFocus(Qt::TabFocusReason);
        QCOMPARE(page.grdTestList2->currentRow(), 0);
    }

    void gridOfAPatient()
    {
        Radiology r;
        const qint32 xray =
            r.f.addTest(QStringLiteral("X-Ray Chest PA"), {QStringLiteral("XRAY CHEST PA.docx")});
        const qint32 usg = r.f.addTest(QStringLiteral("USG Abdomen"), {QStringLiteral("USG ABDOMEN.docx")},
                                       QStringLiteral("FORMATSONO"), QStringLiteral("S"));
        // A test used only as the Profileid of document 12. Its name has to appear in brackets
        // after the name of the document's own test.
        const qint32 package =
            r.f.addTest(QStringLiteral("Antenatal Package"), {}, QString(), QStringLiteral("R"));
        const qint32 doc = r.f.addDocument(xray, 11);
        const qint32 patient = r.patientOf(doc);
        // Document 12 is expected on row 0 and document 11 on row 1. Its 'Y' in MarkComplete is
        // what turns the row green.
        r.f.exec(
            QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
                           "DOCHDR_dDate, DOCHDR_TestCatID, labno, Profileid, MarkComplete) VALUES "
                           "(12, ?, 5, '2026-12-15 10:30:00', ?, 1207, ?, 'Y')"),
            {patient, usg, package});
        // Document 11 gets a result line but no completion mark, so its row must keep the ordinary
        // background: results alone do not make a document complete. The values follow the column
        // order of DOCDET, as no names are given.
        r.f.exec(QStringLiteral("INSERT INTO DOCDET VALUES (11, 1, '', ?, 'Normal study')"), {xray});
        QuickRadiologyPage page;
        page.resize(1000, 500);
        page.FillRadiologyTree();
        showDocuments(page, patient);
        shoot(&page, QStringLiteral("RadiologyPage"));
        QCOMPARE(page.grdTestList2->rowCount(), 2);
        QCOMPARE(page.grdTestList2->item(0, QuickRadiologyPage::TestName - 1)->text(),
                 QStringLiteral("USG Abdomen [ Antenatal Package ]"));
        QCOMPARE(page.grdTestList2->item(0, QuickRadiologyPage::Type - 1)->text(), QStringLiteral("S"));
        QCOMPARE(page.grdTestList2->item(0, QuickRadiologyPage::PrintFormat - 1)->text(),
                 QStringLiteral("FORMATSONO"));
        QCOMPARE(page.grdTestList2->item(0, QuickRadiologyPage::Date - 1)->text(),
                 QStringLiteral("15-Dec-2026"));
        QCOMPARE(page.grdTestList2->item(1, QuickRadiologyPage::DoctorName - 1)->text(),
                 QStringLiteral("Dr. R. Patil"));
        QCOMPARE(page.grdTestList2->item(0, 5)->background().color(), QColor(0, 255, 0)); // complete
        QCOMPARE(page.grdTestList2->item(1, 5)->background().color(), page.palette().color(QPalette::Base));
        // The document id in column 0 is hidden from the user but still there as text, and
        // showDocuments finds its row by it.
        QVERIFY(page.grdTestList2->isColumnHidden(0) && page.grdTestList2->isColumnHidden(3));
        QCOMPARE(page.grdTestList2->currentRow(), -1);
    }

    void commandsWithoutARow()
    {
        Radiology r;
        const qint32 doc =
            r.f.addDocument(r.f.addTest(QStringLiteral("X"), {QStringLiteral("XRAY CHEST PA.docx")}));
        QuickRadiologyPage page;
        // Called without a document id, so the grid has a row but none is current. The document's
        // count and the empty reports folder can then show that no command fell back on the first
        // row.
        showDocuments(page, r.patientOf(doc));
        // Print and Print Preview return silently without a row, while Edit and the SMS command
        // below each give their own message. The check between the two pairs keeps that difference
        // visible.
        page.cmdPrint_Click();
        page.cmdReport_Click();
        QVERIFY(r.f.messages.isEmpty());
        page.cmdEdit_Click();
        page.CmdSave_SMS_Click();
        QCOMPARE(r.f.messageTexts(), (QStringList{QStringLiteral("Select Document first"),
                                                  QStringLiteral("Please Select Test")}));
        QCOMPARE(r.f.messages.at(1).title, QStringLiteral("Orvane"));
        QCOMPARE(r.count(doc), 0);
        QVERIFY(r.reports().isEmpty());
        QVERIFY(r.f.started.isEmpty());
    }

    void editBuildsOnceAndOpens()
    {
        Radiology r;
        const qint32 doc = r.f.addDocument(
            r.f.addTest(QStringLiteral("X-Ray Chest PA"), {QStringLiteral("XRAY CHEST PA.docx")}), 42);
        QuickRadiologyPage page;
        showDocuments(page, r.patientOf(doc), doc);
        page.cmdEdit->click();
        QVERIFY2(r.f.messages.isEmpty(), qPrintable(r.f.messageTexts().join(u'\n')));
        // The file is named after the document id, padded with zeros to eight digits: 42 becomes
        // 00000042.docx.
        QCOMPARE(r.reports(), QStringList{QStringLiteral("00000042.docx")});
        QCOMPARE(page.strReportFile, QStringLiteral("00000042.docx"));
        QCOMPARE(page.strPrintFormat, QStringLiteral("FORMATXRAY"));
        QCOMPARE(r.f.started.size(), 1);
        // The fixture records each start as a pair whose second part is the argument list; the
        // report's full path is its last argument.
        QCOMPARE(r.f.started[0].second.last(),
                 QDir(r.f.wordReports()).filePath(QStringLiteral("00000042.docx")));
        // The label and the progress bar show only while a command is at work, so both must be
        // back at rest once it returns.
        QVERIFY(page.lblPrinting2->isHidden());
        QCOMPARE(page.prgBar->value(), page.prgBar->minimum());
        // Edit counts nothing; a second Edit opens the same file without building it again.
        QCOMPARE(r.count(doc), 0);
        const QString report = QDir(r.f.wordReports()).filePath(QStringLiteral("00000042.docx"));
        // The bytes are kept before the patient is renamed. A rebuild would write "Changed" into
        // the report, so equal bytes and the old name together prove that the second Edit reused
        // the file, and with it any typing already done there.
        const QByteArray built = fileBytes(report);
        r.f.exec(QStringLiteral("UPDATE PATIENT SET PATIENT_Name = 'Changed' WHERE PATIENT_id = ?"),
                 {r.patientOf(doc)});
        // The signal is emitted directly, which needs no visible window or mouse position. Cell
        // (0, 6) lies in the document's only row.
        page.grdTestList2->cellDoubleClicked(0, 6); // a double-click is Edit
        QCOMPARE(r.f.started.size(), 2);
        QCOMPARE(fileBytes(report), built);
        QVERIFY(wordText(partOf(report, QStringLiteral("word/document.xml")))
                    .contains(QLatin1String("Asha Kulkarni")));
    }

    void chooserAmongSeveral_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("command"); // 0 Edit, 1 Print Preview
        QTest::newRow("Cancel after Edit") << -1 << 0;
        QTest::newRow("Cancel after Preview") << -1 << 1;
        QTest::newRow("second, Edit") << 1 << 0;
        QTest::newRow("second, Preview") << 1 << 1;
    }
    void chooserAmongSeveral()
    {
        QFETCH(int, choice);
        QFETCH(int, command);
        // Only a preview that goes ahead makes a PDF. The Cancel rows and both Edit rows run
        // without LibreOffice.
        if (command == 1 && choice >= 0 && !hasLibreOffice())
            QSKIP("LibreOffice is not installed");
        Radiology r;
        const qint32 test = r.f.addTest(QStringLiteral("Abdomen"), {QStringLiteral("XRAY CHEST PA.docx"),
                                                                    QStringLiteral("USG ABDOMEN.docx")});
        const qint32 doc = r.f.addDocument(test, 7);
        QuickRadiologyPage page;
        showDocuments(page, r.patientOf(doc), doc);
        QStringList listed;
        // Must be set before the click: the chooser is modal, so it opens and is answered inside
        // click(), before the next line runs.
        r.f.drive = chooser(choice, &listed);
        (command == 0 ? page.cmdEdit : page.cmdReport)->click();
        QCOMPARE(r.f.modalShown, QStringList{QStringLiteral("frmWordList")});
        // The chooser lists the templates in the order they were attached to the test, so choice 1
        // means USG ABDOMEN.docx.
        QCOMPARE(listed,
                 (QStringList{QStringLiteral("XRAY CHEST PA.docx"), QStringLiteral("USG ABDOMEN.docx")}));
        QVERIFY2(r.f.messages.isEmpty(), qPrintable(r.f.messageTexts().join(u'\n')));
        if (choice < 0) {
            // Nothing built, nothing shown, nothing counted.
            QVERIFY(r.reports().isEmpty());
            QVERIFY(r.f.started.isEmpty());
            QCOMPARE(r.count(doc), 0);
            return;
        }
        const QString report = QDir(r.f.wordReports()).filePath(QStringLiteral("00000007.docx"));
        // This sentence belongs to the second template, so finding it shows that the choice itself
        // was used and not simply the first file.
        QVERIFY(wordText(partOf(report, QStringLiteral("word/document.xml")))
                    .contains(QLatin1String("Liver: Normal in size")));
        if (command == 0) {
            // The chooser's OK goes on with what was asked: here, editing.
            QCOMPARE(r.f.started.size(), 1);
            QCOMPARE(r.count(doc), 0);
        } else {
            QCOMPARE(r.f.started.size(), 0);
            // A QPointer turns null when the window is deleted. The PDF is read while the preview
            // is still open, and the wait after cmdExit_Click allows for a deletion that comes
            // only with the event loop.
            QPointer<WordReportPreview> preview = page.engine().lastPreview();
            QVERIFY(preview && preview->isVisible());
            QVERIFY(pdfPlainText(preview->pdfPath()).contains(QLatin1String("Asha Kulkarni")));
            // A preview raises the print count just as a print does, from 0 to 1; Edit leaves it
            // at 0.
            QCOMPARE(r.count(doc), 1);
            preview->cmdExit_Click();
            QTRY_VERIFY(preview.isNull());
        }
    }

    void missingFiles_data()
    {
        QTest::addColumn<QStringList>("templates");
        QTest::addColumn<QString>("printFormat");
        QTest::addColumn<QString>("message");
        QTest::newRow("no template attached")
            << QStringList() << QStringLiteral("FORMATXRAY") << QStringLiteral("No Format are attached");
        // The two messages are easily swapped: "Template file" is said when the letterhead named
        // by the print format is missing, and "Data file" when the test's own Word template is.
        QTest::newRow("letterhead missing")
            << QStringList{QStringLiteral("XRAY CHEST PA.docx")} << QStringLiteral("FORMATNONE")
            << QStringLiteral("Template file does not found");
        QTest::newRow("template missing")
            << QStringList{QStringLiteral("NOT THERE.docx")} << QStringLiteral("FORMATXRAY")
            << QStringLiteral("Data file does not found");
    }
    void missingFiles()
    {
        QFETCH(QStringList, templates);
        QFETCH(QString, printFormat);
        QFETCH(QString, message);
        // 0 is Edit, 1 Print and 2 Print Preview. Each gets a new installation and page, so the
        // single message expected cannot come from the command before. The files are checked
        // before any conversion, so LibreOffice is not needed here.
        for (int command = 0; command < 3; ++command) {
            Radiology r;
            const qint32 doc =
                r.f.addDocument(r.f.addTest(QStringLiteral("X-Ray"), templates, printFormat), 5);
            QuickRadiologyPage page;
            showDocuments(page, r.patientOf(doc), doc);
            (command == 0 ? page.cmdEdit : command == 1 ? page.cmdPrint : page.cmdReport)->click();
            // One message, nothing built or shown, nothing counted.
            QCOMPARE(r.f.messageTexts(), QStringList{message});
            QVERIFY(r.reports().isEmpty());
            QVERIFY(r.f.started.isEmpty());
            QCOMPARE(r.count(doc), 0);
            QVERIFY(page.lblPrinting2->isHidden());
        }
    }

    void documentGoneSaysSo()
    {
        Radiology r;
        const qint32 doc =
            r.f.addDocument(r.f.addTest(QStringLiteral("X-Ray"), {QStringLiteral("XRAY CHEST PA.docx")}), 8);
        QuickRadiologyPage page;
        showDocuments(page, r.patientOf(doc), doc);
        // The grid was filled before the patient is deleted and still shows the row, as when
        // another user removes it meanwhile. The DOCHDR row stays, so patientOf can still be
        // asked.
        r.f.exec(QStringLiteral("DELETE FROM PATIENT WHERE PATIENT_id = ?"), {r.patientOf(doc)});
        // A failed command must clear this name; left in place, it would point a later step at
        // another document's report.
        page.strReportFile = QStringLiteral("00000001.docx"); // a previous command's
        page.cmdEdit->click();
        QCOMPARE(r.f.messageTexts(),
                 QStringList{QStringLiteral(
                     "The document, its patient or its test is no longer there; refresh the list.")});
        QVERIFY(page.strReportFile.isEmpty());
        QVERIFY(r.f.started.isEmpty());
    }

    void printLandsOnTheQueueAndCounts()
    {
        if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Bill")))
            QSKIP("CUPS with the queue \"Bill\" is not running (run scripts/start-test-services)");
        if (!hasLibreOffice())
            QSKIP("LibreOffice is not installed");
        Radiology r;
        const qint32 doc =
            r.f.addDocument(r.f.addTest(QStringLiteral("Histo"), {QStringLiteral("HISTOPATHOLOGY.docx")},
                                        QStringLiteral("FORMATSONO"), QStringLiteral("H")),
                            5151);
        QuickRadiologyPage page;
        page.engine().setPrinterName(QStringLiteral("Bill"));
        showDocuments(page, r.patientOf(doc), doc);
        // The output folder is shared with other tests that print, so the lock is taken before the
        // folder is listed and held to the end of the test.
        const PrintQueueLock queues; // until its jobs are found
        const QString out = PrintQueueLock::folder();
        // Files already there are remembered, so a PDF left by an earlier run with the same
        // document number is not taken for this job.
        const QStringList before = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        page.cmdPrint->click();
        QVERIFY2(r.f.messages.isEmpty(), qPrintable(r.f.messageTexts().join(u'\n')));
        QCOMPARE(r.count(doc), 1);
        QString landed;
        // The macro evaluates its expression again on each poll, so the lambda lists the folder
        // afresh until a new name containing 00005151 turns up. The count above is already 1 by
        // then: it does not wait for the queue.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString &job :
                     QDir(out).entryList({QStringLiteral("*00005151*.pdf")}, QDir::Files))
                    if (!before.contains(job))
                        landed = QDir(out).filePath(job);
                return !landed.isEmpty();
            }(),
            30000);
        // Polled as well, because the file can appear in the folder before all of it has been
        // written.
        QTRY_VERIFY_WITH_TIMEOUT(pdfPlainText(landed).contains(QLatin1String("Asha Kulkarni")), 10000);
        // Removed so that the wait after the second print, which looks only for the number, is not
        // satisfied by this first job.
        QFile::remove(landed);
        // Printed again from the file built the first time: counted again.
        const QStringList afterFirst = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        page.cmdPrint->click();
        QCOMPARE(r.count(doc), 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            QDir(out).entryList({QStringLiteral("*00005151*.pdf")}, QDir::Files).size() > 0, 30000);
        for (const QString &job : QDir(out).entryList({QStringLiteral("*00005151*.pdf")}, QDir::Files))
            QFile::remove(QDir(out).filePath(job));
    }

    void deleteKeyOnTheGrid_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << QStringLiteral("X") << int(QMessageBox::Yes)
                             << QStringList{QStringLiteral("Do you Want to delete Test Report"),
                                            QStringLiteral("XRay and Sono Test Files Deleted successfuly")}
                             << true;
        // The question is asked for this type too, but No must leave every file in place.
        QTest::newRow("no") << QStringLiteral("S") << int(QMessageBox::No)
                            << QStringList{QStringLiteral("Do you Want to delete Test Report")} << false;
        // For a type other than the allowed ones the refusal comes instead of the question, so the
        // Yes in this row is never used.
        QTest::newRow("other type") << QStringLiteral("Q") << int(QMessageBox::Yes)
                                    << QStringList{QStringLiteral(
                                           "Not Allowed here,Allowed for XRay and Sono Test Only")}
                                    << false;
    }
    void deleteKeyOnTheGrid()
    {
        QFETCH(QString, type);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        Radiology r;
        const qint32 doc =
            r.f.addDocument(r.f.addTest(QStringLiteral("X"), {}, QStringLiteral("FORMATXRAY"), type), 31);
        // Empty files are enough, as only their names matter. Both endings of document 31 must go,
        // and 00000032.docx shows that a neighbouring number is left alone.
        for (const char *name : {"00000031.docx", "00000031.doc", "00000032.docx"}) {
            QFile file(QDir(r.f.wordReports()).filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Takes the place of the fixture's handler so that the answer can vary by row. It still
        // records into the fixture's list, which messageTexts reads, and gives the row's answer
        // only to boxes that offer Yes.
        setMessageHandler([&](const MessageRequest &m) {
            r.f.messages.append({m.text, m.title});
            return m.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::StandardButton(answer)
                                                        : QMessageBox::Ok;
        });
        QuickRadiologyPage page;
        showDocuments(page, r.patientOf(doc), doc);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // Sent straight to the grid and handled before the call returns, so the page need be
        // neither shown nor focused.
        QCoreApplication::sendEvent(page.grdTestList2, &del);
        QCOMPARE(r.f.messageTexts(), messages);
        QCOMPARE(r.reports(),
                 deleted ? QStringList{QStringLiteral("00000032.docx")}
                         : (QStringList{QStringLiteral("00000031.doc"), QStringLiteral("00000031.docx"),
                                        QStringLiteral("00000032.docx")}));
    }

    void saveAndSmsFromTheSelectedDocument_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("due");
        // The balance is the total with charges, less discount and payments: 500 + 0 - 0 - 375 =
        // 125.00. The second row pays all 500, and the message must then say 0.00 and not drop the
        // amount.
        QTest::newRow("part paid") << 375.0 << QStringLiteral("125.00");
        QTest::newRow("paid up") << 500.0 << QStringLiteral("0.00");
    }
    void saveAndSmsFromTheSelectedDocument()
    {
        QFETCH(double, paid);
        QFETCH(QString, due);
        Radiology r;
        registerScreens(smsStandIn());
        loginState().gSmsSignature = QStringLiteral("City Lab");
        const qint32 doc =
            r.f.addDocument(r.f.addTest(QStringLiteral("X"), {QStringLiteral("XRAY CHEST PA.docx")}), 61);
        const qint32 patient = r.patientOf(doc);
        r.f.exec(QStringLiteral("UPDATE PATIENT SET PATIENT_Telno = '9811111111', TotalAmount = 500, "
                                "EmergencyCharges = 0, Discount = 0 WHERE PATIENT_id = ?"),
                 {patient});
        r.f.exec(QStringLiteral("INSERT INTO AMOUNTPAID (Paymentid, Patientid, AmountPaid) VALUES (1, ?, ?)"),
                 {patient, paid});
        QuickRadiologyPage page;
        showDocuments(page, patient, doc);
        // The boxes outlive a single run, so those of the previous data row are cleared; otherwise
        // old values could satisfy the checks.
        smsBoxes().clear();
        page.CmdSave_SMS->click();
        QVERIFY2(r.f.messages.isEmpty(), qPrintable(r.f.messageTexts().join(u'\n')));
        QCOMPARE(r.f.modalShown, QStringList{QStringLiteral("frmSMSMain")});
        QCOMPARE(smsBoxes().value(QStringLiteral("lblname")).toString(), QStringLiteral("Asha Kulkarni"));
        QCOMPARE(smsBoxes().value(QStringLiteral("txtNumero")).toString(), QStringLiteral("9811111111"));
        // The lines are separated by \r\n and the signature from the login state closes the text;
        // the amount always has two decimals.
        QCOMPARE(smsBoxes().value(QStringLiteral("txtMessaggio")).toString(),
                 QStringLiteral("Dear Asha Kulkarni,\r\nYour report is ready. Balance due: Rs. ") + due +
                     QStringLiteral(" only. Kindly Collect the reports.\r\nCity Lab"));
        // Nothing is written for it.
        QCOMPARE(r.count(doc), 0);
    }

    void onTheQuickWindow()
    {
        Radiology r;
        const qint32 doc =
            r.f.addDocument(r.f.addTest(QStringLiteral("X"), {QStringLiteral("XRAY CHEST PA.docx")}));
        // Has to come before the window is constructed, since the window is expected to have the
        // page in its tab as soon as it exists.
        QuickRadiologyPage::registerOnQuickWindow();
        frmQuickPatient window;
        auto *page = qobject_cast<QuickRadiologyPage *>(window.radiologyPage());
        QVERIFY(page);
        QCOMPARE(window.ResultEntryTab->widget(frmQuickPatient::RadiologyTab), page);
        QCOMPARE(window.ResultEntryTab->tabText(frmQuickPatient::RadiologyTab), QStringLiteral("Radiology"));
        // Choosing the tab fills the tree.
        window.QuickPatientTab->setCurrentIndex(frmQuickPatient::ResultEntryPage);
        window.ResultEntryTab->setCurrentIndex(frmQuickPatient::RadiologyTab);
        QCOMPARE(nodeTexts(*page),
                 (QStringList{QStringLiteral("LIST OF PATIENTS"), QStringLiteral("Asha Kulkarni")}));
        QCOMPARE(page->tvwDocumentRadio->topLevelItem(0)->child(0)->data(0, PatientTree::TagRole).toInt(),
                 r.patientOf(doc));
        // Refresh comes back to this page from another tab.
        window.ResultEntryTab->setCurrentIndex(frmQuickPatient::PathologyTab);
        // Emptied while another tab is in front, so the two nodes found afterwards can come only
        // from the refresh.
        page->tvwDocumentRadio->clear();
        page->CmdRefreshRadio_Click();
        QCOMPARE(window.ResultEntryTab->currentIndex(), int(frmQuickPatient::RadiologyTab));
        QCOMPARE(nodeTexts(*page).size(), 2);
        // Takes the registration back, so that quick windows built by later tests do not get this
        // page.
        frmQuickPatient::registerRadiologyPage(nullptr);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included here, after
// the class is complete.
ORVANE_TEST(RadiologyPageTest)
#include "tst_radiology_page.moc"

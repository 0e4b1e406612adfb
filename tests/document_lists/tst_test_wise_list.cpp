// The test-wise document list on a laid-out installation: the tree of the catalogue, a test's
// documents of the period with their colours, Edit, Print and Print Preview of pathology and
// radiology documents (report window PDFs, the CUPS queue, the Word preview), and the Delete key.
#include "ListFixture.h"
#include "support/PdfText.h"
#include "support/PrintQueueLock.h"
#include "support/TestRunner.h"

#include "core/ui/Help.h"

#include "core/LoginState.h"
#include "result_entry/ui/frmDocument.h"
#include "result_printing/ui/DocumentGridModel.h"
#include "result_printing/ui/WordReportPreview.h"
#include "result_printing/ui/frmMaintainDocuments.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <optional>

using namespace orvane;
using namespace orvane::test;

namespace {

// Searches the whole tree, below the roots too, for an exact name. It returns null when the name
// is absent and also when it occurs more than once, so a caller never acts on an ambiguous node.
QTreeWidgetItem *testNode(frmMaintainDocuments &screen, const QString &name)
{
    const QList<QTreeWidgetItem *> found =
        screen.tvwDocuments->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

// The screen as the main window opens it, with a test clicked.
void clickTest(frmMaintainDocuments &screen, const QString &name)
{
    QTreeWidgetItem *node = testNode(screen, name);
    QVERIFY2(node, qPrintable(name));
    screen.tvwDocuments_NodeClick(node);
}

// Reads a column in row order, so the lists below check sorting as well as content, and
// selectDocument() can use a list position as a grid row.
QStringList column(const DocumentGridModel *model, int c)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->text(r, c);
    return out;
}

// Makes a document's row the current one, which Edit, Print, Print Preview and the Delete key then
// act on. The document's test must have been clicked first, otherwise its id is not in the grid
// and the check fails with the ids that are.
void selectDocument(frmMaintainDocuments &screen, qint32 documentId)
{
    const QStringList ids = column(screen.documents(), frmMaintainDocuments::DocId);
    const int row = int(ids.indexOf(QString::number(documentId)));
    QVERIFY2(row >= 0, qPrintable(ids.join(u',')));
    // The row is found through the DocId column, but that column is hidden, so the current cell is
    // set in the visible LabNo column of the same row.
    screen.grdTestList->setCurrentIndex(screen.documents()->index(row, frmMaintainDocuments::LabNo));
}

// The Delete key as the user presses it on the grid.
void pressDelete(frmMaintainDocuments &screen)
{
    // The key event goes straight to the grid, so the tests that use this need neither show the
    // window nor give the grid the focus.
    QTest::keyClick(screen.grdTestList, Qt::Key_Delete);
}

} // namespace

// The tests follow the order the screen needs: FillTestNodes() builds the tree, a click on a test
// fills the grid, a current row picks the document, and only then is a button's slot called.
// Results are read from what the fixture records: messages, report windows, started programs,
// hosted screens and print counts. Slots ending in _data supply the rows for the test of the same
// name.
class TestWiseListTest : public QObject
{
    Q_OBJECT
private slots:
    void everyTestUnderItsTypesRoot();
    void aRootLeavesTheGridAsItWas();
    void keysChooseATestAsAClickDoes();
    void documentsOfThePeriod_data();
    void documentsOfThePeriod();
    void colourByState_data();
    void colourByState();
    void refreshTakesTheNewPeriod();
    void withoutARow();
    void edit_data();
    void edit();
    void pathologyPreviewAndPrint_data();
    void pathologyPreviewAndPrint();
    void missingLayoutCountsNothing();
    void radiologyPreviewAndPrint_data();
    void radiologyPreviewAndPrint();
    void failedWordStepsCountNothing();
    void deleteKeyRebuildsTheReport();
    void deleteKeyOnlyForWordDocuments();
};

void TestWiseListTest::everyTestUnderItsTypesRoot()
{
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    QTreeWidget *tree = screen.tvwDocuments;
    QStringList roots;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        roots << tree->topLevelItem(i)->text(0);
    // The order of the roots is fixed, and the positions are used as numbers further on:
    // children(0) means the pathology tests here, and aRootLeavesTheGridAsItWas() takes root 1 for
    // the x-ray tests.
    QCOMPARE(roots, (QStringList{"Pathology Tests", "X-Ray Tests", "Sonography Tests", "HistoPathology Tests",
                                 "Profile Tests"}));
    // Lists the names directly under one root in the order shown. The expected lists are
    // alphabetical, so a test added to the fixture's catalogue has to be entered here at its
    // sorted place.
    auto children = [&](int root) {
        QStringList names;
        for (int i = 0; i < tree->topLevelItem(root)->childCount(); ++i)
            names << tree->topLevelItem(root)->child(i)->text(0);
        return names;
    };
    QCOMPARE(children(0), (QStringList{"Blood Sugar Fasting", "Serum Calcium", "Serum Creatinine",
                                       "Thyroid Function Test", "Widal Test"}));
    QCOMPARE(children(1), QStringList{"X-Ray Chest PA"});
    QCOMPARE(children(2), QStringList{"USG Abdomen"});
    QCOMPARE(children(3), QStringList{"Biopsy"});
    QCOMPARE(children(4), QStringList{"Thyroid Profile"});
    // This catalogue item belongs under none of the five roots, and the search goes through every
    // level, so it must not turn up anywhere in the tree.
    QVERIFY(!testNode(screen, QStringLiteral("Odd Item")));
    QCOMPARE(helpTopicOf(&screen), 1023);

    // The quick search selects without clicking, and takes back a letter that finds nothing.
    screen.txtSearch->setText(QStringLiteral("usg"));
    // Lower-case "usg" finds "USG Abdomen", so the quick search ignores case.
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("USG Abdomen"));
    // The grid is still empty because moving the selection is not the same as choosing a test;
    // only a choice loads documents.
    QCOMPARE(screen.documents()->rowCount(), 0);
    screen.txtSearch->setText(QStringLiteral("usgz"));
    QCOMPARE(screen.txtSearch->text(), QStringLiteral("usg"));
    QVERIFY(f.messages.isEmpty());
}

void TestWiseListTest::aRootLeavesTheGridAsItWas()
{
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    clickTest(screen, QStringLiteral("Blood Sugar Fasting"));
    const int rows = screen.documents()->rowCount();
    // The grid must hold rows before the root is clicked, or an unchanged count would prove
    // nothing.
    QVERIFY(rows > 0);
    screen.tvwDocuments_NodeClick(screen.tvwDocuments->topLevelItem(1));
    QCOMPARE(screen.documents()->rowCount(), rows);
    // The chosen test is kept along with the rows, so the grid and currentTestId() still speak of
    // the same test after a click on a root.
    QCOMPARE(screen.currentTestId(), qint32(ListFixture::Sugar));
}

// Arrow keys choose a test as they move, while the quick search only moves the selection until
// Enter or Space confirms it. The test tells the two apart by comparing the tree's current item
// with currentTestId().
void TestWiseListTest::keysChooseATestAsAClickDoes()
{
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    screen.show();
    screen.activateWindow();
    // Keyboard focus counts only in an active window, so the test waits for the window system to
    // activate this one before it gives the tree the focus.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTreeWidget *tree = screen.tvwDocuments;
    tree->setFocus();
    // Reads the grid afresh at each call, so the same lambda serves after each key.
    const auto ids = [&] { return column(screen.documents(), frmMaintainDocuments::DocId); };
    // Into the pathology tests: the first one's documents show at once.
    tree->setCurrentItem(tree->topLevelItem(0));
    // Right opens the collapsed root and leaves it current; Down then steps to its first child.
    // Without the first key, Down would go on to the next root.
    QTest::keyClick(tree, Qt::Key_Right);
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Blood Sugar Fasting"));
    QCOMPARE(screen.currentTestId(), qint32(ListFixture::Sugar));
    QCOMPARE(ids(), (QStringList{"301", "201", "101"}));
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(screen.currentTestId(), qint32(ListFixture::Calcium));
    QCOMPARE(ids(), QStringList{"106"});
    // The quick search selects without choosing; Enter (or Space) on the tree then chooses.
    screen.txtSearch->setFocus();
    // Typed letter by letter, so the search runs on each beginning of the text. The tree ends on
    // the chest x-ray while the chosen test is still Serum Calcium, and the two checks below hold
    // that difference.
    QTest::keyClicks(screen.txtSearch, QStringLiteral("x-ray ch"));
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("X-Ray Chest PA"));
    QCOMPARE(screen.currentTestId(), qint32(ListFixture::Calcium));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(screen.currentTestId(), qint32(ListFixture::ChestXRay));
    QCOMPARE(ids(), (QStringList{"202", "103"}));
    screen.grdTestList->setCurrentIndex({});
    // After Enter the chest x-ray is already the chosen test, so the check after Space would hold
    // whatever the key did. Going back to Serum Calcium first gives it something to change.
    screen.tvwDocuments_NodeClick(testNode(screen, QStringLiteral("Serum Calcium")));
    tree->setCurrentItem(testNode(screen, QStringLiteral("X-Ray Chest PA")));
    QTest::keyClick(tree, Qt::Key_Space);
    QCOMPARE(screen.currentTestId(), qint32(ListFixture::ChestXRay));
    QVERIFY(f.messages.isEmpty());
}

// Ids are listed in the order the grid shows them, and documentsOfThePeriod() reads Asha
// Kulkarni's document from the last row, so a row with ids must end with hers.
void TestWiseListTest::documentsOfThePeriod_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("doctors");
    QTest::addColumn<QString>("printFormat");
    // The last day's evening document is in the period, the evening before it is not; a document
    // whose doctor is gone is listed with no doctor's name.
    QTest::newRow("pathology") << "Blood Sugar Fasting" << QStringList{"301", "201", "101"}
                               << QStringList{"", "Dr. B. Rao", "Dr. A. Mehta"} << "FORMAT01";
    QTest::newRow("radiology") << "X-Ray Chest PA" << QStringList{"202", "103"}
                               << QStringList{"Dr. B. Rao", "Dr. A. Mehta"} << "FORMATXRAY";
    // The profile lists only its header document, 104. The member document 105 is found under
    // Thyroid Function Test, as colourByState_data() uses it.
    QTest::newRow("profile headers") << "Thyroid Profile" << QStringList{"104"} << QStringList{"Dr. A. Mehta"}
                                     << "FORMAT01";
    // A test without documents still has a print format, so the format must come from the chosen
    // test and not from a row of the grid.
    QTest::newRow("no documents") << "Biopsy" << QStringList{} << QStringList{} << "FORMATSONO";
}

void TestWiseListTest::documentsOfThePeriod()
{
    QFETCH(QString, test);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, doctors);
    QFETCH(QString, printFormat);
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    clickTest(screen, test);
    const DocumentGridModel *grid = screen.documents();
    QCOMPARE(column(grid, frmMaintainDocuments::DocId), ids);
    QCOMPARE(column(grid, frmMaintainDocuments::DoctorName), doctors);
    // The print format is asked of the class, not of a screen object, so it is shared state and
    // reflects the latest choice. It is checked before the early return below so that the test
    // without documents is covered too.
    QCOMPARE(frmMaintainDocuments::currentPrintFormat(), printFormat);
    QVERIFY(f.messages.isEmpty());
    // The remaining checks read the last row, which does not exist when the list is empty.
    if (ids.isEmpty())
        return;
    QCOMPARE(grid->headerData(frmMaintainDocuments::LabNo, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Lab No"));
    // The loop depends on the columns from DocId to PrintFormat being numbered without a gap. A
    // visible column placed between them in the enumeration would make this check fail.
    for (int c = frmMaintainDocuments::DocId; c <= frmMaintainDocuments::PrintFormat; ++c)
        QVERIFY(screen.grdTestList->isColumnHidden(c));
    // With the ids 301, 201 and 101 this is row 2, document 101.
    const int last = int(ids.size()) - 1;
    QCOMPARE(grid->text(last, frmMaintainDocuments::PatientName), QStringLiteral("Asha Kulkarni"));
    QCOMPARE(grid->text(last, frmMaintainDocuments::LabNo), QStringLiteral("7"));
    QCOMPARE(grid->text(last, frmMaintainDocuments::Date), QStringLiteral("05-Dec-2026"));
    // The test number is the document's date as day, month and year without separators, a hyphen
    // and the document id: 05-Dec-2026 and document 101 give "05122026-101".
    QCOMPARE(grid->text(last, frmMaintainDocuments::TestNo), QStringLiteral("05122026-") + ids.last());
    QVERIFY(grid->text(last, frmMaintainDocuments::TestId).isEmpty());
}

// Completion comes first: document 201 is green although it has no value. Otherwise the colour
// tells whether there is a result, with the plain window colour when there is one and the tooltip
// colour when there is none.
void TestWiseListTest::colourByState_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<qint32>("document");
    QTest::addColumn<QString>("colour"); // "green", "tooltip", "window"
    QTest::newRow("complete without any value") << "Blood Sugar Fasting" << 201 << "green";
    QTest::newRow("pathology with a value") << "Blood Sugar Fasting" << 101 << "window";
    QTest::newRow("pathology without a value") << "Thyroid Function Test" << 102 << "tooltip";
    QTest::newRow("complete profile member") << "Thyroid Function Test" << 105 << "green";
    // For radiology only the text column counts.
    QTest::newRow("radiology with its text") << "X-Ray Chest PA" << 103 << "window";
    // Document 202 has a typed value but no report text, so it is coloured like a document with no
    // result, where a pathology document with a value would be plain.
    QTest::newRow("radiology with a typed value only") << "X-Ray Chest PA" << 202 << "tooltip";
}

void TestWiseListTest::colourByState()
{
    QFETCH(QString, test);
    QFETCH(qint32, document);
    QFETCH(QString, colour);
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    clickTest(screen, test);
    const int row =
        int(column(screen.documents(), frmMaintainDocuments::DocId).indexOf(QString::number(document)));
    QVERIFY(row >= 0);
    // Two of the three expected colours are taken from the grid's own palette, so the test holds
    // under any desktop theme; only the green is a fixed colour.
    const QPalette pal = screen.grdTestList->palette();
    const QColor expected = colour == u"green"     ? QColor(0, 255, 0)
                            : colour == u"tooltip" ? pal.color(QPalette::ToolTipBase)
                                                   : pal.color(QPalette::Base);
    QCOMPARE(screen.documents()->background(row), expected);
    // The view paints cell by cell through BackgroundRole, so the row's colour has to come back
    // from each of these nine columns and not only from background().
    for (int c = 0; c < 9; ++c)
        QCOMPARE(screen.documents()->index(row, c).data(Qt::BackgroundRole).value<QColor>(), expected);
}

// The period belongs to the shared login state and not to the screen. A change to it has no effect
// on the grid until Refresh, which loads the chosen test's documents again for the new dates.
void TestWiseListTest::refreshTakesTheNewPeriod()
{
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    screen.cmdRefresh_Click(); // no test yet: nothing
    QCOMPARE(screen.documents()->rowCount(), 0);
    clickTest(screen, QStringLiteral("Blood Sugar Fasting"));
    loginState().gFromDate = QDate(2026, 11, 1);
    loginState().gToDate = QDate(2026, 11, 30);
    QCOMPARE(column(screen.documents(), 0).size(), 3); // kept until asked
    screen.cmdRefresh_Click();
    // Only document 501 falls in November, so the December rows must have been replaced, not added
    // to.
    QCOMPARE(column(screen.documents(), frmMaintainDocuments::DocId), QStringList{"501"});
}

// The buttons differ when no document is chosen: Edit asks for one, while Print and Print Preview
// do nothing and stay silent.
void TestWiseListTest::withoutARow()
{
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    screen.cmdEdit_Click();
    QCOMPARE(f.messageTexts(), QStringList{"Select Document first"});
    // Emptied so that the check after Print and Print Preview sees only what those two add.
    f.messages.clear();
    clickTest(screen, QStringLiteral("Blood Sugar Fasting"));
    // An invalid index leaves the grid filled but without a current row, which is a different case
    // from the empty grid tried above.
    screen.grdTestList->setCurrentIndex({});
    screen.cmdPrint_Click();
    screen.cmdReport_Click();
    QVERIFY(f.messages.isEmpty());
    QVERIFY(f.viewed.isEmpty());
    QCOMPARE(f.printCount(ListFixture::AshaSugar), 0);
}

// Edit takes a different path for each kind of test. Pathology opens the result screen and counts
// nothing, a profile header is refused, and an x-ray opens its report in Writer. That last one
// raises the print count by 1, although nothing is printed.
void TestWiseListTest::edit_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<qint32>("document");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("writerStarts");
    QTest::addColumn<int>("count");
    QTest::newRow("pathology opens the result screen")
        << "Thyroid Function Test" << 105 << QStringList{} << 0 << 0;
    QTest::newRow("profile") << "Thyroid Profile" << 104 << QStringList{"Can't Edit This is Profile Test"}
                             << 0 << 0;
    QTest::newRow("x-ray opens Writer and counts") << "X-Ray Chest PA" << 103 << QStringList{} << 1 << 1;
}

void TestWiseListTest::edit()
{
    QFETCH(QString, test);
    QFETCH(qint32, document);
    QFETCH(QStringList, messages);
    QFETCH(int, writerStarts);
    QFETCH(int, count);
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    clickTest(screen, test);
    selectDocument(screen, document);
    screen.cmdEdit_Click();
    QCOMPARE(f.messageTexts(), messages);
    QCOMPARE(f.started.size(), writerStarts);
    QCOMPARE(f.printCount(document), count);
    if (test == u"Thyroid Function Test") {
        QCOMPARE(f.hosted.size(), 1);
        // The cast gives null if the hosted screen is of another class, and the check below stops
        // the test before the pointer is used.
        auto *opened = qobject_cast<frmDocument *>(f.hosted.first());
        QVERIFY(opened);
        // The result screen must be given both the document and its test, since it is opened here
        // with no other choice made by the user.
        QCOMPARE(opened->lDocHdrid, document);
        QCOMPARE(opened->TestCatid, qint32(ListFixture::Thyroid));
    } else {
        QVERIFY(f.hosted.isEmpty());
    }
    // Only the x-ray row starts Writer, so the file name of document 103 can be fixed here. The
    // last argument of the started program is the report to open.
    if (writerStarts)
        QVERIFY(f.started.first().second.last().endsWith(QLatin1String("WORD REPORTS/00000103.docx")));
}

void TestWiseListTest::pathologyPreviewAndPrint_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("preview") << true;
    QTest::newRow("print") << false;
}

void TestWiseListTest::pathologyPreviewAndPrint()
{
    QFETCH(bool, preview);
    // Only the printing row needs the CUPS queue; the preview row runs without it.
    if (!preview && !printQueueInstalled())
        QSKIP("CUPS with the queue \"Bill\" is not running (run scripts/start-test-services)");
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    clickTest(screen, QStringLiteral("Blood Sugar Fasting"));
    selectDocument(screen, ListFixture::AshaSugar);
    // Optional, so that the preview row takes no lock. Once taken, it is held until the end of the
    // function, past the wait for the job.
    std::optional<PrintQueueLock> queues; // the printing row, until its job is found
    if (!preview)
        queues.emplace();
    // The list is made after the lock is taken and before the button is pressed, so that
    // waitForPrinted() can tell the new file from those already there.
    const QStringList before = printedFiles();
    if (preview)
        screen.cmdReport_Click();
    else
        screen.cmdPrint_Click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    // Preview and print count alike, one for each press.
    QCOMPARE(f.printCount(ListFixture::AshaSugar), 1);
    if (preview) {
        QCOMPARE(f.viewed.size(), 1);
        QCOMPARE(f.viewed.first().layout, QStringLiteral("FORMAT01.rpt"));
        const QString text = pdfPlainText(f.viewed.first().pdf);
        QVERIFY2(text.contains(QLatin1String("Asha Kulkarni")) && text.contains(QLatin1String("126")),
                 qPrintable(text));
    } else {
        // Print must go to the queue without opening a report window on the way.
        QVERIFY(f.viewed.isEmpty());
        // The job carries the layout's title; its text is not readable once through the queue.
        const QString landed = waitForPrinted(before, QStringLiteral("Test_Report"));
        QVERIFY2(!landed.isEmpty(), "no job of FORMAT01 landed on the queue");
        // The printed file is removed so that the output folder does not fill up from run to run.
        QFile::remove(landed);
    }
}

void TestWiseListTest::missingLayoutCountsNothing()
{
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    clickTest(screen, QStringLiteral("Widal Test"));
    selectDocument(screen, ListFixture::BhaveshWidal);
    // The test is chosen and the row selected as usual; only the layout file is absent. The
    // message here has no space between "File" and the path, unlike the one on the search screen,
    // so the two expected texts are not interchangeable.
    screen.cmdReport_Click();
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("The File") +
                                           QDir(f.reports()).filePath(QStringLiteral("FORMAT09.rpt")) +
                                           QStringLiteral(" Does not exists")});
    QVERIFY(f.viewed.isEmpty());
    // The count must follow a successful report only, so it is still 0 after the message.
    QCOMPARE(f.printCount(ListFixture::BhaveshWidal), 0);
}

void TestWiseListTest::radiologyPreviewAndPrint_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("preview") << true;
    QTest::newRow("print") << false;
}

void TestWiseListTest::radiologyPreviewAndPrint()
{
    QFETCH(bool, preview);
    // Both rows need LibreOffice, since the report text is read from a PDF in either case; the
    // queue is needed for the printing row alone.
    if (!hasLibreOffice())
        QSKIP("LibreOffice is not installed");
    if (!preview && !printQueueInstalled())
        QSKIP("CUPS with the queue \"Bill\" is not running (run scripts/start-test-services)");
    ListFixture f;
    auto *screen = new frmMaintainDocuments;
    screen->FillTestNodes();
    clickTest(*screen, QStringLiteral("X-Ray Chest PA"));
    selectDocument(*screen, ListFixture::AshaXRay);
    std::optional<PrintQueueLock> queues; // the printing row, until its job is found
    if (!preview)
        queues.emplace();
    const QStringList before = printedFiles();
    if (preview)
        screen->cmdReport_Click();
    else
        screen->cmdPrint_Click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    // No report was put there beforehand, so the button itself must have built it. This differs
    // from the search screen's preview run, which shows a Word report only if one already exists.
    QVERIFY(QFile::exists(QDir(f.wordReports()).filePath(QStringLiteral("00000103.docx"))));
    QCOMPARE(f.printCount(ListFixture::AshaXRay), 1);
    QString pdf;
    if (preview) {
        // QPointer becomes null when the window is destroyed, so the check covers a preview that
        // was never made or has already gone.
        QPointer<WordReportPreview> window = screen->wordEngine().lastPreview();
        QVERIFY(window && window->isVisible());
        pdf = window->pdfPath();
    } else {
        // The job is recognised by the report's file name without its ending, while a pathology
        // job goes by its layout's title.
        pdf = waitForPrinted(before, QStringLiteral("00000103"));
        QVERIFY2(!pdf.isEmpty(), "no job of the report landed on the queue");
    }
    // The letterhead's merge values, then the template's text.
    const QString text = pdfPlainText(pdf);
    const qsizetype name = text.indexOf(QLatin1String("Asha Kulkarni"));
    const qsizetype finding = text.indexOf(QLatin1String("No significant abnormality"));
    // indexOf() gives -1 for a missing text. Asking for name >= 0 and finding > name therefore
    // proves that both are present and that the patient's details stand above the finding.
    QVERIFY2(name >= 0 && finding > name, qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Dr. A. Mehta")));
    // Only the file that came out of the queue is removed here; the preview's PDF is left to the
    // preview.
    if (!preview)
        QFile::remove(pdf);
    delete screen;
}

void TestWiseListTest::failedWordStepsCountNothing()
{
    ListFixture f;
    // The check on remove() also proves that the template was there, so the failure that follows
    // comes from its absence.
    QVERIFY(QFile::remove(QDir(f.reports()).filePath(QStringLiteral("FORMATXRAY.docx"))));
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    clickTest(screen, QStringLiteral("X-Ray Chest PA"));
    selectDocument(screen, ListFixture::AshaXRay);
    screen.cmdPrint_Click();
    QCOMPARE(f.messageTexts(), QStringList{"Template file does not found"});
    QCOMPARE(f.printCount(ListFixture::AshaXRay), 0);
    // Edit normally starts Writer and raises the count to 1, as edit_data() expects. With no
    // template to build the report from it must do neither.
    screen.cmdEdit_Click();
    QCOMPARE(f.printCount(ListFixture::AshaXRay), 0);
    QVERIFY(f.started.isEmpty());
}

// Deleting concerns the report files only. The test goes through refusal, consent and rebuilding
// in turn, because each stage depends on the files the one before has left.
void TestWiseListTest::deleteKeyRebuildsTheReport()
{
    ListFixture f;
    QVERIFY(QDir().mkpath(f.wordReports()));
    const QString report = QDir(f.wordReports()).filePath(QStringLiteral("00000103.docx"));
    const QString legacy = QDir(f.wordReports()).filePath(QStringLiteral("00000103.doc"));
    // This name begins with the same eight digits as document 103's report, so deleting by
    // "00000103*" would take it too. The match has to end at the dot.
    const QString other = QDir(f.wordReports()).filePath(QStringLiteral("000001031.docx")); // another's
    // An old report, built from the sonography letterhead, stands for the document.
    const QString old = QDir(f.reports()).filePath(QStringLiteral("FORMATSONO.docx"));
    // The three files are copies of the sonography letterhead, so a report later built from the
    // x-ray letterhead can be told apart from them.
    for (const QString &file : {report, legacy, other})
        QVERIFY(QFile::copy(old, file));
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    clickTest(screen, QStringLiteral("X-Ray Chest PA"));
    selectDocument(screen, ListFixture::AshaXRay);

    // The answer is laid down before the key is pressed, since the question is put and answered
    // while the key is being handled.
    f.answers = {QMessageBox::No};
    pressDelete(screen);
    QCOMPARE(f.messageTexts(), QStringList{"Do you Want to delete Test Report"});
    QCOMPARE(f.messages.first().title, QStringLiteral("Orvane"));
    // After No both files must still be there, the older .doc as well as the .docx.
    QVERIFY(QFile::exists(report) && QFile::exists(legacy));

    // Cleared so that the next comparison holds only the second question and the notice that
    // follows it.
    f.messages.clear();
    f.answers = {QMessageBox::Yes};
    pressDelete(screen);
    QCOMPARE(f.messageTexts(), (QStringList{"Do you Want to delete Test Report",
                                            "XRay and Sono Test Files Deleted successfuly"}));
    QVERIFY(!QFile::exists(report));
    QVERIFY(!QFile::exists(legacy));
    QVERIFY(QFile::exists(other));
    // The grid and the document stay; the next Edit builds the report afresh from its own letterhead.
    QCOMPARE(screen.documents()->rowCount(), 2);
    f.messages.clear();
    screen.cmdEdit_Click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    QVERIFY(QFile::exists(report));
    // The size is compared with the sonography letterhead the old report was copied from. A
    // different size shows that the file was built anew and not copied from there again.
    QVERIFY(QFile(report).size() != QFile(old).size());
    QCOMPARE(f.started.size(), 1);
    // Writer must be given the rebuilt file, under the same name as the one deleted.
    QCOMPARE(f.started.first().second.last(), report);
}

// A pathology document has no Word report to delete, so the key brings a refusal and no question.
void TestWiseListTest::deleteKeyOnlyForWordDocuments()
{
    ListFixture f;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    clickTest(screen, QStringLiteral("Blood Sugar Fasting"));
    selectDocument(screen, ListFixture::AshaSugar);
    pressDelete(screen);
    QCOMPARE(f.messageTexts(), QStringList{"Not Allowed here,Allowed for XRay and Sono Test Only"});
    f.messages.clear();
    // Another key on the same row must stay silent, so the refusal belongs to Delete and not to
    // any key press on the grid.
    QTest::keyClick(screen.grdTestList, Qt::Key_Insert);
    QVERIFY(f.messages.isEmpty());
}

// As the test class is declared in this .cpp, its moc output has to be included below the class
// for the Q_OBJECT parts to be defined.
ORVANE_TEST(TestWiseListTest)
#include "tst_test_wise_list.moc"

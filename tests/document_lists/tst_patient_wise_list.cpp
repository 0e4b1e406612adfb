// The patient-wise document list: the tree of the period, a patient's documents, Refresh and the
// sort tick, Print All, and Print Together with its ticks checked first.
#include "ListFixture.h"
#include "support/PdfText.h"
#include "support/PrintQueueLock.h"
#include "support/TestRunner.h"

#include "core/ui/Help.h"

#include "core/LoginState.h"
#include "registration/ui/PatientTree.h"
#include "result_printing/DocumentListStore.h"
#include "result_printing/ui/DocumentGridModel.h"
#include "result_printing/ui/frmPatientSelection.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace orvane;
using namespace orvane::test;

namespace {

// The texts directly under the first root, in the order shown. A tree without a root gives an
// empty list instead of a crash.
QStringList patientNodes(const QTreeWidget *tree)
{
    QStringList out;
    const QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        out << root->child(i)->text(0);
    return out;
}

// Finds the node by its whole text, which is a name or a lab number depending on how the tree is
// sorted, and calls the screen's slot directly. A failed check leaves just this helper: the test
// is marked as failed but its next lines still run.
void clickPatient(frmPatientSelection &screen, const QString &text)
{
    const QList<QTreeWidgetItem *> found =
        screen.tvwDocument->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(found.size() == 1, qPrintable(text));
    screen.tvwDocument_NodeClick(found.first());
}

// Reads the model and not the table view, so hidden columns can be compared too.
QStringList column(const DocumentGridModel *model, int c)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->text(r, c);
    return out;
}

// The rows are looked up in one copy of the id column, so ticking must not reorder the grid. An id
// that is not listed, such as the profile's own document 104, gives row -1 and fails.
void tick(frmPatientSelection &screen, const QList<qint32> &documents)
{
    const QStringList ids = column(screen.documents(), frmPatientSelection::DocId);
    for (qint32 id : documents) {
        const int row = int(ids.indexOf(QString::number(id)));
        QVERIFY2(row >= 0, qPrintable(QString::number(id)));
        // As a click on the tick box does it.
        QVERIFY(screen.documents()->setData(screen.documents()->index(row, frmPatientSelection::Tick),
                                            Qt::Checked, Qt::CheckStateRole));
    }
}

// The document ids a report over QER_TESTS rows shows, read back from its PDF.
bool pdfShows(const QString &pdf, const QString &text)
{
    // A plain substring search with case. A value looked for must not turn up elsewhere on the
    // page, or the check passes for the wrong reason.
    return pdfPlainText(pdf).contains(text);
}

} // namespace

// Each test that needs data builds its own ListFixture and then its screen, so ticks, messages and
// print counts do not carry over from one test or data row to the next.
class PatientWiseListTest : public QObject
{
    Q_OBJECT
private slots:
    void patientIcon_data();
    void patientIcon();
    void treeOfThePeriod();
    void patientsDocuments();
    void aDocumentWhoseDoctorIsGoneIsListed();
    void refreshKeepsTheSortTick();
    void printTogether_data();
    void printTogether();
    void printAllCountsWhatWasPrinted();
    void deleteKeyReadsItsOwnRow_data();
    void deleteKeyReadsItsOwnRow();
};

// The rows pin the rule from both sides: above ten, "Male" gives 1 and "Female" gives 3; what fits
// neither gives 4.
void PatientWiseListTest::patientIcon_data()
{
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("gender");
    QTest::addColumn<int>("icon");
    QTest::newRow("man") << "34 Y"
                         << "Male" << 1;
    // The number before the first semicolon counts, so this is 11, the lowest age in the table
    // that is not a child's.
    QTest::newRow("woman, age with parts") << "11;2;0"
                                           << "Female" << 3;
    // Read as 10, the upper edge of childhood; together with the row above it fixes the limit
    // between 10 and 11.
    QTest::newRow("ten is a child") << "10;5"
                                    << "Male" << 4;
    QTest::newRow("missing age is 18") << ""
                                       << "Female" << 3;
    QTest::newRow("blank age is 18") << "   "
                                     << "Male" << 1;
    // Gender is compared with case, so an adult "male" falls through to 4.
    QTest::newRow("lower-case gender") << "40"
                                       << "male" << 4;
    // Text without a number in front is not treated as a missing age: it gives 4, where an empty
    // age would count as 18 and give 1.
    QTest::newRow("no leading number") << "Y 40"
                                       << "Male" << 4;
    QTest::newRow("no gender") << "40"
                               << "" << 4;
}

void PatientWiseListTest::patientIcon()
{
    QFETCH(QString, age);
    QFETCH(QString, gender);
    QFETCH(int, icon);
    QCOMPARE(int(PatientTreeStore::iconFor(age, gender)), icon);
}

// Fills the tree both ways, by name and then by lab number, and checks that the root and the tick
// box change their texts together. The tick box names the order one would switch to.
void PatientWiseListTest::treeOfThePeriod()
{
    ListFixture f;
    frmPatientSelection screen;
    screen.FillTestNode();
    QCOMPARE(screen.tvwDocument->topLevelItem(0)->text(0), QStringLiteral("LIST OF PATIENTS"));
    QCOMPARE(helpTopicOf(&screen), 1024);
    QCOMPARE(screen.chkSort->text(), QStringLiteral(" Sort by Lab No"));
    // Rita has no documents; the early patient's lie before the period.
    QCOMPARE(patientNodes(screen.tvwDocument), (QStringList{"Asha Kulkarni", "Bhavesh Shah", "Chitra Nair"}));
    screen.FillTestNode(true);
    QCOMPARE(screen.tvwDocument->topLevelItem(0)->text(0), QStringLiteral("LIST OF LAB NO"));
    QCOMPARE(screen.chkSort->text(), QStringLiteral(" Sort by Patient Name"));
    // The same three patients by lab number. Numbers 10 and 3 are missing for the same reasons as
    // Rita and the early patient above.
    QCOMPARE(patientNodes(screen.tvwDocument), (QStringList{"7", "8", "9"}));
    QVERIFY(screen.tvwDocument->topLevelItem(0)->isExpanded());
    // The search selects without clicking.
    screen.txtSearch->setText(QStringLiteral("8"));
    QCOMPARE(screen.tvwDocument->currentItem()->text(0), QStringLiteral("8"));
    // Still 0 although a node is current: selecting through the search must not load a patient's
    // documents.
    QCOMPARE(screen.Patientid, 0);
    QVERIFY(f.messages.isEmpty());
}

// Compares the grid column by column. The rows come sorted by test name, so position r means the
// same document in every list below.
void PatientWiseListTest::patientsDocuments()
{
    ListFixture f;
    frmPatientSelection screen;
    screen.FillTestNode();
    // A root is no patient.
    screen.tvwDocument_NodeClick(screen.tvwDocument->topLevelItem(0));
    QCOMPARE(screen.Patientid, 0);
    clickPatient(screen, QStringLiteral("Asha Kulkarni"));
    QCOMPARE(screen.Patientid, qint32(ListFixture::Asha));
    const DocumentGridModel *grid = screen.documents();
    // The profile's own document is not listed; its member names the profile.
    QCOMPARE(column(grid, frmPatientSelection::DocId),
             (QStringList{"101", "106", "108", "102", "105", "107", "103"}));
    // The two thyroid documents have the same test, and the suffix with the profile's name is what
    // tells them apart.
    QCOMPARE(column(grid, frmPatientSelection::TestName),
             (QStringList{"Blood Sugar Fasting", "Serum Calcium", "Serum Creatinine", "Thyroid Function Test",
                          "Thyroid Function Test [ Thyroid Profile ]", "USG Abdomen", "X-Ray Chest PA"}));
    // Type letters come from the catalogue; Print Together uses the difference between P and the
    // Word types S and X.
    QCOMPARE(column(grid, frmPatientSelection::Type), (QStringList{"P", "P", "P", "P", "P", "S", "X"}));
    QCOMPARE(column(grid, frmPatientSelection::Tick), QStringList(7, QString()));
    QCOMPARE(grid->text(0, frmPatientSelection::Date), QStringLiteral("05-Dec-2026"));
    QCOMPARE(grid->text(0, frmPatientSelection::TestId), QString::number(ListFixture::Sugar));
    QCOMPARE(grid->text(0, frmPatientSelection::PrintFormat), QStringLiteral("FORMAT01"));
    // Either value column counts for every type.
    const QPalette pal = screen.grdTestList->palette();
    // By row: 101 and 106 have a value and get the base colour; 108, 102 and 107 are empty and get
    // the tooltip colour; 105 is filled and marked complete, hence green; 103 has its text in the
    // second value column alone and still counts as filled.
    const QList<QColor> colours{
        pal.color(QPalette::Base),        pal.color(QPalette::Base), pal.color(QPalette::ToolTipBase),
        pal.color(QPalette::ToolTipBase), QColor(0, 255, 0),         pal.color(QPalette::ToolTipBase),
        pal.color(QPalette::Base)};
    for (int r = 0; r < colours.size(); ++r)
        QCOMPARE(grid->background(r), colours[r]);
    // The loop relies on the enumerators from DocId to PrintFormat following one another. These
    // columns carry data for the code and are hidden from the user.
    for (int c = frmPatientSelection::DocId; c <= frmPatientSelection::PrintFormat; ++c)
        QVERIFY(screen.grdTestList->isColumnHidden(c));
}

// Doctor 9 has no row, so a query that insists on a matching doctor would lose the document. It
// must come with an empty name instead. Its time, 23:00 on 31 December, also checks that the last
// day counts to its end.
void PatientWiseListTest::aDocumentWhoseDoctorIsGoneIsListed()
{
    ListFixture f;
    frmPatientSelection screen;
    screen.FillTestNode();
    clickPatient(screen, QStringLiteral("Chitra Nair"));
    QCOMPARE(column(screen.documents(), frmPatientSelection::DocId), QStringList{"301"});
    QCOMPARE(column(screen.documents(), frmPatientSelection::DoctorName), QStringList{""});
}

// Walks through Refresh without a patient, the change of sorting, Refresh with a patient, and a
// return to the window, all on one screen, so the order of the steps matters.
void PatientWiseListTest::refreshKeepsTheSortTick()
{
    ListFixture f;
    frmPatientSelection screen;
    screen.FillTestNode();
    screen.cmdRefresh_Click(); // before any patient: tree again, grid empty
    QCOMPARE(screen.documents()->rowCount(), 0);
    screen.chkSort->setChecked(true);
    // Setting the box from code emits no click, so the slot is called by hand.
    screen.chkSort_Click();
    QCOMPARE(patientNodes(screen.tvwDocument), (QStringList{"7", "8", "9"}));
    clickPatient(screen, QStringLiteral("8"));
    screen.cmdRefresh_Click();
    QCOMPARE(screen.chkSort->isChecked(), true);
    QCOMPARE(patientNodes(screen.tvwDocument), (QStringList{"7", "8", "9"}));
    QCOMPARE(screen.tvwDocument->topLevelItem(0)->text(0), QStringLiteral("LIST OF LAB NO"));
    // Bhavesh's documents again after Refresh, by test name: Blood Sugar, Widal, X-Ray. The chosen
    // patient is kept along with the tick.
    QCOMPARE(column(screen.documents(), frmPatientSelection::DocId), (QStringList{"201", "203", "202"}));
    // Coming back to the window refills the tree as the tick box says, and only the tree.
    screen.FillTestNode();
    // The tick is a marker: reloading the documents would lose it, so finding it afterwards shows
    // that the grid was left alone.
    screen.documents()->setTicked(0, true);
    QEvent activate(QEvent::WindowActivate);
    // Delivered at once and without a real window being activated, so the result can be checked on
    // the next line. The tree had just been filled by name, which gives the event something to put
    // right.
    QCoreApplication::sendEvent(&screen, &activate);
    QCOMPARE(patientNodes(screen.tvwDocument), (QStringList{"7", "8", "9"}));
    QVERIFY(screen.documents()->isTicked(0));
}

// Each row holds the ticked documents, whether the notice about Word documents is due, and the
// documents that should be printed and counted.
void PatientWiseListTest::printTogether_data()
{
    QTest::addColumn<QList<qint32>>("ticked");
    QTest::addColumn<bool>("toldOfWordRows");
    QTest::addColumn<QList<qint32>>("printed");
    QTest::newRow("nothing ticked") << QList<qint32>{} << false << QList<qint32>{};
    QTest::newRow("two pathology documents")
        << QList<qint32>{ListFixture::AshaSugar, ListFixture::AshaProfileThyroid} << false
        << QList<qint32>{ListFixture::AshaSugar, ListFixture::AshaProfileThyroid};
    // The x-ray and the sonography are dropped with one notice, and the sugar document is still
    // printed.
    QTest::newRow("radiology left out")
        << QList<qint32>{ListFixture::AshaSugar, ListFixture::AshaXRay, ListFixture::AshaAbdomen} << true
        << QList<qint32>{ListFixture::AshaSugar};
    // The notice comes, yet nothing is left to print.
    QTest::newRow("only radiology") << QList<qint32>{ListFixture::AshaXRay} << true << QList<qint32>{};
}

// Follows one run from the ticks to the message, the windows, the contents of the PDF and the
// print counts.
void PatientWiseListTest::printTogether()
{
    QFETCH(QList<qint32>, ticked);
    QFETCH(bool, toldOfWordRows);
    QFETCH(QList<qint32>, printed);
    ListFixture f;
    frmPatientSelection screen;
    screen.FillTestNode();
    clickPatient(screen, QStringLiteral("Asha Kulkarni"));
    tick(screen, ticked);
    screen.cmdPrintTogether_Click();
    QCOMPARE(f.messageTexts(),
             toldOfWordRows ? QStringList{frmPatientSelection::wordRowsLeftOut()} : QStringList{});
    if (printed.isEmpty()) {
        // Nothing to print: not even the progress window.
        QVERIFY(f.modalShown.isEmpty());
    } else {
        // The order counts: the progress window comes before the report window.
        QCOMPARE(f.modalShown, (QStringList{"frmProcess", "frmViewer"}));
        // One report for all ticked documents, not one for each.
        QCOMPARE(f.viewed.size(), 1);
        QCOMPARE(f.viewed.first().layout, QStringLiteral("rptTOG.rpt"));
        const QString pdf = f.viewed.first().pdf;
        QVERIFY(pdfShows(pdf, QStringLiteral("Asha Kulkarni")));
        // 126 is the value of the sugar document, so a new data row that prints something must
        // include that document or this check has to change.
        QVERIFY(pdfShows(pdf, QStringLiteral("126")));
        // Checked both ways: 6.80 appears when the profile's thyroid document was ticked and must
        // be absent when it was not.
        QCOMPARE(pdfShows(pdf, QStringLiteral("6.80")), printed.contains(ListFixture::AshaProfileThyroid));
    }
    // Documents that were ticked but left out must stay at 0, just like those never ticked.
    for (qint32 id : {ListFixture::AshaSugar, ListFixture::AshaProfileThyroid, ListFixture::AshaXRay,
                      ListFixture::AshaAbdomen})
        QCOMPARE(f.printCount(id), printed.contains(id) ? 1 : 0);
}

// Prints to the real queue, so it needs the "Bill" printer, and LibreOffice for the x-ray part.
// The print counts are checked first, then the files that arrive.
void PatientWiseListTest::printAllCountsWhatWasPrinted()
{
    if (!printQueueInstalled())
        QSKIP("CUPS with the queue \"Bill\" is not running (run scripts/start-test-services)");
    ListFixture f;
    // Without its letterhead the sonography document's Word steps stop; the run goes on.
    QVERIFY(QFile::remove(QDir(f.reports()).filePath(QStringLiteral("FORMATSONO.docx"))));
    // The x-ray report was built before and is printed as it stands.
    QVERIFY(QDir().mkpath(f.wordReports()));
    const bool office = hasLibreOffice();
    // The name is the document id padded to eight digits, 103 becoming 00000103; under another
    // name the ready report would not be taken for this document's. The letterhead's contents
    // serve as the finished report.
    if (office)
        QVERIFY(QFile::copy(QDir(f.reports()).filePath(QStringLiteral("FORMATXRAY.docx")),
                            QDir(f.wordReports()).filePath(QStringLiteral("00000103.docx"))));
    frmPatientSelection screen;
    screen.FillTestNode();
    screen.cmdPrintAll_Click(); // no patient yet: nothing
    QVERIFY(f.messages.isEmpty());
    clickPatient(screen, QStringLiteral("Asha Kulkarni"));
    // Taken before the list of files on the next line, so that the list and the print jobs fall
    // under the same hold.
    const PrintQueueLock queues; // until its jobs are found
    // Must come before the printing, since waitForPrinted() tells new files by their absence from
    // this list.
    const QStringList before = printedFiles();
    screen.cmdPrintAll_Click();
    QCOMPARE(f.messageTexts(), QStringList{"Template file does not found"});
    // Print All goes straight to the printer without opening a report window.
    QVERIFY(f.viewed.isEmpty());
    // The screen itself is never shown, so isVisible() would be false in any case; isHidden()
    // looks at the label's own state.
    QVERIFY(screen.lblPrinting->isHidden());
    QVERIFY(screen.cmdPrintAll->isEnabled());
    // Counted: what reached paper. The sugar document printed on the merged biochemistry report,
    // its creatinine twin without a value did not; the empty thyroid document printed nothing;
    // the profile's own document has no lines; calcium has no print format.
    const QList<QPair<qint32, int>> counts{
        {ListFixture::AshaSugar, 1},   {ListFixture::AshaCreatinine, 0},
        {ListFixture::AshaThyroid, 0}, {ListFixture::AshaProfileThyroid, 1},
        {ListFixture::AshaProfile, 0}, {ListFixture::AshaCalcium, 0},
        {ListFixture::AshaAbdomen, 0}, {ListFixture::AshaXRay, office ? 1 : 0}};
    // The counts are there as soon as Print All returns, so they need no waiting, unlike the
    // files.
    for (const auto &[id, count] : counts)
        QCOMPARE(f.printCount(id), count);
    // This is the profile's thyroid document 105, the one thyroid document with values.
    const QString thyroid = waitForPrinted(before, QStringLiteral("Test_Report"));
    QVERIFY2(!thyroid.isEmpty(), "the thyroid report did not land on the queue");
    const QString bioChem = waitForPrinted(before, QStringLiteral("Biochemistry"));
    QVERIFY2(!bioChem.isEmpty(), "the biochemistry report did not land on the queue");
    // The files are removed once found, so that runs do not pile up in the folder.
    QFile::remove(thyroid);
    QFile::remove(bioChem);
    // Without LibreOffice no x-ray job is expected, in line with its count of 0 above.
    if (office) {
        const QString xray = waitForPrinted(before, QStringLiteral("00000103"));
        QVERIFY2(!xray.isEmpty(), "the x-ray report did not land on the queue");
        QFile::remove(xray);
    }
}

// The two documents sit in the first and the last row of the grid, so a key handler that read a
// fixed row would give the wrong text for one of them.
void PatientWiseListTest::deleteKeyReadsItsOwnRow_data()
{
    QTest::addColumn<qint32>("document");
    QTest::addColumn<QString>("told");
    QTest::newRow("pathology") << qint32(ListFixture::AshaSugar)
                               << "Not Allowed here,Allowed for XRay and Sono Test Only";
    QTest::newRow("x-ray") << qint32(ListFixture::AshaXRay) << "Do you Want to delete Test Report";
}

// Makes the document's row current, presses Delete and compares the message; then Insert, which
// must do nothing.
void PatientWiseListTest::deleteKeyReadsItsOwnRow()
{
    QFETCH(qint32, document);
    QFETCH(QString, told);
    ListFixture f;
    frmPatientSelection screen;
    screen.FillTestNode();
    clickPatient(screen, QStringLiteral("Asha Kulkarni"));
    const int row =
        int(column(screen.documents(), frmPatientSelection::DocId).indexOf(QString::number(document)));
    QVERIFY(row >= 0);
    // A cell in a visible column is chosen, since the id column is hidden.
    screen.grdTestList->setCurrentIndex(screen.documents()->index(row, frmPatientSelection::LabNo));
    // The x-ray's question is answered with No, because the default answer would be Yes and go on
    // to delete.
    f.answers = {QMessageBox::No};
    QTest::keyClick(screen.grdTestList, Qt::Key_Delete);
    QCOMPARE(f.messageTexts(), QStringList{told});
    // Cleared so that the check after Insert sees nothing but what Insert causes.
    f.messages.clear();
    QTest::keyClick(screen.grdTestList, Qt::Key_Insert);
    QVERIFY(f.messages.isEmpty());
}

ORVANE_TEST(PatientWiseListTest)
#include "tst_patient_wise_list.moc"

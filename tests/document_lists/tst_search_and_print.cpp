// Search and print: the registrations found by date range and name beginnings, the lab number
// under "Lab No", and the preview run over the ticked registrations' documents.
#include "ListFixture.h"
#include "support/PdfText.h"
#include "support/TestRunner.h"

#include "core/ui/Help.h"

#include "core/Clock.h"
#include "result_printing/ui/DocumentGridModel.h"
#include "result_printing/ui/WordReportPreview.h"
#include "result_printing/ui/frmReportSelection.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Reads one column as displayed text, top row first, so a comparison with an expected list checks
// the order of the rows as well as their content. An empty grid gives an empty list, and a
// position in the list is also the row number in the grid, which tickPatient() relies on.
QStringList column(const DocumentGridModel *model, int c)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->text(r, c);
    return out;
}

// Sets the fixture's period through the screen's own date fields. search() expects an empty
// message list afterwards, so neither step may raise the message about a start after the end.
void setPeriod(frmReportSelection &screen)
{
    screen.dtpstartdate->setDate(ListFixture::periodStart());
    screen.dtpenddate->setDate(ListFixture::periodEnd());
}

// Ticks a registration by its patient id, not by the lab number shown: Asha Kulkarni has id 1 but
// lab number 7. The grid must have been filled first, which the callers do by clicking cmdGo.
void tickPatient(frmReportSelection &screen, qint32 patientId)
{
    // indexOf() on a string list compares whole entries, so id 1 is not mistaken for an id such as
    // 10. An id that is not listed gives -1.
    const int row =
        int(column(screen.patients(), frmReportSelection::PatientId).indexOf(QString::number(patientId)));
    // QVERIFY leaves this helper on failure, so setTicked() is not called with row -1.
    QVERIFY(row >= 0);
    screen.patients()->setTicked(row, true);
}

} // namespace

// Qt Test runs the private slots in the order declared here, and takes the rows for search() from
// search_data(). A test makes its ListFixture before its screen, so that the screen is gone before
// the fixture it works on.
class SearchAndPrintTest : public QObject
{
    Q_OBJECT
private slots:
    void opensWithOneEmptyRow();
    void labNumberUnderLabNo();
    void search_data();
    void search();
    void optionsAloneDoNotRefill();
    void startAfterEndIsTold();
    void nothingTicked();
    void previewPassesOverDocumentsWithoutPrintFormat();
    void missingLayoutEndsTheRun();
};

// Before a search the grid has one row, whereas a search that finds nothing leaves none, as
// optionsAloneDoNotRefill() shows. Code that reads the row count must not take one row for one
// registration found.
void SearchAndPrintTest::opensWithOneEmptyRow()
{
    ListFixture f;
    frmReportSelection screen;
    QCOMPARE(screen.windowTitle(), QStringLiteral(" Report Selection"));
    QCOMPARE(screen.patients()->rowCount(), 1);
    QCOMPARE(helpTopicOf(&screen), 1032);
    QVERIFY(screen.OptPatient->isChecked());
    QCOMPARE(screen.LblSearch->text(), QStringLiteral("Search By Patient Name"));
    // The expected dates come from Clock, not from QDate::currentDate(), so the check follows
    // whatever day Clock reports.
    QCOMPARE(screen.dtpstartdate->date(), Clock::today());
    QCOMPARE(screen.dtpenddate->date(), Clock::today());
}

// The columns are compared as parallel lists, so one position describes one registration: the
// second is Bhavesh Shah, lab number 8, patient id 2, 06-Dec-2026, Dr. B. Rao. Chitra's 31-Dec
// stands before Rita's 08-Dec, which shows that the date does not decide the order.
void SearchAndPrintTest::labNumberUnderLabNo()
{
    ListFixture f;
    frmReportSelection screen;
    setPeriod(screen);
    screen.cmdGo->click();
    const DocumentGridModel *grid = screen.patients();
    QCOMPARE(grid->headerData(frmReportSelection::LabNo, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Lab No"));
    // By name; the lab number is shown, the patient id kept in a hidden column.
    QCOMPARE(column(grid, frmReportSelection::PatientName),
             (QStringList{"Asha Kulkarni", "Bhavesh Shah", "Chitra Nair", "D'Souza Rita"}));
    QCOMPARE(column(grid, frmReportSelection::LabNo), (QStringList{"7", "8", "9", "10"}));
    QCOMPARE(column(grid, frmReportSelection::PatientId), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(column(grid, frmReportSelection::PatientDate),
             (QStringList{"05-Dec-2026", "06-Dec-2026", "31-Dec-2026", "08-Dec-2026"}));
    // Registrations with no doctor's name stay in the list with an empty cell. Searching by doctor
    // leaves the same two out, as the last row of search_data() expects.
    QCOMPARE(column(grid, frmReportSelection::DoctorName),
             (QStringList{"Dr. A. Mehta", "Dr. B. Rao", "", ""}));
    // A newly filled grid has nothing ticked: the Select cell is empty in the four rows.
    QCOMPARE(column(grid, frmReportSelection::Select), QStringList(4, QString()));
    // The id columns are hidden in the view but stay in the model, which is why tickPatient() can
    // still look a patient up by id.
    QVERIFY(screen.ReportGrid->isColumnHidden(frmReportSelection::PatientId));
    QVERIFY(screen.ReportGrid->isColumnHidden(frmReportSelection::DoctorId));
    QVERIFY(!screen.ReportGrid->isColumnHidden(frmReportSelection::LabNo));
}

// The rows pin down how the text is matched. "Shah" stands only at the end of Bhavesh's name and
// finds nobody, and "%" would bring back the whole list if it worked as a pattern. The apostrophe
// in "D'S" has to be matched as an ordinary character.
void SearchAndPrintTest::search_data()
{
    QTest::addColumn<bool>("byDoctor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("patient name, any case") << false << "bh" << QStringList{"Bhavesh Shah"};
    QTest::newRow("a quotation mark") << false << "D'S" << QStringList{"D'Souza Rita"};
    QTest::newRow("only the beginning") << false << "Shah" << QStringList{};
    QTest::newRow("a wildcard is a letter") << false << "%" << QStringList{};
    QTest::newRow("doctor") << true << "Dr. A" << QStringList{"Asha Kulkarni"};
    // A missing doctor's name never matches, not even an empty text.
    QTest::newRow("doctor, empty text") << true << "" << QStringList{"Asha Kulkarni", "Bhavesh Shah"};
}

void SearchAndPrintTest::search()
{
    QFETCH(bool, byDoctor);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    ListFixture f;
    frmReportSelection screen;
    setPeriod(screen);
    // The option is chosen before the text is typed, because a click on it does not search again
    // by itself.
    if (byDoctor) {
        screen.OptDoctor->click();
        QCOMPARE(screen.LblSearch->text(), QStringLiteral("Search By Doctor Name"));
    }
    // A line edit signals only a real change of text. Setting "" on a field that is already empty
    // would start no search, so the text goes through "x" first and the second call is a change
    // for the empty row too.
    screen.txtQs->setText(QStringLiteral("x"));
    screen.txtQs->setText(text);
    QCOMPARE(column(screen.patients(), frmReportSelection::PatientName), names);
    QVERIFY(f.messages.isEmpty());
}

void SearchAndPrintTest::optionsAloneDoNotRefill()
{
    ListFixture f;
    frmReportSelection screen;
    setPeriod(screen);
    screen.txtQs->setText(QStringLiteral("Dr"));
    QCOMPARE(screen.patients()->rowCount(), 0); // no patient's name begins so
    // Two registrations have a doctor whose name begins with "Dr", so a refill at this click would
    // show two rows. The count staying at 0 proves that the option waits for the next change of
    // text.
    screen.OptDoctor->click();
    QCOMPARE(screen.patients()->rowCount(), 0);
    screen.txtQs->setText(QStringLiteral("Dr."));
    QCOMPARE(screen.patients()->rowCount(), 2);
}

void SearchAndPrintTest::startAfterEndIsTold()
{
    ListFixture f;
    frmReportSelection screen;
    screen.dtpstartdate->setDate(QDate(2026, 12, 10));
    screen.dtpenddate->setDate(QDate(2026, 12, 9));
    QCOMPARE(f.messageTexts(), QStringList{"Start date cannot be greater than end date"});
    QCOMPARE(f.messages.first().title, QStringLiteral("Message"));
    // The start date is reported but not corrected; the field keeps the 10th although the end is
    // the 9th.
    QCOMPARE(screen.dtpstartdate->date(), QDate(2026, 12, 10));
}

// Four registrations are listed but none is ticked, so OK gives one message and goes no further:
// no modal window opens and no print count moves.
void SearchAndPrintTest::nothingTicked()
{
    ListFixture f;
    frmReportSelection screen;
    setPeriod(screen);
    screen.cmdGo->click();
    screen.cmdOk->click();
    QCOMPARE(f.messageTexts(), QStringList{"No Record Selected"});
    QCOMPARE(f.messages.first().title, QStringLiteral("Orvane"));
    QVERIFY(f.modalShown.isEmpty());
    QCOMPARE(f.printCount(ListFixture::AshaSugar), 0);
}

void SearchAndPrintTest::previewPassesOverDocumentsWithoutPrintFormat()
{
    ListFixture f;
    const bool office = hasLibreOffice();
    // The x-ray report was built before; the sonography document has none and none is built here.
    QVERIFY(QDir().mkpath(f.wordReports()));
    // Document 103's report name is its id padded to eight digits. The copy is an unfilled
    // letterhead, so its text later tells whether the existing file was shown or a new one built
    // over it. Without LibreOffice it is not placed, and the expected x-ray count drops to 0.
    if (office)
        QVERIFY(QFile::copy(QDir(f.reports()).filePath(QStringLiteral("FORMATXRAY.docx")),
                            QDir(f.wordReports()).filePath(QStringLiteral("00000103.docx"))));
    auto *screen = new frmReportSelection;
    setPeriod(*screen);
    screen->cmdGo->click();
    tickPatient(*screen, ListFixture::Asha);
    tickPatient(*screen, ListFixture::Chitra);
    screen->cmdOk->click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    // Every document with values and a layout, one report window after the other, by document id;
    // the calcium document (no print format) is passed over and the run goes on to Chitra's.
    QCOMPARE(f.viewed.size(), 3);
    for (const ViewedReport &v : f.viewed)
        QCOMPARE(v.layout, QStringLiteral("FORMAT01.rpt"));
    QVERIFY(pdfPlainText(f.viewed[0].pdf).contains(QLatin1String("126")));
    QVERIFY(pdfPlainText(f.viewed[1].pdf).contains(QLatin1String("6.80")));
    QVERIFY(pdfPlainText(f.viewed[2].pdf).contains(QLatin1String("Chitra Nair")));
    // The zeros matter as much as the ones: a document passed over must not be counted as printed,
    // nor may one of Bhavesh's, who was not ticked. The three pathology documents counted here
    // match the three report windows above, while the x-ray goes to the Word preview instead.
    const QList<QPair<qint32, int>> counts{{ListFixture::AshaSugar, 1},
                                           {ListFixture::AshaThyroid, 0},
                                           {ListFixture::AshaXRay, office ? 1 : 0},
                                           {ListFixture::AshaProfile, 0},
                                           {ListFixture::AshaProfileThyroid, 1},
                                           {ListFixture::AshaCalcium, 0},
                                           {ListFixture::AshaAbdomen, 0},
                                           {ListFixture::AshaCreatinine, 0},
                                           {ListFixture::ChitraSugar, 1},
                                           {ListFixture::BhaveshSugar, 0}};
    for (const auto &[id, count] : counts)
        QCOMPARE(f.printCount(id), count);
    QVERIFY(!QFile::exists(QDir(f.wordReports()).filePath(QStringLiteral("00000107.docx"))));
    if (office) {
        // QPointer turns null if the window has been destroyed, so the check below covers both a
        // preview that never opened and one already gone.
        QPointer<WordReportPreview> preview = screen->wordEngine().lastPreview();
        QVERIFY(preview && preview->isVisible());
        // The report as it stands: here the bare letterhead.
        QVERIFY2(pdfPlainText(preview->pdfPath()).contains(QLatin1String("Patient Name")),
                 qPrintable(pdfPlainText(preview->pdfPath())));
    }
    QVERIFY(screen->cmdOk->isEnabled());
    delete screen;
}

// A missing layout stops the whole run, unlike a document without a print format, which is passed
// over. Bhavesh comes first by name, so Chitra's sugar report, which the previous test previews
// and counts, is not reached here.
void SearchAndPrintTest::missingLayoutEndsTheRun()
{
    ListFixture f;
    frmReportSelection screen;
    setPeriod(screen);
    screen.cmdGo->click();
    tickPatient(screen, ListFixture::Bhavesh);
    tickPatient(screen, ListFixture::Chitra);
    screen.cmdOk->click();
    // Bhavesh's complete sugar document has no value; his Widal test's layout is missing.
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("The File ") +
                                           QDir(f.reports()).filePath(QStringLiteral("FORMAT09.rpt")) +
                                           QStringLiteral(" Does not exists")});
    QVERIFY(f.viewed.isEmpty());
    QCOMPARE(f.printCount(ListFixture::BhaveshWidal), 0);
    QCOMPARE(f.printCount(ListFixture::ChitraSugar), 0);
}

// The test class is declared in this .cpp, so the moc output has to be included below it; without
// that include the Q_OBJECT class would not link.
ORVANE_TEST(SearchAndPrintTest)
#include "tst_search_and_print.moc"

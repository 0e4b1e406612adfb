// The single-test result screen on a real data file: loading, the checks in their order with their
// texts, the save, the pickers, the question before another document or patient, printing and the
// SMS, all through the message and modal-window seams.
#include "ResultFixture.h"
#include "support/SmsWindowStandIn.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "result_entry/ResultDocumentStore.h"
#include "result_entry/ui/ResultDocumentPrinting.h"
#include "result_entry/ui/ResultEntryScreens.h"
#include "result_entry/ui/frmDocument.h"

#include "core/ui/Help.h"
#include "core/ui/ScreenRegistry.h"
#include "masters/ui/ResultGrid.h"
#include "value_picker/frmValpick.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace orvane::test {

namespace {

// A lipid profile with a compulsory field, ranges, a formula, a default and a list.
struct Laboratory
{
    // The fixture is the first member, so the data file exists before the constructor body adds to
    // it. A test that holds a screen declares it after its Laboratory, so the screen is destroyed
    // while the data is still there.
    ResultFixture f;
    qint32 test = 0;
    qint32 patient = 0;
    qint32 document = 0;

    // Field numbers start at 1 and grid rows at 0, so field 5 is row 4. The stored values are
    // chosen to show something: HDL 30 lies below its range of 40 to 60, and the stored ratio 1.00
    // differs from 180 / 30 = 6.00. The bill of 500 less the payment of 350 leaves 150 due, the
    // figure the SMS tests start from.
    Laboratory()
    {
        test = f.addTest(
            QStringLiteral("Lipid Profile"),
            {numberField(QStringLiteral("Total Cholesterol"), 0, 200, true),
             numberField(QStringLiteral("HDL"), 40, 60), numberField(QStringLiteral("Ratio=B1/B2"), 0, 5),
             textField(QStringLiteral("Remarks"), QStringLiteral("Fasting")),
             listField(QStringLiteral("Appearance"), {QStringLiteral("Clear"), QStringLiteral("Turbid")})});
        patient = f.addPatient(QStringLiteral("Asha Rao"), QStringLiteral("9800000001"), 500);
        f.addPayment(patient, 350);
        // Field 4 has no row yet: the test gained it after registration.
        document = f.addDocument(test, patient,
                                 {{1, QStringLiteral("180")},
                                  {2, QStringLiteral("30")},
                                  {3, QStringLiteral("1.00")},
                                  {5, QStringLiteral("Clear")}});
    }
};

// The screen as the document lists open it; deleted with the test.
std::unique_ptr<frmDocument> open(const Laboratory &lab, qint32 document = 0)
{
    // A document of 0 stands for the laboratory's own. openDocument gives null when it refuses,
    // and also when a screen that is already open takes the document, so a null here is passed on
    // and not shown. A test that wants a second screen must first let go of the first one.
    frmDocument *screen = frmDocument::openDocument(lab.test, document ? document : lab.document);
    if (screen)
        screen->show();
    return std::unique_ptr<frmDocument>(screen);
}

// Reads the texts from the model, in row order; entry 0 belongs to field number 1.
QStringList gridValues(const frmDocument &screen)
{
    QStringList values;
    const ResultGridModel *model = screen.grdFields->resultModel();
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->valueText(r);
    return values;
}

// Runs the pickers: chooses the first row whose name begins with `name`, or cancels on an empty name.
struct PickerDriver
{
    // The function keeps a pointer to this object and writes what it saw into the members below,
    // so a PickerDriver must stay where it was made and outlive the picker. The three members are
    // declared before modal and are therefore ready when it is built. A window that is not a
    // picker is answered with 0 and leaves them untouched.
    explicit PickerDriver(const QString &name)
        : modal([this, name](QWidget *w) {
              auto *picker = qobject_cast<frmValpick *>(w);
              if (!picker)
                  return 0;
              caption = picker->windowTitle();
              heading = picker->grdValpick->horizontalHeaderItem(1)->text();
              idHidden = picker->grdValpick->isColumnHidden(0);
              if (name.isEmpty()) {
                  picker->cmdCancel_Click();
              } else {
                  picker->txtValpick->setText(name);
                  picker->cmdSelect_Click();
              }
              return picker->result();
          })
    {
    }
    QString caption;
    QString heading;
    bool idHidden = false;
    WindowDriver modal;
};

// sendEvent delivers the key directly and returns when it has been handled, so the box needs no
// focus and the tests can check the result on the next line. The PickerDriver has to exist before
// this call.
void pressF2(QLineEdit *box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
}

} // namespace

// Each test builds its own Laboratory, but registered screens and the print routine are shared by
// the process, and Qt Test runs the slots in the order declared here.
// smsWithoutItsWindowGoesToTheGateway has to stay before smsThroughItsWindow, which registers the
// SMS window. A slot ending in _data supplies the rows for the test of the same name.
class tst_Document : public QObject
{
    Q_OBJECT
private slots:
    void loadsTheDocument();
    void profileMemberShowsItsProfile();
    void nullsLoadAsEmpty();
    void patientGoneDoesNotOpen();
    void checksInOrder_data();
    void checksInOrder();
    void saveStoresTheValuesAndCloses();
    void failedSaveKeepsTheScreen();
    void valuesStoredAsOnEveryResultScreen_data();
    void valuesStoredAsOnEveryResultScreen();
    void pickers_data();
    void pickers();
    void anotherPatientIsAskedFor();
    void anotherDocumentOverUnsavedValuesAsks();
    void enterOnTheLastRowGoesToSave();
    void escapeCancels();
    void printAndPreview_data();
    void printAndPreview();
    void printingNotThereYet();
    void smsWithoutItsWindowGoesToTheGateway();
    void smsThroughItsWindow_data();
    void smsThroughItsWindow();
    void openedFromTheScreenTable();
};

// The recorder is in place before the screen opens, so a message shown while loading would be
// counted. The expected values come from addDocument and from Laboratory.
void tst_Document::loadsTheDocument()
{
    Laboratory lab;
    MessageRecorder messages;
    auto screen = open(lab);
    QVERIFY(screen);
    QCOMPARE(messages.shown.size(), 0);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Documents"));
    QCOMPARE(screen->TestCatid, lab.test);
    QCOMPARE(screen->lDocHdrid, lab.document);
    QCOMPARE(screen->AddEditFlag, EditMode::Edit);
    QCOMPARE(screen->lblname->text(), QStringLiteral("Lipid Profile"));
    QCOMPARE(screen->txtPatientName->text(), QStringLiteral("Asha Rao"));
    QCOMPARE(frmDocument::tagOf(screen->txtPatientName), lab.patient);
    QCOMPARE(screen->txtDoctorName->text(), QStringLiteral("Dr. Mehta"));
    QCOMPARE(frmDocument::tagOf(screen->txtDoctorName), lab.f.doctorId);
    QCOMPARE(screen->txtAge->text(), QStringLiteral("34"));
    QCOMPARE(screen->cboGender->currentText(), QStringLiteral("Female"));
    QCOMPARE(screen->txtcontact->text(), QStringLiteral("9800000001"));
    QCOMPARE(screen->txtLabno->text(), QStringLiteral("17"));
    QCOMPARE(screen->dtpDate->date(), QDate(2025, 3, 4));
    QCOMPARE(screen->dtpSampleDate->date(), QDate(2025, 3, 3));
    QCOMPARE(screen->cboCollectionCenter->currentText(), QStringLiteral("Main Lab"));
    QCOMPARE(screen->cboCollectionCenter->count(), 2); // every centre
    QCOMPARE(screen->txtRate->text(), QStringLiteral("350.00"));
    QVERIFY(screen->chkCommission->isChecked());
    QVERIFY(screen->chkMarkComplete->isChecked());
    QCOMPARE(screen->cboOpdIpd->currentText(), QStringLiteral("OPD"));
    QCOMPARE(screen->txtWardNo->text(), QStringLiteral("W2"));
    QCOMPARE(screen->txtDescription->text(), QStringLiteral("Fasting sample"));
    // The formula shows what it computes, not what was stored; the new field its default.
    QCOMPARE(gridValues(*screen), (QStringList{"180", "30", "6.00", "Fasting", "Clear"}));
    // 180 lies within 0 to 200 and is not marked; 30 is below 40 and 6.00 is above 5, so both are.
    // The formula is judged by its computed value: the stored 1.00 would have been in range.
    const ResultGridModel *model = screen->grdFields->resultModel();
    QCOMPARE(QList<bool>({model->isMarked(0), model->isMarked(1), model->isMarked(2)}),
             (QList<bool>{false, true, true}));
    // The grid already differs from the data file, with 6.00 for the stored 1.00 and a default for
    // a field without a row. Neither counts as a change by the user, or each opening of such a
    // document would lead to a question.
    QVERIFY(!screen->hasUnsavedChanges());
    QCOMPARE(helpTopicOf(screen.get()), 1023);
    // The grid as laid out: three columns shown, the value cell of the first row active.
    QCOMPARE(screen->grdFields->objectName(), QStringLiteral("grdFields"));
    QCOMPARE(model->columnCount(), 7);
    for (int c = 3; c < 7; ++c)
        QVERIFY(screen->grdFields->isColumnHidden(c));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Values"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Normal Values"));
    QCOMPARE(screen->grdFields->currentIndex(), model->index(0, 1));
    QVERIFY(!screen->cmdSaveNew->isVisible());
}

void tst_Document::profileMemberShowsItsProfile()
{
    Laboratory lab;
    lab.f.exec(
        QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type) VALUES (90, 'Health "
                       "Check', 'R')"));
    // No WHERE is needed, since the laboratory has just the one document. The title then shows the
    // test's own name first and the profile's name in brackets.
    lab.f.exec(QStringLiteral("UPDATE DOCHDR SET Profileid = 90, IsProfile = 'Y'"));
    auto screen = open(lab);
    QVERIFY(screen);
    QCOMPARE(screen->lblname->text(), QStringLiteral("Lipid Profile [ Health Check ]"));
}

// Empties the columns that may be null and points both doctor ids at doctors that do not exist;
// the fixture has made only one. The screen must still open, and without a message.
void tst_Document::nullsLoadAsEmpty()
{
    Laboratory lab;
    lab.f.exec(QStringLiteral(
        "UPDATE DOCHDR SET labno = NULL, WardNo = NULL, HOSPTYPE = NULL, DOCHDR_Sample = NULL, "
        "DOCHDR_Rate = NULL, DOCHDR_Sex = NULL, DOCHDR_Age = NULL, DOCHDR_sDescription = NULL, "
        "Sample_Date = NULL, DOCHDR_lDoctorId = 99, Doctorid2 = 98"));
    lab.f.exec(QStringLiteral("UPDATE PATIENT SET PATIENT_Telno = NULL"));
    lab.f.exec(QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = NULL WHERE DOCDET_lFieldNo = 5"));
    MessageRecorder messages;
    auto screen = open(lab);
    QVERIFY(screen);
    QCOMPARE(messages.shown.size(), 0);
    QCOMPARE(screen->txtLabno->text(), QString());
    QCOMPARE(screen->txtWardNo->text(), QString());
    QCOMPARE(screen->cboOpdIpd->currentIndex(), -1);
    QCOMPARE(screen->cboCollectionCenter->currentIndex(), -1);
    QCOMPARE(screen->cboGender->currentIndex(), -1);
    QCOMPARE(screen->txtRate->text(), QStringLiteral("0.00"));
    QCOMPARE(screen->txtDoctorName->text(), QString()); // the doctor is gone
    QCOMPARE(screen->txtDoc2->text(), QString());
    // The name cannot be found, but the id from the document is kept in the tag, so it is still
    // known although the box is blank.
    QCOMPARE(frmDocument::tagOf(screen->txtDoc2), 98);
    QCOMPARE(screen->txtcontact->text(), QString());
    // With no sample date the screen falls back to the document's date, the 4th; the fixture's own
    // sample date was the 3rd.
    QCOMPARE(screen->dtpSampleDate->date(), QDate(2025, 3, 4));
    // Row 4 is field 5, which has a row with a null value. It shows as empty text.
    QCOMPARE(gridValues(*screen).at(4), QString());
}

// Covers the refusal twice, with a screen already open and with none. A null from openDocument
// does not prove a refusal by itself, because it is also what comes back when the open screen
// takes the document; the message and the document still shown settle it.
void tst_Document::patientGoneDoesNotOpen()
{
    Laboratory lab;
    const qint32 other = lab.f.addDocument(lab.test, lab.patient, {{1, QStringLiteral("120")}});
    MessageRecorder messages;
    auto screen = open(lab);
    QVERIFY(screen);
    lab.f.exec(QStringLiteral("UPDATE DOCHDR SET DOCHDR_lPatientId = 404 WHERE DOCHDR_lDocumentId = ?"),
               {other});
    QVERIFY(!frmDocument::openDocument(lab.test, other));
    QCOMPARE(messages.texts(), QStringList{ResultDocumentStore::patientGoneMessage()});
    // The open screen keeps the document it shows.
    QCOMPARE(screen->lDocHdrid, lab.document);
    QCOMPARE(gridValues(*screen).at(0), QStringLiteral("180"));
    // Deletes the open screen so that the next call has to start from nothing. That call names
    // only the document, not its test.
    screen.reset();
    messages.shown.clear();
    QVERIFY(!frmDocument::openDocument(other));
    QCOMPARE(messages.texts(), QStringList{ResultDocumentStore::patientGoneMessage()});
    // A refused document must not leave a hidden instance behind, as the next opening would find
    // it and take it for the open screen.
    QVERIFY(!frmDocument::instance());
}

void tst_Document::checksInOrder_data()
{
    // Each row breaks its check and every check after it: only its own message may show.
    QTest::addColumn<int>("broken");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");

    const int none = int(MessageIcon::None), information = int(MessageIcon::Information);
    QTest::newRow("1 patient name of blanks") << 1 << "Please Enter Patient Name" << none << "Orvane";
    QTest::newRow("2 compulsory field empty") << 2 << "Enter all Required Data" << information << "Orvane";
    QTest::newRow("3 no gender") << 3 << "Select gender" << information << "Orvane";
    // The blank at the end belongs to the expected text; the comparison is exact.
    QTest::newRow("4 no centre") << 4 << "Select Collection Center " << none << "Orvane";
    QTest::newRow("5 lab number not whole")
        << 5 << "Lab No must be a whole number" << information << "Orvane";
    QTest::newRow("6 total of the fields")
        << 6 << "Cholesterol and HDL must add up to 210" << int(MessageIcon::Critical) << "Orvane";
    // 7 is above every limit tested in checksInOrder, so nothing is broken. The empty message is
    // the sign that the save has to succeed.
    QTest::newRow("all pass") << 7 << QString() << none << QString();
}

// One number drives all the edits: with broken = 4 the tests for 4, 5 and 6 hold, so the centre is
// cleared, the lab number becomes 17.5 and HDL becomes 35, while name, cholesterol and gender stay
// good. The centre's message must then be the only one, which shows that the checks stop at the
// first failure.
void tst_Document::checksInOrder()
{
    QFETCH(int, broken);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, title);

    Laboratory lab;
    // Adds a rule that fields 1 and 2 total 210. The stored 180 + 30 meets it, so the untouched
    // document passes; with HDL at 35 the sum is 215 and the rule fails.
    lab.f.exec(QStringLiteral("INSERT INTO TESTVALIDATION (TESTMST_CurrentId, TotalVal, Msg, FieldNos) "
                              "VALUES (?, '210', 'Cholesterol and HDL must add up to 210', '1,2')"),
               {lab.test});
    auto screen = open(lab);
    QVERIFY(screen);
    // A harmless edit used as a tracer: the header still says 34 if nothing was saved and 35 if
    // the save went through. It also shows that a refused save leaves the typed text in its box.
    screen->txtAge->setText(QStringLiteral("35"));
    ResultGridModel *model = screen->grdFields->resultModel();
    if (broken <= 1)
        screen->txtPatientName->setText(QStringLiteral("   "));
    if (broken <= 2)
        model->editValue(0, QString());
    if (broken <= 3)
        screen->cboGender->setCurrentIndex(-1);
    if (broken <= 4)
        screen->cboCollectionCenter->setCurrentIndex(-1);
    if (broken <= 5)
        screen->txtLabno->setText(QStringLiteral("17.5"));
    if (broken <= 6)
        model->editValue(1, QStringLiteral("35"));
    // Taken after the edits and before the click, to compare with the grid once the save has been
    // refused.
    const QStringList entered = gridValues(*screen);

    MessageRecorder messages;
    screen->cmdSave->click();
    if (message.isEmpty()) {
        QCOMPARE(messages.shown.size(), 0);
        QCOMPARE(lab.f.header(lab.document, QStringLiteral("DOCHDR_Age")).toString(), QStringLiteral("35"));
        QVERIFY(!screen->isVisible());
        return;
    }
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, message);
    QCOMPARE(int(messages.shown.at(0).icon), icon);
    QCOMPARE(messages.shown.at(0).title, title);
    QCOMPARE(messages.shown.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Nothing saved, everything as entered, the screen still there.
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("DOCHDR_Age")).toString(), QStringLiteral("34"));
    QCOMPARE(lab.f.results(lab.document).value(1), QStringLiteral("180"));
    QVERIFY(screen->isVisible());
    QCOMPARE(gridValues(*screen), entered);
    QCOMPARE(screen->txtAge->text(), QStringLiteral("35"));
}

// Changes some values and leaves others alone, then checks both sides: the new ones are stored,
// and document number, centre, lab number and printout count come through the save unchanged.
void tst_Document::saveStoresTheValuesAndCloses()
{
    Laboratory lab;
    const QString code = lab.f.header(lab.document, QStringLiteral("DOCHDR_sDocNo")).toString();
    auto screen = open(lab);
    QVERIFY(screen);
    ResultGridModel *model = screen->grdFields->resultModel();
    // 150.0 is stored as 150, and the formula follows the edits: 150 / 60 = 2.50. The text "1,000
    // mg" has to keep its comma, since it is not a number to be tidied. Field 4 had no row before,
    // so the save must add one for it.
    model->editValue(0, QStringLiteral("150.0"));
    model->editValue(1, QStringLiteral("60"));
    model->editValue(3, QStringLiteral("1,000 mg"));
    model->editValue(4, QStringLiteral("Turbid"));
    QVERIFY(screen->hasUnsavedChanges());
    screen->chkMarkComplete->setChecked(false);
    screen->txtDescription->setText(QStringLiteral("Repeat sample"));
    // No choice in the list is a valid state and is stored as an empty value.
    screen->cboOpdIpd->setCurrentIndex(-1);
    MessageRecorder messages;
    screen->cmdSave->click();
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(!screen->isVisible());
    QCOMPARE(lab.f.results(lab.document), (QMap<int, QString>{{1, QStringLiteral("150")},
                                                              {2, QStringLiteral("60")},
                                                              {3, QStringLiteral("2.50")},
                                                              {4, QStringLiteral("1,000 mg")},
                                                              {5, QStringLiteral("Turbid")}}));
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("MarkComplete")).toString(), QStringLiteral("N"));
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("DOCHDR_sDescription")).toString(),
             QStringLiteral("Repeat sample"));
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("HOSPTYPE")).toString(), QString());
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("DOCHDR_sDocNo")).toString(), code);
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("DOCHDR_Sample")).toInt(), lab.f.centreId);
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("labno")).toInt(), 17);
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("NoOfPrintOuts")).toInt(), 3);

    // A formula over a field left empty stores nothing.
    screen.reset();
    // The first screen had to be deleted before this. Closed by the save but still existing, it
    // could take the document itself, and open would give null.
    auto again = open(lab);
    QVERIFY(again);
    // HDL is not compulsory, so the save passes without it, but B1/B2 can no longer be computed.
    // The last check accepts an empty stored value as well as no row, as QMap gives an empty
    // string for both.
    again->grdFields->resultModel()->editValue(1, QString());
    again->cmdSave->click();
    QCOMPARE(lab.f.results(lab.document).value(3), QString());
}

// The stored-value rule of the patient-wise and quick screens: a value that begins with "0" is
// kept as typed.
void tst_Document::valuesStoredAsOnEveryResultScreen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("zero point zero") << "0.0"
                                     << "0.0";
    QTest::newRow("leading zero") << "0.50"
                                  << "0.50";
    // The contrast to the two rows above: this one does not begin with "0", so the decimal part
    // that says nothing is dropped.
    QTest::newRow("whole with a decimal") << "12.0"
                                          << "12";
}

void tst_Document::valuesStoredAsOnEveryResultScreen()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Laboratory lab;
    auto screen = open(lab);
    QVERIFY(screen);
    // Field 1 is compulsory with a range of 0 to 200, and the typed values all lie within it. With
    // 0.0 this also shows that a zero counts as an entered value and does not bring up the message
    // about required data.
    QVERIFY(screen->grdFields->resultModel()->editValue(0, typed));
    MessageRecorder messages;
    screen->cmdSave->click();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(lab.f.results(lab.document).value(1), stored);
}

void tst_Document::failedSaveKeepsTheScreen()
{
    Laboratory lab;
    auto screen = open(lab);
    QVERIFY(screen);
    screen->grdFields->resultModel()->editValue(1, QStringLiteral("45"));
    // Removes the document while the screen shows it. The result rows go before the header, so
    // none is left without its header in between.
    lab.f.exec(QStringLiteral("DELETE FROM DOCDET"));
    lab.f.exec(QStringLiteral("DELETE FROM DOCHDR"));
    MessageRecorder messages;
    screen->cmdSave->click();
    QCOMPARE(messages.texts(), QStringList{ResultDocumentStore::documentGoneMessage(lab.document)});
    QVERIFY(screen->isVisible());
    // The edit still counts as unsaved after the failure, so the user's value is neither lost nor
    // taken for stored.
    QVERIFY(screen->hasUnsavedChanges());
    QCOMPARE(gridValues(*screen).at(1), QStringLiteral("45"));
    // The save must not put result rows back for a header that no longer exists.
    QCOMPARE(lab.f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCDET")).toInt(), 0);
}

// "choose" is what gets typed in the picker, and an empty one cancels it. "text" is what the box
// must show afterwards, and "tagged" tells whether the chosen row's id goes into the tag of the
// box.
void tst_Document::pickers_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tagged");

    // Typed in small letters on purpose: the search has to find "Dr. Sen" regardless of case. The
    // "s" is needed to pass over "Dr. Mehta", which also begins with "Dr.".
    QTest::newRow("first doctor") << "txtDoctorName"
                                  << "Select Doctor"
                                  << "Doctor Name"
                                  << "dr. s"
                                  << "Dr. Sen" << true;
    QTest::newRow("second doctor") << "txtDoc2"
                                   << "Select Doctor"
                                   << "Doctor Name"
                                   << "Dr. S"
                                   << "Dr. Sen" << true;
    QTest::newRow("employee") << "txtEmployeeName"
                              << "Select Employee Name"
                              << "Employee Name"
                              << "Ra"
                              << "Ravi Kumar" << true;
    QTest::newRow("patient") << "txtPatientName"
                             << "Select Patient Name"
                             << "Patient Name"
                             << "Bi"
                             << "Bina Das" << true;
    // A narration is taken over as text, and the tag of the box stays as it was.
    QTest::newRow("narration, text only") << "txtDescription"
                                          << "Select Narration"
                                          << "Narration"
                                          << "Hae"
                                          << "Haemolysed sample" << false;
    QTest::newRow("cancelled") << "txtDoctorName"
                               << "Select Doctor"
                               << "Doctor Name" << QString() << "Dr. Mehta" << true;
}

void tst_Document::pickers()
{
    QFETCH(QString, box);
    QFETCH(QString, caption);
    QFETCH(QString, heading);
    QFETCH(QString, choose);
    QFETCH(QString, text);
    QFETCH(bool, tagged);

    Laboratory lab;
    // Building the map also adds the rows, so it has to come before the pickers open. It leads
    // from the text expected in the box to the id expected in its tag.
    const QMap<QString, qint32> ids{
        {QStringLiteral("Dr. Sen"), lab.f.addDoctor(QStringLiteral("Dr. Sen"))},
        {QStringLiteral("Ravi Kumar"), lab.f.addEmployee(QStringLiteral("Ravi Kumar"))},
        {QStringLiteral("Bina Das"), lab.f.addPatient(QStringLiteral("Bina Das"))},
        {QStringLiteral("Dr. Mehta"), lab.f.doctorId}};
    lab.f.exec(QStringLiteral(
        "INSERT INTO NARRATIONS (NarrationId, NarrationText) VALUES (5, 'Haemolysed sample')"));
    auto screen = open(lab);
    QVERIFY(screen);
    auto *target = screen->findChild<QLineEdit *>(box);
    QVERIFY(target);
    const qint32 tagBefore = frmDocument::tagOf(target);
    PickerDriver picker(choose);
    MessageRecorder messages;
    pressF2(target);
    QCOMPARE(picker.modal.shown, QStringList{QStringLiteral("frmValpick")});
    QCOMPARE(picker.caption, caption);
    QCOMPARE(picker.heading, heading);
    QVERIFY(picker.idHidden);
    QCOMPARE(messages.shown.size(), 0);
    QCOMPARE(target->text(), text);
    // For "Dr. Sen" the tag must be the new doctor's id. For the narration and for a cancelled
    // picker it must be what it was before the key.
    QCOMPARE(frmDocument::tagOf(target), tagged && !choose.isEmpty() ? ids.value(text) : tagBefore);
    // Choosing from a picker is a change like typing, even when only text is taken; cancelling is
    // not.
    QCOMPARE(screen->hasUnsavedChanges(), !choose.isEmpty());
}

// Saves twice on the same screen. After No the screen stays open with the new patient still chosen
// and the document still with the old one, so the second click asks again and Yes moves it.
void tst_Document::anotherPatientIsAskedFor()
{
    Laboratory lab;
    const qint32 bina = lab.f.addPatient(QStringLiteral("Bina Das"));
    auto screen = open(lab);
    QVERIFY(screen);
    {
        // The block ends the picker's driver before the save, so the question that follows is left
        // to the message recorder alone.
        PickerDriver picker(QStringLiteral("Bina"));
        pressF2(screen->txtPatientName);
    }
    MessageRecorder messages;
    messages.answer = QMessageBox::No;
    screen->cmdSave->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Move this document to Bina Das?")});
    QCOMPARE(int(messages.shown.at(0).icon), int(MessageIcon::Question));
    QVERIFY(screen->isVisible());
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("DOCHDR_lPatientId")).toInt(), lab.patient);
    messages.answer = QMessageBox::Yes;
    screen->cmdSave->click();
    QVERIFY(!screen->isVisible());
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("DOCHDR_lPatientId")).toInt(), bina);
}

// There is one result screen, so openDocument gives null in all three calls here, whether or not
// the document was changed. What happened is read from the screen's document id and its grid.
void tst_Document::anotherDocumentOverUnsavedValuesAsks()
{
    Laboratory lab;
    const qint32 other = lab.f.addDocument(lab.test, lab.patient, {{1, QStringLiteral("120")}});
    auto screen = open(lab);
    QVERIFY(screen);
    MessageRecorder messages;
    // Nothing typed: the other document takes the screen without a question.
    QVERIFY(!frmDocument::openDocument(lab.test, other));
    QCOMPARE(messages.shown.size(), 0);
    QCOMPARE(screen->lDocHdrid, other);
    QCOMPARE(gridValues(*screen).at(0), QStringLiteral("120"));

    // From here the screen holds an edit that is not stored. No keeps document and edit; Yes drops
    // the edit and loads the other document.
    screen->grdFields->resultModel()->editValue(0, QStringLiteral("199"));
    messages.answer = QMessageBox::No;
    QVERIFY(!frmDocument::openDocument(lab.test, lab.document));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(int(messages.shown.at(0).icon), int(MessageIcon::Question));
    QCOMPARE(screen->lDocHdrid, other);
    QCOMPARE(gridValues(*screen).at(0), QStringLiteral("199"));
    QVERIFY(screen->hasUnsavedChanges());

    messages.answer = QMessageBox::Yes;
    QVERIFY(!frmDocument::openDocument(lab.test, lab.document));
    // The recorder was not cleared, so 2 means exactly one more question.
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(screen->lDocHdrid, lab.document);
    QCOMPARE(gridValues(*screen).at(0), QStringLiteral("180"));
    QVERIFY(!screen->hasUnsavedChanges());
    // Yes gave up the typed 199 without saving it: the document left behind still has 120.
    QCOMPARE(lab.f.results(other).value(1), QStringLiteral("120"));
}

void tst_Document::enterOnTheLastRowGoesToSave()
{
    Laboratory lab;
    auto screen = open(lab);
    QVERIFY(screen);
    // Focus is what this test checks, and a window can only receive it reliably once it is on the
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    screen->grdFields->setFocus();
    // Row 3 is the last but one. The first Enter moves down to row 4, and only the second one, on
    // the last row, leaves the grid for the button. Neither of them may save or change a value.
    screen->grdFields->setActiveCell(3, 1);
    QTest::keyClick(screen->grdFields, Qt::Key_Return);
    QVERIFY(!screen->cmdSave->hasFocus());
    QCOMPARE(screen->grdFields->currentIndex().row(), 4);
    QTest::keyClick(screen->grdFields, Qt::Key_Return);
    QVERIFY(screen->cmdSave->hasFocus());
    QVERIFY(screen->isVisible());
    QVERIFY(!screen->hasUnsavedChanges());
    // Enter again runs the button.
    QTest::keyClick(screen->cmdSave, Qt::Key_Return);
    QVERIFY(!screen->isVisible());
}

// The key goes to a text box, not to the grid or a button, so Escape must work for the screen as a
// whole. The edited 45 is dropped and the stored 30 stays.
void tst_Document::escapeCancels()
{
    Laboratory lab;
    auto screen = open(lab);
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    screen->grdFields->resultModel()->editValue(1, QStringLiteral("45"));
    screen->txtAge->setFocus();
    QTest::keyClick(screen->txtAge, Qt::Key_Escape);
    QVERIFY(!screen->isVisible());
    QCOMPARE(lab.f.results(lab.document).value(2), QStringLiteral("30"));
}

void tst_Document::printAndPreview_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("printed");
    QTest::newRow("print") << false << true;
    QTest::newRow("preview") << true << true;
    QTest::newRow("print failed") << false << false;
}

// Registers a print routine that notes its calls and reads the data file at that moment. Finding
// 50 there shows that the screen saves before it prints, for the preview as well.
void tst_Document::printAndPreview()
{
    QFETCH(bool, preview);
    QFETCH(bool, printed);

    Laboratory lab;
    QList<QPair<qint32, bool>> calls;
    QStringList savedWhenCalled;
    registerPrintResultDocument([&](qint32 id, bool asPreview, QWidget *) {
        calls.append({id, asPreview});
        savedWhenCalled << lab.f.results(id).value(2);
        return printed ? Result<>() : Result<>::failed(QStringLiteral("FORMAT01.rpt is missing"));
    });
    auto screen = open(lab);
    QVERIFY(screen);
    screen->grdFields->resultModel()->editValue(1, QStringLiteral("50"));
    MessageRecorder messages;
    (preview ? screen->cmdReport : screen->cmdPrint)->click();
    // The routine refers to local variables of this test, so it must be taken away before they go.
    // It also leaves printing unregistered, which printingNotThereYet relies on.
    registerPrintResultDocument({});
    QCOMPARE(calls, (QList<QPair<qint32, bool>>{{lab.document, preview}}));
    QCOMPARE(savedWhenCalled, QStringList{QStringLiteral("50")});
    // The routine tells of its own failure; the screen stays for another try.
    QCOMPARE(messages.shown.size(), 0);
    // The screen closes after a successful print or preview and stays after a failed one, although
    // the values are saved in both cases.
    QCOMPARE(screen->isVisible(), !printed);
    // The registered routine counts nothing, so an unchanged 3 shows that the screen does not
    // raise the number of printouts itself.
    QCOMPARE(lab.f.header(lab.document, QStringLiteral("NoOfPrintOuts")).toInt(), 3);
}

void tst_Document::printingNotThereYet()
{
    Laboratory lab;
    auto screen = open(lab);
    QVERIFY(screen);
    MessageRecorder messages;
    // With no routine registered the command answers with a message and leaves the screen open.
    screen->cmdPrint->click();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("This command is not available yet in this version.")});
    QVERIFY(screen->isVisible());
}

void tst_Document::smsWithoutItsWindowGoesToTheGateway()
{
    // The SMS window is not registered yet here: the message goes to the gateway, which is off.
    QVERIFY(!isScreenAvailable(QStringLiteral("frmSMSMain")));
    Laboratory lab;
    auto screen = open(lab);
    QVERIFY(screen);
    MessageRecorder messages;
    screen->cmdSaveNext->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("SMS is not enabled,Please check API Setting")});
    // A message that cannot be sent does not hold the screen back; it closes as it does when the
    // SMS window is used.
    QVERIFY(!screen->isVisible());
}

// The balance is the bill of 500 less the 350 paid at registration and less "paid": 150, then 0.
// The last row pays 100 and expects 50 although the payments view has no row for the patient, so
// the balance must not depend on that view.
void tst_Document::smsThroughItsWindow_data()
{
    QTest::addColumn<double>("paid"); // beyond the 350 of registration
    QTest::addColumn<bool>("paymentsRow");
    QTest::addColumn<QString>("balance");
    QTest::newRow("balance due") << 0.0 << true << "150.00";
    QTest::newRow("paid in full") << 150.0 << true << "0.00";
    QTest::newRow("no row in the payments view") << 100.0 << false << "50.00";
}

void tst_Document::smsThroughItsWindow()
{
    QFETCH(double, paid);
    QFETCH(bool, paymentsRow);
    QFETCH(QString, balance);

    registerScreens(smsStandIn());
    Laboratory lab;
    if (paid != 0)
        lab.f.addPayment(lab.patient, paid);
    // Makes the payments view return no rows. In a local data file it can be dropped and made
    // again with just the columns needed.
    if (!paymentsRow && !onTestServer()) {
        lab.f.exec(QStringLiteral("DROP VIEW QER_PAYMENTS"));
        lab.f.exec(QStringLiteral("CREATE VIEW QER_PAYMENTS AS SELECT PATIENT_id, 0 AS BillAmount, "
                                  "0 AS TotalAmountPaid FROM PATIENT WHERE 1 = 0"));
    } else if (!paymentsRow) {
        // The server keeps the views built on it: the view stays, with its columns, and shows no row.
        const QString definition =
            lab.f.scalar(QStringLiteral("SELECT pg_get_viewdef('qer_payments')")).toString().trimmed();
        lab.f.exec(QStringLiteral("CREATE OR REPLACE VIEW QER_PAYMENTS AS SELECT * FROM (%1) v WHERE 1 = 0")
                       .arg(definition.chopped(definition.endsWith(u';') ? 1 : 0)));
    }
    auto screen = open(lab);
    QVERIFY(screen);
    // The recorded boxes are shared between runs; without clearing them a row could pass on what
    // the row before it left.
    smsBoxes().clear();
    WindowDriver modal(WindowDriver::closeWith(0));
    MessageRecorder messages;
    screen->cmdSaveNext->click();
    QCOMPARE(messages.shown.size(), 0);
    QCOMPARE(modal.shown, QStringList{QStringLiteral("frmSMSMain")});
    QCOMPARE(smsBoxes().value(QStringLiteral("lblname")).toString(), QStringLiteral("Asha Rao"));
    QCOMPARE(smsBoxes().value(QStringLiteral("txtNumero")).toString(), QStringLiteral("9800000001"));
    // The text is compared as a whole, with its CR LF line ends and the balance written to two
    // decimals. The last line is the signature set in loginState() by the fixture.
    QCOMPARE(smsBoxes().value(QStringLiteral("txtMessaggio")).toString(),
             QStringLiteral("Dear Asha Rao,\r\nYour report is ready. The balance due is Rs. ") + balance +
                 QStringLiteral(" only. Kindly Collect the reports.\r\nCity Lab"));
    QVERIFY(!screen->isVisible());
}

// Opens documents through openResultDocument, as other parts of the program can, and counts the
// windows handed to the host. Only the first opening may hand one over, as the next document goes
// to the screen that is already there.
void tst_Document::openedFromTheScreenTable()
{
    registerScreens(resultEntryScreens());
    Laboratory lab;
    const qint32 other = lab.f.addDocument(lab.test, lab.patient, {{1, QStringLiteral("120")}});
    QList<QWidget *> hosted;
    // The host keeps a reference to the local list, so it is taken away again further down, before
    // the list goes out of scope.
    setChildWindowHost([&hosted](QWidget *w) {
        hosted.append(w);
        w->show();
    });
    MessageRecorder messages;
    openResultDocument(lab.document);
    QCOMPARE(hosted.size(), 1);
    QCOMPARE(hosted.at(0), frmDocument::instance());
    QCOMPARE(frmDocument::instance()->lDocHdrid, lab.document);
    // The one screen takes the next document; nothing new is hosted.
    openResultDocument(lab.test, other);
    QCOMPARE(hosted.size(), 1);
    QCOMPARE(frmDocument::instance()->lDocHdrid, other);
    QCOMPARE(messages.shown.size(), 0);
    // A document that is gone is told and opens nothing.
    openResultDocument(4711);
    QCOMPARE(messages.texts(), QStringList{ResultDocumentStore::documentGoneMessage(4711)});
    setChildWindowHost({});
    // A QPointer turns null when its object is deleted, so it can be asked about the screen
    // afterwards, where a plain pointer could not.
    QPointer<frmDocument> screen = frmDocument::instance();
    screen->close(); // deletes itself, as a hosted screen does
    // close() only posts the deletion, and no event loop runs here to carry it out. Sending the
    // posted DeferredDelete events does it now, so that both checks below see the screen gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
    QVERIFY(!frmDocument::instance());
}

ORVANE_TEST(tst_Document)

} // namespace orvane::test

#include "tst_document.moc"

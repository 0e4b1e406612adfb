// The registration screen driven through the message and modal seams: choice and pricing, the amounts,
// the checks in order, the commands and their outcomes, the doctor pickers, closing, loading.
#include "PrintedJobs.h"
#include "ScreenFixture.h"
#include "core/Connections.h"
#include "installation/TestInstallation.h"
#include "registration/ui/AmountValidator.h"
#include "registration/ui/PatientListModel.h"
#include "registration/ui/frmPatient.h"
#include "registration/ui/frmPatientLIst.h"

#include "core/ui/Seams.h"
#include "masters/ui/frmDoctor.h"
#include "registration/RegistrationStore.h"
#include "support/PrintQueueLock.h"
#include "support/TestRunner.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace orvane::test {

// What a form lacks in the save checks' table.
enum class Missing { Name, BlankName, NameAndTests, Tests, Gender, FirstDoctor, Centre };

namespace {

// Gives the texts in row order, so comparing with a fixed list checks the sorting as well as what
// is offered.
QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Reads the whole offer whatever is chosen at the moment; tests compare it apart from the current
// index, so a list read again and a choice kept are two separate checks.
QStringList comboTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The grid as "letter id name rate" rows.
QString cellText(const QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// One string per row, such as "P 1 Glucose Fasting 150.00", so that a single comparison covers the
// order of the rows, the ids and the rates. The four texts go into one arg() call, which fills all
// the places in one pass; chained calls would substitute again inside a name that held a "%1".
QStringList gridRows(const QTableView *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(cellText(grid, r, 0), cellText(grid, r, 1), cellText(grid, r, 2),
                         cellText(grid, r, 3));
    return rows;
}

// Names come in the order of the list, not in the order of ticking; the order of ticking is seen
// in the grid, through gridRows().
QStringList ticked(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            names << list->item(i)->text();
    return names;
}

// The payment boxes: total, %, emergency, concession, bill, paid, balance.
QString amounts(const RegistrationPanel *p)
{
    // An empty box still takes its place in the joined text and shows as two blanks in a row: "0
    // 0 0 0.00 0 0.00" is total 0, an empty % box, charges 0, concession 0, bill 0.00, paid 0,
    // balance 0.00. The texts are compared as shown, so "870" and "870.00" differ.
    return QStringList{p->txtTotalAmount->text(),  p->txtEmergecyPercent->text(), p->txtEmgCharges->text(),
                       p->txtConcession->text(),   p->txtBillAmount->text(),      p->txtAmountPaid->text(),
                       p->txtBalanceAmount->text()}
        .join(QLatin1Char(' '));
}

// Goes through key events, so that validators and the signals of user editing take part, which
// setText() would partly bypass. The box is emptied by Backspace first; an empty text therefore
// leaves it empty, and characters that are refused simply do not arrive.
void typeInto(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// A window that deletes itself on closing does so through a posted event, which is not delivered
// while the test function runs without returning to an event loop. Asking for that event type by
// name delivers it at once; before this call a QPointer to a closed window still looks alive.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

} // namespace orvane::test

// Needed for the Missing column of checksInOrder_data() and for its QFETCH. The macro specialises
// a Qt template and has to stand at global scope, which is why the namespace is closed before it
// and opened again after it.
Q_DECLARE_METATYPE(orvane::test::Missing)

namespace orvane::test {

// The test runner finds the private slots by name; a slot ending in _data fills the table for its
// namesake, which then runs once per row. The tests that open a screen each build a ScreenFixture
// of their own, so the rows they store and the messages they collect are counted from their own
// start.
class RegistrationScreenTest : public QObject
{
    Q_OBJECT
private slots:
    void loadOffersActiveItemsAndCentres();
    void ticksArePricedByTheCentre();
    void deleteKeyUnticksTheRowsItem();
    void quickSearchMovesTheCurrentItem();
    void amountsFollowTheBoxes();
    void amountBoxesRefuseWhatIsNoNumber();
    void checksInOrder_data();
    void checksInOrder();
    void saveStoresClosesAndReloadsTheList();
    void saveAndNewClearsForTheNextPatient();
    void failedSaveKeepsTheScreen_data();
    void failedSaveKeepsTheScreen();
    void functionKeysPrintTheSavedRegistration();
    void copiesAskedForLabels_data();
    void copiesAskedForLabels();
    void barcodeWithoutCopiesPrintsNothing();
    void doctorPickers();
    void newDoctorThroughF5();
    void closingABegunRegistrationAsks();
    void dateChangeDrawsALabNumberInAddModeOnly();
    void loadRoundTrip();
    void tabFollowsTheLayout();
    void handlerFailuresAreShownAndTheScreenGoesOn();
    void editRemovingResultsAsks();
    void labNumberTakenMeanwhileIsReplaced();
};

// Compares what a fresh screen offers with the fixture's catalogue, then changes the centre table
// behind the open window to see when the box reads it again and whether the choice survives that.
void RegistrationScreenTest::loadOffersActiveItemsAndCentres()
{
    ScreenFixture f;
    // The check macros return from the function on failure, so nothing below runs on a fixture
    // that could not be built. The same holds further down: a failed check skips the rest of that
    // test, its delete included.
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QPointer<frmPatient> s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    QCOMPARE(s->windowTitle(), QStringLiteral("Patient Entry Register"));
    // Active items only, by name, each in the list of its type.
    QCOMPARE(listTexts(p->lstLists),
             (QStringList{QStringLiteral("Glucose Fasting"), QStringLiteral("Haemoglobin")}));
    QCOMPARE(listTexts(p->lstXrays), QStringList{QStringLiteral("Chest X-Ray PA")});
    QCOMPARE(listTexts(p->lstSonography), QStringList{QStringLiteral("Abdomen Sonography")});
    QCOMPARE(listTexts(p->lstProfiles), QStringList{QStringLiteral("Lipid Profile")});
    QCOMPARE(listTexts(p->lstHistoPathology), QStringList{QStringLiteral("Biopsy Small")});
    // Outside laboratories are not offered; no centre is chosen yet.
    QCOMPARE(comboTexts(p->cboCollectionCenter),
             (QStringList{QStringLiteral("City Centre"), QStringLiteral("North Centre")}));
    // Nothing may be preselected for centre and gender: the checks before saving recognise a
    // missing choice by index -1, as checksInOrder() shows.
    QCOMPARE(p->cboCollectionCenter->currentIndex(), -1);
    QCOMPARE(p->cboGender->currentIndex(), -1);
    QCOMPARE(p->dtpDate->date(), f.today());
    QCOMPARE(p->dtpSampleDate->date(), f.today());
    QCOMPARE(p->txtLabno->text(), QStringLiteral("1"));
    QCOMPARE(p->AddEditFlag(), EditMode::Add);
    QCOMPARE(s->focusWidget(), p->txtPatientName);
    QCOMPARE(amounts(p), QStringLiteral("0  0 0 0.00 0 0.00"));

    // A centre added beside the open window is offered once the box takes the focus; the choice stays.
    p->cboCollectionCenter->setCurrentIndex(p->cboCollectionCenter->findText(QStringLiteral("North Centre")));
    // Written straight to the table, so the open window can learn of it only by reading again. The
    // new name sorts first and moves North Centre from index 1 to index 2; a choice kept by its
    // index would turn into City Centre.
    f.exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) VALUES "
                          "(40, 'Airport Centre', 0)"));
    s->activateWindow();
    // Focus events reach a widget only in the active window. Without this wait setFocus() could
    // merely note the focus widget, and the box would not be told to read its list again.
    QVERIFY(QTest::qWaitForWindowActive(s));
    p->cboCollectionCenter->setFocus(Qt::TabFocusReason);
    QCOMPARE(comboTexts(p->cboCollectionCenter),
             (QStringList{QStringLiteral("Airport Centre"), QStringLiteral("City Centre"),
                          QStringLiteral("North Centre")}));
    QCOMPARE(p->cboCollectionCenter->currentText(), QStringLiteral("North Centre"));
    // Chosen from the box's own list: the choice holds when the list closes.
    p->cboCollectionCenter->showPopup();
    // Showing and hiding the popup may take a few turns of the event loop, hence the retrying
    // checks before and after the keys.
    QTRY_VERIFY(p->cboCollectionCenter->view()->isVisible());
    // The list stands at North Centre, row 2. Two steps up pass City Centre at row 1 and reach
    // Airport Centre at row 0, which Return then takes.
    QTest::keyClick(p->cboCollectionCenter->view(), Qt::Key_Up);
    QTest::keyClick(p->cboCollectionCenter->view(), Qt::Key_Up);
    QTest::keyClick(p->cboCollectionCenter->view(), Qt::Key_Return);
    QTRY_VERIFY(!p->cboCollectionCenter->view()->isVisible());
    QCOMPARE(p->cboCollectionCenter->currentText(), QStringLiteral("Airport Centre"));
    delete s;
}

// Follows two items through four pricings: the catalogue gives 150 + 500 = 650, City Centre 120 +
// 450 = 570, North Centre 130 for glucose and the catalogue's 500 for the profile. After each step
// both the rows and the total are compared, since the total is kept apart from the grid's model.
void RegistrationScreenTest::ticksArePricedByTheCentre()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    // Without a centre the catalogue rate applies, though a centre has its own.
    f.tick(s, f.glucose);
    f.tick(s, f.lipid);
    QCOMPARE(gridRows(p->grdTestList), (QStringList{QStringLiteral("P 1 Glucose Fasting 150.00"),
                                                    QStringLiteral("R 6 Lipid Profile 500.00")}));
    QCOMPARE(p->txtTotalAmount->text(), QStringLiteral("650.00"));
    // A typed rate is priced again by a centre change, as every row is.
    p->grdTestList->model()->setData(p->grdTestList->model()->index(0, 3), QStringLiteral("99.00"));
    // 99 typed for glucose plus 500 for the profile: an edit in the grid's model has to reach the
    // total without any tick changing.
    QCOMPARE(p->txtTotalAmount->text(), QStringLiteral("599.00"));
    p->cboCollectionCenter->setCurrentIndex(p->cboCollectionCenter->findText(QStringLiteral("City Centre")));
    QCOMPARE(gridRows(p->grdTestList), (QStringList{QStringLiteral("P 1 Glucose Fasting 120.00"),
                                                    QStringLiteral("R 6 Lipid Profile 450.00")}));
    // 120 + 450. The typed 99.00 is gone, because a change of centre overwrites it.
    QCOMPARE(p->txtTotalAmount->text(), QStringLiteral("570.00"));
    // Another centre: its own rate, else the catalogue's.
    p->cboCollectionCenter->setCurrentIndex(p->cboCollectionCenter->findText(QStringLiteral("North Centre")));
    QCOMPARE(gridRows(p->grdTestList), (QStringList{QStringLiteral("P 1 Glucose Fasting 130.00"),
                                                    QStringLiteral("R 6 Lipid Profile 500.00")}));
    // Ticked with a centre chosen: that centre's rate; rows in tick order.
    f.tick(s, f.chestXray);
    QCOMPARE(cellText(p->grdTestList, 2, 2), QStringLiteral("Chest X-Ray PA"));
    // 130 + 500 + 300. The X-ray was ticked last and so stands in row 2.
    QCOMPARE(p->txtTotalAmount->text(), QStringLiteral("930.00"));
    // Unticking takes exactly its row and its rate away.
    f.tick(s, f.glucose, false);
    // The rows below the removed one move up and keep their order; 930 less glucose at 130 leaves
    // 800.
    QCOMPARE(gridRows(p->grdTestList), (QStringList{QStringLiteral("R 6 Lipid Profile 500.00"),
                                                    QStringLiteral("X 3 Chest X-Ray PA 300.00")}));
    QCOMPARE(p->txtTotalAmount->text(), QStringLiteral("800.00"));
    // With no charges and no concession the bill equals the total, which shows that unticking runs
    // the whole calculation and not just the sum.
    QCOMPARE(p->txtBillAmount->text(), QStringLiteral("800.00"));
    delete s;
}

// The Delete key has to find the list item that belongs to a grid row. The items are ticked as
// Haemoglobin, Biopsy, Glucose, so grid rows and list rows do not match: glucose is row 2 of the
// grid but first in its own list, and the biopsy sits in another list altogether.
void RegistrationScreenTest::deleteKeyUnticksTheRowsItem()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    f.tick(s, f.haemoglobin);
    f.tick(s, f.biopsy);
    f.tick(s, f.glucose);
    p->grdTestList->setCurrentIndex(p->grdTestList->model()->index(2, 2));
    QTest::keyClick(p->grdTestList, Qt::Key_Delete);
    QCOMPARE(ticked(p->lstLists), QStringList{QStringLiteral("Haemoglobin")});
    QCOMPARE(p->grdTestList->model()->rowCount(), 2);
    // The biopsy is still row 1, as the row removed stood below it. Its tick must go from the
    // histopathology list, while Haemoglobin stays ticked in the pathology list.
    p->grdTestList->setCurrentIndex(p->grdTestList->model()->index(1, 2));
    QTest::keyClick(p->grdTestList, Qt::Key_Delete);
    QVERIFY(ticked(p->lstHistoPathology).isEmpty());
    QCOMPARE(gridRows(p->grdTestList), QStringList{QStringLiteral("P 2 Haemoglobin 100.00")});
    QCOMPARE(p->txtTotalAmount->text(), QStringLiteral("100.00"));
    delete s;
}

// The search box moves the current item of the list beside it, ignoring upper and lower case.
// Haemoglobin is second in that list, so a search that did nothing would not pass by landing on
// the first item.
void RegistrationScreenTest::quickSearchMovesTheCurrentItem()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    QTest::keyClicks(p->txtList, QStringLiteral("ha"));
    QCOMPARE(p->lstLists->currentItem()->text(), QStringLiteral("Haemoglobin"));
    // A character that matches nothing is dropped, the caret after what is left.
    QTest::keyClick(p->txtList, Qt::Key_X);
    QCOMPARE(p->txtList->text(), QStringLiteral("ha"));
    QCOMPARE(p->txtList->cursorPosition(), 2);
    QCOMPARE(p->lstLists->currentItem()->text(), QStringLiteral("Haemoglobin"));
    QVERIFY(ticked(p->lstLists).isEmpty()); // the search never ticks
    p->txtList->clear();
    // An empty search has no match to stand on, so the current item is taken away instead of
    // staying at the last one found.
    QCOMPARE(p->lstLists->currentRow(), -1);
    delete s;
}

// The bill is total + emergency charges - concession, and the balance is bill - paid. The test
// walks through the cases where one box drives another, above all the charges, which are either
// computed from the % box or typed by hand.
void RegistrationScreenTest::amountsFollowTheBoxes()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    f.tick(s, f.glucose);
    f.tick(s, f.haemoglobin);
    QCOMPARE(amounts(p), QStringLiteral("250.00  0 0 250.00 0 250.00"));
    typeInto(p->txtEmergecyPercent, QStringLiteral("10"));
    // 10 % of 250.00 gives charges of 25.00, and 250 + 25 = 275. The charges box is written by the
    // form here and not by the test.
    QCOMPARE(amounts(p), QStringLiteral("250.00 10 25.00 0 275.00 0 275.00"));
    // The charges follow the total while the % box holds a number.
    f.tick(s, f.chestXray);
    QCOMPARE(amounts(p), QStringLiteral("550.00 10 55.00 0 605.00 0 605.00"));
    typeInto(p->txtConcession, QStringLiteral("5"));
    typeInto(p->txtAmountPaid, QStringLiteral("100"));
    // 550 + 55 - 5 = 600 for the bill, and 600 - 100 = 500 for the balance. The concession and the
    // payment keep the text that was typed, without decimals.
    QCOMPARE(amounts(p), QStringLiteral("550.00 10 55.00 5 600.00 100 500.00"));
    // A typed amount with an empty % box stays as typed.
    typeInto(p->txtEmergecyPercent, QString());
    // The % box has to be emptied before this. While it holds a number, the next change of the
    // total would compute the charges afresh and replace the 40.
    typeInto(p->txtEmgCharges, QStringLiteral("40"));
    f.tick(s, f.chestXray, false);
    // 250 + 40 - 5 = 285, less 100 paid leaves 185. The total fell by 300 through the unticked
    // X-ray, yet the charges stayed at 40.
    QCOMPARE(amounts(p), QStringLiteral("250.00  40 5 285.00 100 185.00"));
    // A concession larger than the bill gives negative amounts.
    typeInto(p->txtConcession, QStringLiteral("400"));
    // 250 + 40 - 400 = -110, and less the 100 paid -210. The result is not cut off at zero.
    QCOMPARE(p->txtBillAmount->text(), QStringLiteral("-110.00"));
    QCOMPARE(p->txtBalanceAmount->text(), QStringLiteral("-210.00"));
    delete s;
}

// Covers the ways text gets into a number: keys, the clipboard and insert() for the payment boxes,
// then the validator of the rate cells by itself, and last that validator at work in the grid's
// editor.
void RegistrationScreenTest::amountBoxesRefuseWhatIsNoNumber()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    for (QLineEdit *box : {p->txtEmergecyPercent, p->txtEmgCharges, p->txtConcession, p->txtAmountPaid}) {
        // Key by key: 1 is taken, a refused, then 2, the point and 5 are taken, the second point
        // refused, 0 taken and the minus refused. What is left is 12.50.
        typeInto(box, QStringLiteral("1a2.5.0-"));
        QCOMPARE(box->text(), QStringLiteral("12.50"));
        // Pasted text neither by the keys nor by an insert.
        QApplication::clipboard()->setText(QStringLiteral("12x"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // This way round the keyboard does not pass through key handling, so the refusal cannot
        // rest on filtering keys alone. The text is refused as a whole: its leading 12 is not
        // taken either.
        box->insert(QStringLiteral("12x"));
        QCOMPARE(box->text(), QStringLiteral("12.50"));
        // Tab still moves on from a number box.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        // A box that swallows unwanted keys must still let Tab through, or the user would be
        // caught in it.
        QVERIFY(s->focusWidget() != box);
    }
    // The rate cells take a signed number with two decimals within their range, nothing else.
    AmountValidator rate(AmountValidator::rateCell(), nullptr);
    // validate() takes the caret position by reference and so needs a variable; its value plays no
    // part in what is expected here.
    int pos = 0;
    // In turn: a letter, a third decimal, a value above the 9999999.99 the cell can hold, a second
    // sign, and a number written with an exponent.
    for (const char *refused : {"12x", "1.234", "10000000", "--1", "1e3"}) {
        QString text = QLatin1String(refused);
        QCOMPARE(rate.validate(text, pos), QValidator::Invalid);
    }
    // The empty text and a lone minus are no finished numbers, but they have to pass as a stage of
    // typing; if they were Invalid, the cell could not be emptied or a negative rate begun. Hence
    // the check for "not Invalid" and not for Acceptable.
    for (const char *taken : {"", "-", "12.5", "-9999999.99", "0.05"}) {
        QString text = QLatin1String(taken);
        QVERIFY2(rate.validate(text, pos) != QValidator::Invalid, taken);
    }
    f.tick(s, f.glucose);
    p->grdTestList->edit(p->grdTestList->model()->index(0, 3));
    // The editor is created by the edit() call above and is found by its object name, so renaming
    // it in the grid's code breaks this lookup.
    auto *cell = p->grdTestList->findChild<QLineEdit *>(QStringLiteral("rateCell"));
    QVERIFY(cell);
    cell->selectAll();
    cell->insert(QStringLiteral("abc"));
    // With everything selected the insert would replace 150.00. As the result is invalid, the line
    // edit goes back to its text from before, selection included.
    QCOMPARE(cell->text(), QStringLiteral("150.00"));
    delete s;
}

// The texts and titles are compared character by character, odd spellings and trailing blanks
// included, such as the one after "Select Test". A change of wording on the form has to be made
// here too. The focus column holds an object name, which checksInOrder() looks up with
// findChild().
void RegistrationScreenTest::checksInOrder_data()
{
    // What the form lacks, then the message's text and title and the control that Save focuses.
    QTest::addColumn<Missing>("missing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::newRow("name") << Missing::Name << "Plese enter the Patient Name"
                          << "Enter Patient Name"
                          << "txtPatientName";
    QTest::newRow("name of blanks") << Missing::BlankName << "Plese enter the Patient Name"
                                    << "Enter Patient Name"
                                    << "txtPatientName";
    // Two things are missing at once, and the single message expected is the one about the name:
    // this row fixes that the name is checked before the tests.
    QTest::newRow("name before tests") << Missing::NameAndTests << "Plese enter the Patient Name"
                                       << "Enter Patient Name"
                                       << "txtPatientName";
    QTest::newRow("tests") << Missing::Tests << "Plese Select tests"
                           << "Select Test "
                           << "tab1";
    QTest::newRow("gender") << Missing::Gender << "Some Required fields are Empty Or Select Gender"
                            << "Select Gender"
                            << "cboGender";
    // A second doctor is filled in on purpose: it must not stand in for the missing first one.
    QTest::newRow("first doctor, a second one chosen")
        << Missing::FirstDoctor << "Some Required fields are Empty Or Select doctor (Ref By) "
        << "Select Doctor"
        << "txtDoctorName";
    QTest::newRow("centre") << Missing::Centre << "Some Required fields are Empty Or Select Collection center"
                            << "Select Collection Center"
                            << "cboCollectionCenter";
}

// Each row runs once for each of three commands, on a new form every time. The form is first
// filled completely and then loses what the row names, so the message that comes can be put down
// to that one lack.
void RegistrationScreenTest::checksInOrder()
{
    QFETCH(Missing, missing);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Save moves the focus to what is missing; Save & New and F8 leave it where it was.
    for (const QString &command :
         {QStringLiteral("save"), QStringLiteral("save and new"), QStringLiteral("F8")}) {
        QPointer<frmPatient> s = f.newRegistration();
        RegistrationPanel *p = s->panel;
        f.fillRequired(s);
        if (missing == Missing::Name || missing == Missing::NameAndTests)
            p->txtPatientName->clear();
        if (missing == Missing::BlankName)
            p->txtPatientName->setText(QStringLiteral("   "));
        // fillRequired() ticks glucose; taking that tick away leaves the grid empty.
        if (missing == Missing::Tests || missing == Missing::NameAndTests)
            f.tick(s, f.glucose, false);
        if (missing == Missing::Gender)
            p->cboGender->setCurrentIndex(-1);
        if (missing == Missing::FirstDoctor) {
            // The id and the shown name are cleared together. For the second doctor the id lives
            // in the box's Tag property, so the text and the Tag are both set to make it look
            // properly chosen.
            p->setFirstDoctor(0, QString());
            p->txtDoc2->setText(QStringLiteral("Dr. Iyer"));
            p->txtDoc2->setProperty("Tag", QStringLiteral("2"));
        }
        if (missing == Missing::Centre)
            p->cboCollectionCenter->setCurrentIndex(-1);
        // Gives the focus a known place that is none of the expected targets of Save. Only so can
        // "moved to what is missing" be told from "left where it was".
        p->txtRemarks->setFocus();
        f.messages.clear();
        if (command == QLatin1String("save"))
            s->cmdSave->click();
        else if (command == QLatin1String("save and new"))
            s->cmdSaveNew->click();
        else
            QTest::keyClick(p->txtRemarks, Qt::Key_F8);
        // Exactly one message: the first failed check ends the command, and the later ones are not
        // reported on top.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown.first().text, text);
        QCOMPARE(f.messages.shown.first().title, title);
        QCOMPARE(f.messages.shown.first().icon, MessageIcon::Information);
        // The tab control's focus rests on its tab bar.
        QWidget *expected =
            s->findChild<QWidget *>(command == QLatin1String("save") ? focus : QStringLiteral("txtRemarks"));
        QVERIFY(expected);
        // For tab1 the widget with the focus is the tab bar inside it, so an ancestor is accepted
        // as well as the control itself.
        QVERIFY2(s->focusWidget() == expected || expected->isAncestorOf(s->focusWidget()),
                 qPrintable(s->focusWidget()->objectName()));
        QVERIFY(s && s->isVisible());
        // A refused save leaves neither a row nor an id behind; a stale id would let a later print
        // take it for a saved registration.
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT")).toInt(), 0);
        QCOMPARE(gLastPatientId, 0);
        f.messages.answer = QMessageBox::Yes; // closing what was begun
        delete s;
        // Back to the neutral answer, so that the Yes meant for closing this form does not answer
        // a question in the next round unseen.
        f.messages.answer = QMessageBox::NoButton;
    }
}

// The patient list is opened before the registration and is empty then, so the row it shows at the
// end can only come from a reload set off by the save.
void RegistrationScreenTest::saveStoresClosesAndReloadsTheList()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    auto *list = new frmPatientLIst;
    list->setAttribute(Qt::WA_DeleteOnClose);
    QCOMPARE(list->patientRows->rowCount(), 0);
    QPointer<frmPatient> s = f.newRegistration();
    f.fillRequired(s, QStringLiteral("Meera Nair"));
    s->cmdSave->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    // Without this the closed form would still be waiting for its deletion, and the check of the
    // QPointer below would fail.
    settle();
    QVERIFY(!s); // closed without a question
    // Name, lab number, sample flag and total, joined by bars. 120 is the glucose rate of City
    // Centre, so the centre's price and not the catalogue's 150 was stored.
    QCOMPARE(f.rows(QStringLiteral(
                 "SELECT PATIENT_Name, labno, PATIENT_SampleCollected, TotalAmount FROM PATIENT")),
             QStringList{QStringLiteral("Meera Nair|1|1|120")});
    QCOMPARE(list->patientRows->rowCount(), 1);
    QCOMPARE(list->patientRows->index(0, 1).data().toString(), QStringLiteral("Meera Nair"));
    // The date can be a literal because the fixture's today, which a new form takes over, is 1
    // July 2025.
    QCOMPARE(list->patientRows->index(0, 3).data().toString(), QStringLiteral("01-Jul-2025"));
    delete list;
}

// Fills more than the checks demand, so that a box forgotten in the clearing shows up, and then
// compares the form with one just opened. The exceptions are the commission tick, which is carried
// over, and the total, which reads 0.00 here and 0 on a new form.
void RegistrationScreenTest::saveAndNewClearsForTheNextPatient()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    auto *list = new frmPatientLIst;
    list->setAttribute(Qt::WA_DeleteOnClose);
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    f.fillRequired(s);
    f.tick(s, f.lipid);
    p->chkCommission->setChecked(true);
    typeInto(p->txtEmergecyPercent, QStringLiteral("10"));
    typeInto(p->txtAmountPaid, QStringLiteral("100"));
    p->txtAddress1->setPlainText(QStringLiteral("7 Hill View"));
    p->txtDoc2->setText(QStringLiteral("Dr. Iyer"));
    p->cboOpdIpd->setCurrentIndex(1);
    p->txtWardNo->setText(QStringLiteral("W2"));
    s->cmdSaveNew->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    const qint32 saved = f.scalar(QStringLiteral("SELECT PATIENT_id FROM PATIENT")).toInt();
    QVERIFY(saved > 0);
    // The id is published even though the form is already empty again; it is the remaining link
    // from the screen to the registration just stored.
    QCOMPARE(gLastPatientId, saved);
    // Empty for the next patient, in add mode with the next lab number of today.
    QCOMPARE(p->grdTestList->model()->rowCount(), 0);
    for (QListWidget *l : {p->lstLists, p->lstProfiles})
        QVERIFY(ticked(l).isEmpty());
    QCOMPARE(amounts(p), QStringLiteral("0.00  0 0 0.00 0 0.00"));
    for (QLineEdit *box :
         {p->txtPatientName, p->txtAge, p->txtDoctorName, p->txtDoc2, p->txtWardNo, p->txtRemarks})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QVERIFY(p->txtAddress1->toPlainText().isEmpty());
    // The Tag has to be reset along with the text, or the next patient would be stored with the
    // second doctor of the one before.
    QCOMPARE(p->txtDoc2->property("Tag").toString(), QStringLiteral("0"));
    QCOMPARE(p->lngFirstDoctorId(), 0);
    QCOMPARE(p->cboGender->currentIndex(), -1);
    QCOMPARE(p->cboCollectionCenter->currentIndex(), -1);
    QCOMPARE(p->cboOpdIpd->currentIndex(), -1);
    // The saved registration took 1, so the next number is drawn after the save and not before it.
    QCOMPARE(p->txtLabno->text(), QStringLiteral("2"));
    QCOMPARE(p->AddEditFlag(), EditMode::Add);
    // The commission tick is meant to stay for the next patient, unlike the other entries.
    QVERIFY(p->chkCommission->isChecked());
    QCOMPARE(s->focusWidget(), p->txtPatientName);
    QVERIFY(s->isVisible());
    // The list is not reloaded by Save & New.
    QCOMPARE(list->patientRows->rowCount(), 0);
    delete s;
    delete list;
}

// The four commands share the same way to the database; F7 and F9 would also print afterwards,
// which must not happen when nothing was stored.
void RegistrationScreenTest::failedSaveKeepsTheScreen_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("save") << "save";
    QTest::newRow("save and new") << "save and new";
    QTest::newRow("F7") << "F7";
    QTest::newRow("F9") << "F9";
}

void RegistrationScreenTest::failedSaveKeepsTheScreen()
{
    QFETCH(QString, command);
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The trigger refuses the rows of DOCHDR and leaves PATIENT alone, so the save breaks inside
    // its work and not at a check before it. The helper returns an error text, and an empty one
    // means that the trigger is in place.
    QCOMPARE(addRefusingTrigger(gDataConnection(), QStringLiteral("no_room"), QStringLiteral("BEFORE INSERT"),
                                QStringLiteral("DOCHDR"), QStringLiteral("database or disk is full")),
             QString());
    QPointer<frmPatient> s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    f.fillRequired(s);
    p->txtAge->setText(QStringLiteral("34"));
    // Taken before the command, to show later that the failed save did not recompute or clear the
    // amounts.
    const QString before = amounts(p);
    if (command == QLatin1String("save"))
        s->cmdSave->click();
    else if (command == QLatin1String("save and new"))
        s->cmdSaveNew->click();
    else
        QTest::keyClick(p->txtAge, command == QLatin1String("F7") ? Qt::Key_F7 : Qt::Key_F9);
    // One message, the failure; no print window and nothing printed for an id without a row.
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY2(f.messages.shown.first().text.contains(QStringLiteral("database or disk is full")),
             qPrintable(f.messages.shown.first().text));
    QVERIFY(f.windows.shown.size() == 1); // the doctor picker of fillRequired only
    QCOMPARE(gLastPatientId, 0);
    // The refusal concerned DOCHDR, yet no patient row may remain either: the save succeeds as a
    // whole or not at all.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT")).toInt(), 0);
    // If the form had closed itself by mistake, its deletion would be carried out here and the
    // next check would see it.
    settle();
    QVERIFY(s && s->isVisible());
    QCOMPARE(p->txtPatientName->text(), QStringLiteral("Asha Rao"));
    QCOMPARE(p->txtAge->text(), QStringLiteral("34"));
    // The number stays at 1, as the failed save used none up.
    QCOMPARE(p->txtLabno->text(), QStringLiteral("1"));
    QCOMPARE(p->grdTestList->model()->rowCount(), 1);
    QCOMPARE(amounts(p), before);
    QCOMPARE(p->lngFirstDoctorId(), f.drRao);
    // Mended, the same screen saves.
    QCOMPARE(dropTrigger(gDataConnection(), QStringLiteral("no_room"), QStringLiteral("DOCHDR")), QString());
    f.messages.clear();
    // Save & New is taken here whichever command failed, because it leaves the form open and under
    // the test's control.
    s->cmdSaveNew->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT")).toInt(), 1);
    delete s;
}

// Needs real print queues and is skipped where they are missing. For each key it saves a patient,
// then watches the output folder until the printed files match what that key should give, and
// makes sure that nothing more arrives.
void RegistrationScreenTest::functionKeysPrintTheSavedRegistration()
{
    if (!printQueuesInstalled())
        QSKIP(
            "CUPS with the queues \"Bill\" and \"BARCODE\" is not running (run scripts/start-test-services)");
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const PrintQueueLock queues; // until its jobs are found
    const QString out = PrintQueueLock::folder();
    // Files already in the folder are put down as seen, so output from earlier runs is not counted
    // for the first key.
    QStringList seen = pdfFiles(out);
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;

    // What each key is to print: F9 both papers, F8 the invoice alone, F7 the labels alone.
    struct Case
    {
        Qt::Key key;
        bool invoice;
        bool labels;
    };
    const Case cases[] = {{Qt::Key_F9, true, true}, {Qt::Key_F8, true, false}, {Qt::Key_F7, false, true}};
    // Counts along with the lab numbers the form draws: one registration per key, starting at 1.
    int labNo = 0;
    for (const Case &c : cases) {
        ++labNo;
        f.fillRequired(s, QStringLiteral("Patient %1").arg(labNo));
        QTest::keyClick(p->txtPatientName, c.key);
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
        // The last window shown is still the doctor picker that fillRequired() opened, so no print
        // dialog came after it.
        QCOMPARE(f.windows.shown.last(), QStringLiteral("frmValpick")); // printed without a dialog
        // Rows pile up over the three rounds, so the newest id is the one to compare with.
        QCOMPARE(gLastPatientId, f.scalar(QStringLiteral("SELECT MAX(PATIENT_id) FROM PATIENT")).toInt());
        // Cleared for the next patient.
        QVERIFY(p->txtPatientName->text().isEmpty());
        QCOMPARE(p->txtLabno->text(), QString::number(labNo + 1));

        // The invoice is known by its title, the labels by their bars: group prefix, date, lab number.
        const QString bars = QStringLiteral("250701%1").arg(labNo, 3, 10, QLatin1Char('0'));
        bool invoice = false, labels = false;
        // Called again and again until it returns true. The two flags keep their value between
        // calls, and a recognised file goes into seen, so it counts once. A file that shows
        // neither the title nor the bars, for instance because it is still being written, is not
        // marked and is looked at again next time.
        const auto landed = [&] {
            for (const QString &job : pdfFiles(out)) {
                if (seen.contains(job))
                    continue;
                const QString pdf = QDir(out).filePath(job);
                if (pdfTitle(pdf) == u"Invoice")
                    invoice = true, seen << job;
                else if (const QStringList codes = scannedBarcodes(pdf);
                         codes.contains(QStringLiteral("F") + bars) || codes.contains(bars))
                    labels = true, seen << job;
            }
            // Compares for equality, so an unwanted paper makes the result false for good: the
            // flags are not reset within a round.
            return invoice == c.invoice && labels == c.labels;
        };
        QTRY_VERIFY_WITH_TIMEOUT(landed(), 60000);
        // Nothing else comes: every job sent has ended.
        QVERIFY(PrintQueueLock::waitUntilIdle());
        QVERIFY(landed());
    }
    delete s;
}

// The number at the start of the answer is read and rounded, and it counts from 1 to 99; anything
// else gives 0, which stands for printing nothing.
void RegistrationScreenTest::copiesAskedForLabels_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("copies");
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("three") << "3" << 3;
    QTest::newRow("blanks first, text after") << "  4 labels" << 4;
    // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Plain rounding up would
    // give 3 for the first.
    QTest::newRow("half to even, down") << "2.5" << 2;
    QTest::newRow("half to even, up") << "3.5" << 4;
    QTest::newRow("ninety-nine") << "99" << 99;
    QTest::newRow("a hundred") << "100" << 0;
    // The number has to be compared with the limit before it is narrowed to a smaller type, where
    // 70000 would no longer be 70000.
    QTest::newRow("beyond 16 bits") << "70000" << 0;
    QTest::newRow("zero") << "0" << 0;
    // 0.4 rounds to 0 and so falls below the smallest count allowed.
    QTest::newRow("below a half") << "0.4" << 0;
    QTest::newRow("negative") << "-2" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("text") << "two" << 0;
}

void RegistrationScreenTest::copiesAskedForLabels()
{
    QFETCH(QString, answer);
    QFETCH(int, copies);
    QCOMPARE(labelCopies(answer), copies);
}

// The Barcode button asks for the number of copies first. Three answers that labelCopies() turns
// into 0 and one cancelled dialog are given in turn, and none may reach the printing.
void RegistrationScreenTest::barcodeWithoutCopiesPrintsNothing()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    s->panel->txtPatientName->setText(QStringLiteral("Asha Rao"));
    for (const QString &answer :
         {QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("100"), QString()}) {
        // The handler is set up before the click, because the dialog is modal and is answered from
        // inside the click. Its return value becomes the result of the dialog.
        f.windows.expect(QStringLiteral("InputBox"), [answer](QWidget *w) {
            auto *ask = qobject_cast<QInputDialog *>(w);
            if (!ask)
                return 0;
            // The check macros leave their function with a plain return, which does not compile in
            // a handler that returns int. Wrapped in a lambda without a result they can be used,
            // and after a failed check the dialog is still answered.
            [&] {
                QCOMPARE(ask->windowTitle(), QStringLiteral("Orvane"));
                QCOMPARE(ask->labelText(), QStringLiteral("Please Enter the No Of Copies..."));
                QCOMPARE(ask->textValue(), QStringLiteral("1"));
            }();
            ask->setTextValue(answer);
            return answer.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
        s->cmdBarcode->click();
        // Nothing left waiting proves that the question was really asked; without this a button
        // that did nothing would pass as well.
        QCOMPARE(f.windows.pending(), 0);
    }
    // Nothing printed and nothing said: no print routine ran.
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    QCOMPARE(f.windows.shown, QStringList(4, QStringLiteral("InputBox")));
    f.messages.answer = QMessageBox::Yes;
    delete s;
}

// choose() builds the answer to a picker: it notes the names on offer, checks the window and
// selects the wanted row, or cancels if the name is not there. The list of names is captured by
// reference and refilled at each picker, so it has to be compared before the next one opens.
void RegistrationScreenTest::doctorPickers()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    QStringList offered;
    const auto choose = [&offered](const QString &name) {
        return [&offered, name](QWidget *w) {
            auto *grid = w->findChild<QTableWidget *>(QStringLiteral("grdValpick"));
            offered.clear();
            // Stays -1 when no row carries the name; the empty name used further down takes this
            // way on purpose and so stands for Cancel.
            int chosen = -1;
            for (int r = 0; r < grid->rowCount(); ++r) {
                offered << grid->item(r, 1)->text();
                if (grid->item(r, 1)->text() == name)
                    chosen = r;
            }
            [&] {
                QCOMPARE(w->windowTitle(), QStringLiteral("Select Doctor"));
                QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Doctor Name"));
                // Column 0 is hidden from the user, and the names compared here stand in column 1.
                QVERIFY(grid->isColumnHidden(0));
            }();
            if (chosen < 0)
                return 0; // Cancel
            grid->setCurrentCell(chosen, 1);
            // Called by its name, since the handler knows the window just as a QWidget and not by
            // its own type.
            QMetaObject::invokeMethod(w, "cmdSelect_Click");
            return 1;
        };
    };
    // The first doctor: permanent doctors only, by Enter or F2.
    f.windows.expect(QStringLiteral("frmValpick"), choose(QStringLiteral("Dr. Rao")));
    QTest::keyClick(p->txtDoctorName, Qt::Key_Return);
    // Dr. Iyer exists in the fixture but is missing here, while the second box offers both: the
    // two pickers use different selections.
    QCOMPARE(offered, QStringList{QStringLiteral("Dr. Rao")});
    QCOMPARE(p->txtDoctorName->text(), QStringLiteral("Dr. Rao"));
    QCOMPARE(p->lngFirstDoctorId(), f.drRao);
    // Cancelled, the box and the id stay.
    f.windows.expect(QStringLiteral("frmValpick"), choose(QString()));
    QTest::keyClick(p->txtDoctorName, Qt::Key_F2);
    QCOMPARE(p->txtDoctorName->text(), QStringLiteral("Dr. Rao"));
    QCOMPARE(p->lngFirstDoctorId(), f.drRao);
    // The second doctor: every doctor; the id in the box's Tag.
    f.windows.expect(QStringLiteral("frmValpick"), choose(QStringLiteral("Dr. Iyer")));
    QTest::keyClick(p->txtDoc2, Qt::Key_F2);
    QCOMPARE(offered, (QStringList{QStringLiteral("Dr. Iyer"), QStringLiteral("Dr. Rao")}));
    QCOMPARE(p->txtDoc2->text(), QStringLiteral("Dr. Iyer"));
    QCOMPARE(p->secondDoctorId(), f.drIyer);
    // No F5 in the second box; other keys open nothing.
    QTest::keyClick(p->txtDoc2, Qt::Key_F5);
    QTest::keyClick(p->txtDoctorName, Qt::Key_A);
    // Three pickers were expected and three shown, so neither F5 in the second box nor a letter in
    // the first opened another.
    QCOMPARE(f.windows.shown.size(), 3);
    QVERIFY(f.windows.verifyNoneUnexpected());
    f.messages.answer = QMessageBox::Yes;
    delete s;
}

// F5 opens the doctor form from the registration. A doctor saved there becomes the first doctor of
// the registration, with name and id, and a form closed without saving changes nothing.
void RegistrationScreenTest::newDoctorThroughF5()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    f.windows.expect(QStringLiteral("frmDoctor"), [](QWidget *w) {
        auto *doctor = qobject_cast<frmDoctor *>(w);
        doctor->txtDoctorName->setText(QStringLiteral("Dr. Menon"));
        // The save has to run before the handler returns, as the registration reads the outcome as
        // soon as the modal form is over.
        doctor->cmdDone_Click();
        return int(QDialog::Accepted);
    });
    QTest::keyClick(p->txtDoctorName, Qt::Key_F5);
    // The id is read from the table and not from the form, so the comparison below shows that the
    // registration took over the id really stored.
    const qint32 added =
        f.scalar(QStringLiteral("SELECT DOCTOR_id FROM DOCTOR WHERE DOCTOR_Name = 'Dr. Menon'")).toInt();
    QVERIFY(added > 0);
    QCOMPARE(p->txtDoctorName->text(), QStringLiteral("Dr. Menon"));
    QCOMPARE(p->lngFirstDoctorId(), added);
    QCOMPARE(s->focusWidget(), p->txtDoctorName);
    // Closed without saving: the box and the id stay as they were.
    f.windows.expect(QStringLiteral("frmDoctor"), [](QWidget *w) {
        qobject_cast<frmDoctor *>(w)->txtDoctorName->setText(QStringLiteral("Dr. Unsaved"));
        return int(QDialog::Rejected);
    });
    QTest::keyClick(p->txtDoctorName, Qt::Key_F5);
    QCOMPARE(p->txtDoctorName->text(), QStringLiteral("Dr. Menon"));
    QCOMPARE(p->lngFirstDoctorId(), added);
    // The doctor added is enough for the checks.
    p->txtPatientName->setText(QStringLiteral("Asha Rao"));
    f.tick(s, f.glucose);
    p->cboGender->setCurrentIndex(0);
    p->cboCollectionCenter->setCurrentIndex(0);
    s->cmdSaveNew->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    // Follows the new doctor to the end: the id held by the panel is the one that arrives in the
    // patient row.
    QCOMPARE(f.scalar(QStringLiteral("SELECT PATIENT_Doctorid FROM PATIENT")).toInt(), added);
    delete s;
}

// The three ways of closing have to meet the same question. A form without entries closes
// silently, and a begun one closes only on Yes.
void RegistrationScreenTest::closingABegunRegistrationAsks()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString question =
        QStringLiteral("The patient details are not saved. Do you want to close without saving ?");
    // Nothing entered: closes without a question.
    QPointer<frmPatient> s = f.newRegistration();
    s->cmdCancel->click();
    settle();
    QVERIFY(!s);
    QVERIFY(f.messages.shown.isEmpty());
    // Begun: No keeps it open with what was typed, by Cancel, Escape and the title bar alike.
    s = f.newRegistration();
    s->panel->txtPatientName->setText(QStringLiteral("Asha"));
    // The answers are used up in this order: No for Cancel, for Escape and for close(), then Yes
    // for the last Escape further down.
    f.messages.answers = {QMessageBox::No, QMessageBox::No, QMessageBox::No, QMessageBox::Yes};
    s->cmdCancel->click();
    QTest::keyClick(s->panel->txtAge, Qt::Key_Escape);
    s->close();
    settle();
    QVERIFY(s && s->isVisible());
    QCOMPARE(s->panel->txtPatientName->text(), QStringLiteral("Asha"));
    // One question for each attempt and the same text each time; a second question within one
    // attempt would make the list longer than three.
    QCOMPARE(f.messages.texts(), QStringList(3, question));
    QCOMPARE(f.messages.shown.first().buttons, QMessageBox::Yes | QMessageBox::No);
    // Escape from a number box reaches the screen too.
    QTest::keyClick(s->panel->txtAmountPaid, Qt::Key_Escape);
    settle();
    QVERIFY(!s);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT")).toInt(), 0);
}

// The lab number goes on from the highest one in the month of the chosen date. July has 3 and
// gives 4, August has 5 and gives 6, though that row is dated the 3rd and the form the 10th, and
// September has none and gives 1.
void RegistrationScreenTest::dateChangeDrawsALabNumberInAddModeOnly()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Stored before the form opens, because the first number is drawn while it opens.
    f.exec(QStringLiteral(
        "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, labno) VALUES "
        "(1, 'August one', '2025-08-03 00:00:00', 5), (2, 'July one', '2025-07-01 00:00:00', 3)"));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    QCOMPARE(p->txtLabno->text(), QStringLiteral("4"));
    p->dtpDate->setDate(QDate(2025, 8, 10));
    QCOMPARE(p->txtLabno->text(), QStringLiteral("6"));
    p->dtpDate->setDate(QDate(2025, 9, 1));
    QCOMPARE(p->txtLabno->text(), QStringLiteral("1"));
    delete s;
    // An edited registration keeps its number.
    auto *edit = new frmPatient;
    // load() comes before FetchPatient(), as in the other tests that edit: the lists have to be
    // there before a registration can be ticked and chosen in them.
    edit->load();
    QVERIFY(edit->FetchPatient(2));
    QCOMPARE(edit->panel->txtLabno->text(), QStringLiteral("3"));
    edit->panel->dtpDate->setDate(QDate(2025, 8, 10));
    // A new number for August would have been 6; the stored 3 stays, since it already belongs to
    // this registration.
    QCOMPARE(edit->panel->txtLabno->text(), QStringLiteral("3"));
    f.messages.answer = QMessageBox::Yes;
    delete edit;
}

// Fills the whole form, saves, changes the data behind it, and loads the registration into a
// second form to compare box by box. A box added to the form belongs in both the filling and the
// table of pairs, or a loss on the way goes unnoticed.
void RegistrationScreenTest::loadRoundTrip()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    // The date has to come before the lab number: in add mode a change of date draws a new number
    // and would overwrite the 17.
    p->dtpDate->setDate(QDate(2025, 6, 30));
    p->txtLabno->setText(QStringLiteral("17"));
    // Both kinds of quotes are in the name, so a statement put together from bare text would break
    // on it.
    p->txtPatientName->setText(QStringLiteral("Asha \"Anu\" O'Brien"));
    p->txtAge->setText(QStringLiteral("34;2;0"));
    p->cboGender->setCurrentIndex(1);
    f.pickFirstDoctor(s, QStringLiteral("Dr. Rao"));
    f.windows.expect(QStringLiteral("frmValpick"), [](QWidget *w) {
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("grdValpick"));
        grid->setCurrentCell(0, 1); // Dr. Iyer, by name first
        QMetaObject::invokeMethod(w, "cmdSelect_Click");
        return 1;
    });
    QTest::keyClick(p->txtDoc2, Qt::Key_Return);
    p->chkCommission->setChecked(true);
    p->cboCollectionCenter->setCurrentIndex(p->cboCollectionCenter->findText(QStringLiteral("City Centre")));
    p->dtpSampleDate->setDate(QDate(2025, 6, 29));
    p->txtTelNo->setText(QStringLiteral("9822012345"));
    p->cboOpdIpd->setCurrentIndex(2);
    p->txtWardNo->setText(QStringLiteral("W-2"));
    p->txtAddress1->setPlainText(QStringLiteral("7 Hill View\nLake Road"));
    p->txtAddress2->setPlainText(QStringLiteral("Near the station"));
    p->txtCity->setText(QStringLiteral("Lakeside"));
    p->txtState->setText(QStringLiteral("Westland"));
    p->txtCountry->setText(QStringLiteral("asha@example.org"));
    p->txtPincode->setText(QStringLiteral("411001"));
    p->txtRemarks->setText(QStringLiteral("Fasting since 8 pm"));
    // Ticked in another order than the lists give back.
    f.tick(s, f.lipid);
    f.tick(s, f.chestXray);
    f.tick(s, f.glucose);
    typeInto(p->txtEmergecyPercent, QStringLiteral("10"));
    typeInto(p->txtConcession, QStringLiteral("7"));
    typeInto(p->txtAmountPaid, QStringLiteral("500"));
    // 450 + 300 + 120 = 870 at the rates of City Centre; 10 % is 87, and 870 + 87 - 7 = 950, less
    // 500 paid leaves 450.
    QCOMPARE(amounts(p), QStringLiteral("870.00 10 87.00 7 950.00 500 450.00"));
    const QString labDate = p->dtpDate->date().toString(Qt::ISODate);
    s->cmdSaveNew->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    // Kept aside here, as the form is cleared by Save & New and no longer knows which registration
    // it stored.
    const qint32 id = gLastPatientId;
    QVERIFY(id > 0);
    delete s;
    // A payment after registration, and the X-ray no longer offered.
    f.exec(QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid) VALUES (?, "
                          "'2025-07-01', 200, 'admin')"),
           {id});
    // The only X-ray of the catalogue is switched off after it was ordered, so the stored
    // registration names an item that the lists no longer offer.
    f.exec(QStringLiteral("UPDATE TESTMST SET Active = 'N' WHERE TESTMST_CurrentId = ?"), {f.chestXray});

    auto *e = new frmPatient;
    e->load();
    QVERIFY(e->FetchPatient(id));
    RegistrationPanel *l = e->panel;
    QCOMPARE(l->AddEditFlag(), EditMode::Edit);
    QCOMPARE(l->lngPatientId(), id);
    // Pairs of shown and expected text, so that one loop can compare boxes of different kinds;
    // numbers and ticks are turned into text for that. The later payment of 200 is not part of the
    // normal balance of 450 and appears in the line below it: 450 - 200 = 250.
    const QList<QPair<QString, QString>> boxes{
        {l->txtLabno->text(), QStringLiteral("17")},
        {l->dtpDate->date().toString(Qt::ISODate), labDate},
        {l->txtPatientName->text(), QStringLiteral("Asha \"Anu\" O'Brien")},
        {l->txtAge->text(), QStringLiteral("34;2;0")},
        {l->cboGender->currentText(), QStringLiteral("Female")},
        {l->txtDoctorName->text(), QStringLiteral("Dr. Rao")},
        {QString::number(l->lngFirstDoctorId()), QString::number(f.drRao)},
        {l->txtDoc2->text(), QStringLiteral("Dr. Iyer")},
        {l->txtDoc2->property("Tag").toString(), QString::number(f.drIyer)},
        {QString::number(l->chkCommission->isChecked()), QStringLiteral("1")},
        {l->cboCollectionCenter->currentText(), QStringLiteral("City Centre")},
        {l->dtpSampleDate->date().toString(Qt::ISODate), QStringLiteral("2025-06-29")},
        {l->txtTelNo->text(), QStringLiteral("9822012345")},
        {l->cboOpdIpd->currentText(), QStringLiteral("IPD")},
        {l->txtWardNo->text(), QStringLiteral("W-2")},
        {l->txtAddress1->toPlainText(), QStringLiteral("7 Hill View\nLake Road")},
        {l->txtAddress2->toPlainText(), QStringLiteral("Near the station")},
        {l->txtCity->text(), QStringLiteral("Lakeside")},
        {l->txtState->text(), QStringLiteral("Westland")},
        {l->txtCountry->text(), QStringLiteral("asha@example.org")},
        {l->txtPincode->text(), QStringLiteral("411001")},
        {l->txtRemarks->text(), QStringLiteral("Fasting since 8 pm")},
        // The stored amounts as their number texts; bill and balance computed from them.
        {amounts(l), QStringLiteral("870 10 87 7 950.00 500 450.00")},
        {l->lblAmountPaid->text(), QStringLiteral("Paid at Registration")},
        {l->lblTrueBalance->text(), QStringLiteral("Balance after all payments : 250.00")},
    };
    for (const auto &[shown, stored] : boxes)
        QCOMPARE(shown, stored);
    // isHidden() asks whether the label itself was hidden. isVisible() would be false here in any
    // case, because this form is not shown.
    QVERIFY(!l->lblTrueBalance->isHidden());
    // The true balance follows the boxes: a larger concession lowers it.
    typeInto(l->txtConcession, QStringLiteral("57"));
    // The concession grows by 50, from 7 to 57, so the balance falls from 250 to 200.
    QCOMPARE(l->lblTrueBalance->text(), QStringLiteral("Balance after all payments : 200.00"));
    // Puts the loaded value back, on which the later check that nothing has changed depends.
    typeInto(l->txtConcession, QStringLiteral("7"));
    // Pathology first, profiles last, each at its stored rate; the X-ray no longer offered is kept.
    QCOMPARE(gridRows(l->grdTestList), (QStringList{QStringLiteral("P 1 Glucose Fasting 120.00"),
                                                    QStringLiteral("X 3 Chest X-Ray PA 300.00"),
                                                    QStringLiteral("R 6 Lipid Profile 450.00")}));
    QCOMPARE(ticked(l->lstLists), QStringList{QStringLiteral("Glucose Fasting")});
    QCOMPARE(ticked(l->lstProfiles), QStringList{QStringLiteral("Lipid Profile")});
    // The X-ray list is empty although the grid keeps its row, so this row has no list item behind
    // it.
    QVERIFY(l->lstXrays->count() == 0);
    // A box was changed and set back in between, so changes are judged by the contents and not by
    // whether anything was touched.
    QVERIFY(!l->hasChanges());

    // Saved again unchanged, nothing is removed or added.
    const QStringList documents = f.rows(QStringLiteral(
        "SELECT DOCHDR_lDocumentId, DOCHDR_TestCatID FROM DOCHDR ORDER BY DOCHDR_lDocumentId"));
    e->cmdSave->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    QCOMPARE(f.rows(QStringLiteral(
                 "SELECT DOCHDR_lDocumentId, DOCHDR_TestCatID FROM DOCHDR ORDER BY DOCHDR_lDocumentId")),
             documents);

    // Loaded again: the X-ray's row goes only when the user removes it.
    auto *again = new frmPatient;
    again->load();
    QVERIFY(again->FetchPatient(id));
    // Row 1 is the X-ray. It has no list item to untick, so Delete has to take the row away
    // directly.
    again->panel->grdTestList->setCurrentIndex(again->panel->grdTestList->model()->index(1, 2));
    QTest::keyClick(again->panel->grdTestList, Qt::Key_Delete);
    QCOMPARE(again->panel->grdTestList->model()->rowCount(), 2);
    // 870 less the X-ray at 300.
    QCOMPARE(again->panel->txtTotalAmount->text(), QStringLiteral("570.00"));
    f.messages.answer = QMessageBox::Yes;
    delete again;
}

// Taking a test out of a stored registration also removes its result, so the form asks before it
// does. No must leave the database as it was, and Yes goes through with it.
void RegistrationScreenTest::editRemovingResultsAsks()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    f.fillRequired(s);
    f.tick(s, f.haemoglobin);
    s->cmdSaveNew->click();
    const qint32 id = gLastPatientId;
    QVERIFY(id > 0);
    delete s;
    // Puts a result in place directly, since the question depends on one being there for the test
    // that is removed.
    f.exec(QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = '13.5' WHERE DOCDET_lTestCatId = ?"),
           {f.haemoglobin});
    const QStringList before = f.rows(QStringLiteral("SELECT * FROM DOCHDR ORDER BY 1"));

    QPointer<frmPatient> e = new frmPatient;
    // Set here because the form is created by hand; only then does settle() clear it away after
    // closing and the QPointer turn null.
    e->setAttribute(Qt::WA_DeleteOnClose);
    e->load();
    QVERIFY(e->FetchPatient(id));
    // Shown, so that the later check of isVisible() can tell an open form from a closed one.
    e->show();
    f.tick(e, f.haemoglobin, false);
    f.messages.answers = {QMessageBox::No};
    e->cmdSave->click();
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().icon, MessageIcon::Question);
    QVERIFY2(f.messages.shown.first().text.contains(QStringLiteral("Haemoglobin")),
             qPrintable(f.messages.shown.first().text));
    settle();
    QVERIFY(e && e->isVisible()); // No: nothing changed, the screen stays
    QCOMPARE(f.rows(QStringLiteral("SELECT * FROM DOCHDR ORDER BY 1")), before);
    // The user's change stays on the form after No: the grid holds glucose alone, ready for
    // another attempt, while the tables still hold both tests.
    QCOMPARE(e->panel->grdTestList->model()->rowCount(), 1);

    f.messages.answers = {QMessageBox::Yes};
    e->cmdSave->click();
    settle();
    QVERIFY(!e);
    // With Yes only the document of the removed test goes; glucose keeps its own.
    QCOMPARE(f.rows(QStringLiteral("SELECT DOCHDR_TestCatID FROM DOCHDR")),
             QStringList{QString::number(f.glucose)});
}

// Two forms are opened before either saves, so both show lab number 1. The first one keeps it; the
// second finds it taken when saving, gets 2 and says so.
void RegistrationScreenTest::labNumberTakenMeanwhileIsReplaced()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *first = f.newRegistration();
    frmPatient *second = f.newRegistration();
    QCOMPARE(second->panel->txtLabno->text(), QStringLiteral("1"));
    f.fillRequired(first, QStringLiteral("First"));
    f.fillRequired(second, QStringLiteral("Second"));
    first->cmdSaveNew->click();
    QVERIFY(f.messages.shown.isEmpty());
    second->cmdSaveNew->click();
    // The message is built by the store's own function, so the wording is not repeated here; what
    // is tested is that it comes once and names 1 as the old and 2 as the new number.
    QCOMPARE(f.messages.texts(), QStringList{RegistrationStore::labNoReplacedMessage(1, 2)});
    QCOMPARE(f.rows(QStringLiteral("SELECT PATIENT_Name, labno FROM PATIENT ORDER BY labno")),
             (QStringList{QStringLiteral("First|1"), QStringLiteral("Second|2")}));
    delete first;
    delete second;
}

// Presses Tab from the lab number until the focus is back there and compares the object names
// passed on the way. A control added to the form changes this chain, so its place has to be
// entered in the list.
void RegistrationScreenTest::tabFollowsTheLayout()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    s->activateWindow();
    // QApplication::focusWidget() gives nothing unless the window is active.
    QVERIFY(QTest::qWaitForWindowActive(s));
    s->panel->txtLabno->setFocus();
    QStringList chain;
    // The full round is 32 stops, so 40 steps are enough; the limit ends the loop if the focus
    // gets caught somewhere or does not come back to the start.
    for (int i = 0; i < 40; ++i) {
        QWidget *w = QApplication::focusWidget();
        chain << (w ? w->objectName() : QStringLiteral("(none)"));
        // The first entry equals itself, so the round can be complete only from the second entry
        // on.
        if (chain.size() > 1 && chain.last() == chain.first())
            break;
        QTest::keyClick(w, Qt::Key_Tab);
    }
    // Down the left column, then the right one; the tab headers are one stop (the arrows turn the
    // pages) and the computed amounts are passed by.
    const QStringList expected{"txtLabno",
                               "dtpDate",
                               "txtPatientName",
                               "txtAge",
                               "cboGender",
                               "txtDoctorName",
                               "txtDoc2",
                               "chkCommission",
                               "cboCollectionCenter",
                               "dtpSampleDate",
                               "txtTelNo",
                               "cboOpdIpd",
                               "txtWardNo",
                               "txtAddress1",
                               "txtAddress2",
                               "txtCity",
                               "txtState",
                               "txtCountry",
                               "txtPincode",
                               "qt_tabwidget_tabbar",
                               "txtList",
                               "lstLists",
                               "grdTestList",
                               "txtEmergecyPercent",
                               "txtEmgCharges",
                               "txtConcession",
                               "txtAmountPaid",
                               "txtRemarks",
                               "cmdSave",
                               "cmdSaveNew",
                               "cmdCancel",
                               "cmdBarcode",
                               "txtLabno"};
    QCOMPARE(chain, expected);

    // A page clicked with the mouse takes the typing in its search box; the arrows on the tab
    // headers turn the pages and keep the focus there.
    QTabBar *bar = s->panel->tab1->tabBar();
    // Page 1 is the X-ray page, whose search box is checked next. The click goes to the middle of
    // the header as laid out, so no pixel position is fixed here.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(s->panel->tab1->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), s->panel->txtXList);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(s->panel->tab1->currentIndex(), 2);
    // Had the focus moved into the page as after a click, the next arrow key would no longer turn
    // the pages.
    QCOMPARE(QApplication::focusWidget(), bar);
    delete s;
}

// Renames tables under the open form so that its queries fail, and checks that each failure gives
// one message, leaves the form consistent, and that the form works again once the tables are back.
void RegistrationScreenTest::handlerFailuresAreShownAndTheScreenGoesOn()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    RegistrationPanel *p = s->panel;
    f.tick(s, f.haemoglobin);
    // A centre has to be chosen before the rename, because pricing by a centre is what needs
    // RATELIST; Haemoglobin was ticked earlier, at the catalogue rate.
    p->cboCollectionCenter->setCurrentIndex(0);
    f.exec(QStringLiteral("ALTER TABLE RATELIST RENAME TO RATELIST_GONE"));
    // A tick that cannot be priced is taken back; a centre change that cannot price keeps the rates.
    f.tick(s, f.glucose);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY2(f.messages.shown.first().text.contains(QStringLiteral("RATELIST")),
             qPrintable(f.messages.texts().join(u'\n')));
    // A tick without a row in the grid would be an item chosen but neither priced nor saved, so
    // the two have to go together.
    QVERIFY(!ticked(p->lstLists).contains(QStringLiteral("Glucose Fasting")));
    p->cboCollectionCenter->setCurrentIndex(1);
    QCOMPARE(f.messages.shown.size(), 2);
    // The rate stays at what it was before the failed change; a half-finished pricing would leave
    // rows of two centres side by side.
    QCOMPARE(gridRows(p->grdTestList), QStringList{QStringLiteral("P 2 Haemoglobin 100.00")});
    QCOMPARE(p->txtTotalAmount->text(), QStringLiteral("100.00"));
    // The doctor picker's list cannot be read: said, and no picker.
    f.exec(QStringLiteral("ALTER TABLE DOCTOR RENAME TO DOCTOR_GONE"));
    QTest::keyClick(p->txtDoctorName, Qt::Key_Return);
    QCOMPARE(f.messages.shown.size(), 3);
    // The list is read before the window is made, so a failure gives a message and no empty
    // picker.
    QVERIFY(f.windows.shown.isEmpty());
    // Mended, the same screen carries on.
    f.exec(QStringLiteral("ALTER TABLE RATELIST_GONE RENAME TO RATELIST"));
    f.exec(QStringLiteral("ALTER TABLE DOCTOR_GONE RENAME TO DOCTOR"));
    f.tick(s, f.glucose);
    // The same tick that failed above now adds its row, so the failure left nothing behind that
    // blocks the item.
    QCOMPARE(p->grdTestList->model()->rowCount(), 2);
    f.messages.answer = QMessageBox::Yes;
    delete s;
}

ORVANE_TEST(RegistrationScreenTest)
ORVANE_TEST_SETUP
{
    // Runs before the tests; barcodeWithoutCopiesPrintsNothing() expects this title on the
    // question for the copies.
    setProgramTitle(QStringLiteral("Orvane"));
}

} // namespace orvane::test

#include "tst_registration_screen.moc"

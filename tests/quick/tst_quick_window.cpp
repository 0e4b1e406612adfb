// The quick registration window: how it differs from the registration screen, its tab changes with
// their question, the paid amount that follows the bill, and its commands.
#include "QuickFixture.h"

#include "core/LoginState.h"
#include "masters/ui/ResultGrid.h"
#include "quick_registration/ui/QuickPathologyPage.h"
#include "quick_registration/ui/QuickRadiologyPage.h"
#include "quick_registration/ui/frmQuickPatient.h"
#include "registration/ui/PatientTree.h"
#include "registration/ui/RegistrationPanel.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// As the patient list's Quick Add makes it.
frmQuickPatient *newWindow()
{
    // The cast gives null if open() returned some other kind of object, so the tests would stop
    // right here and not on a wrong member later.
    auto *w = qobject_cast<frmQuickPatient *>(frmQuickPatient::open(nullptr, {}));
    // Closing then also destroys the window, by a deferred delete. The tests that watch a close
    // hold a QPointer and read a null pointer as closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

// Ticks a test in the list by the id kept in the item's UserRole, so neither its position nor its
// caption matters. Setting the check state is enough to set off what follows a tick:
// paidFollowsBill sees the bill change after it.
void tick(RegistrationPanel *p, qint32 testId)
{
    for (int i = 0; i < p->lstLists->count(); ++i)
        if (p->lstLists->item(i)->data(Qt::UserRole).toInt() == testId) {
            p->lstLists->item(i)->setCheckState(Qt::Checked);
            return;
        }
    // The test is marked as failed, but this leaves the helper alone; the calling test goes on
    // with nothing ticked.
    QFAIL("no list item of that id");
}

// What the check "complete" asks for: name, a test, gender, first doctor and centre.
void fillComplete(const QuickFixture &f, RegistrationPanel *p, const QString &name)
{
    // The order is free as far as the checks go, since they run on saving. The tick may find its
    // test ticked already, as in paidFollowsBill, and then leaves it so.
    p->txtPatientName->setText(name);
    tick(p, f.haemoglobin);
    p->cboGender->setCurrentIndex(0);
    p->setFirstDoctor(f.drRao, QStringLiteral("Dr. Rao"));
    p->cboCollectionCenter->setCurrentIndex(p->cboCollectionCenter->findText(QStringLiteral("City Centre")));
}

// Counts the whole table with no filter, so the tests that use it add no patient through the
// fixture first: 0 means nothing was saved and 1 means the window's own entry was.
int patients(const QuickFixture &f)
{
    return f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT")).toInt();
}

} // namespace

// Drives the window through its own widgets, each test with a fixture and window of its own.
// Message boxes are answered from a queue that must be filled before the action that asks, because
// the question comes up while the click, key or tab change is still running; what was shown is
// compared afterwards. Data functions list the cases, and the function of the same name without
// "_data" runs once for each row.
class QuickWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // Captions, tool tips and what the registration tab has and lacks beside the registration screen.
    void differences_data()
    {
        // The rows name a widget by its objectName and a property by its Qt name, so a further
        // difference needs a row and no code. The expected value is a QVariant so that texts and
        // booleans can share the column.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("caption") << "frmQuickPatient"
                                 << "windowTitle" << QVariant("Patient Entry Register");
        QTest::newRow("go to result entry") << "cmdSave"
                                            << "text" << QVariant("&Go to Result Entry");
        QTest::newRow("its tip") << "cmdSave"
                                 << "toolTip"
                                 << QVariant("Click here to Save patient entry and open test detail form.");
        QTest::newRow("save and new tip, two blanks")
            << "cmdSaveNew"
            << "toolTip" << QVariant("Click here to Save patient entry and  allow to enter new entry.");
        QTest::newRow("patient list") << "cmdCancel"
                                      << "text" << QVariant("Go to Pa&tient List");
        QTest::newRow("patient list tip") << "cmdCancel"
                                          << "toolTip" << QVariant("Click here to Quit.");
        QTest::newRow("the tick, ticked") << "CheckAmtPaid"
                                          << "checked" << QVariant(true);
        QTest::newRow("the tick's caption") << "CheckAmtPaid"
                                            << "text" << QVariant("Bill Amount as paid Amt");
        QTest::newRow("doctor hint") << "Label4"
                                     << "text" << QVariant("F5 Add New Doctor");
        QTest::newRow("only the F8 hint") << "lblF8"
                                          << "text" << QVariant("Press F8 to Save & Print");
        QTest::newRow("hospital details hidden") << "fraHospitalDetails"
                                                 << "visible" << QVariant(false);
        QTest::newRow("pathology cancel") << "LaVolpeButton2"
                                          << "text" << QVariant("&Cancel");
        QTest::newRow("sort box") << "chkSort"
                                  << "toolTip" << QVariant("Sort by Lab no./Patient name.");
        QTest::newRow("printing label hidden") << "lblPrinting"
                                               << "visible" << QVariant(false);
    }
    void differences()
    {
        QFETCH(QString, object);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        frmQuickPatient *w = newWindow();
        // findChild looks among the descendants and would not find the window itself, so the
        // window's own name is handled apart.
        QObject *o = object == QLatin1String("frmQuickPatient") ? w : w->findChild<QObject *>(object);
        QVERIFY2(o, qPrintable(object));
        // A QVariant made from a string literal holds a QString, so it compares equal to a text
        // property; a boolean property needs the QVariant(true) or QVariant(false) of its row. The
        // "visible" property depends on the parents too, which is why the window is shown first.
        QCOMPARE(o->property(property.toLatin1()), expected);
    }

    void layoutAndStart()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        f.addPatient(QStringLiteral("Earlier")); // lab number 1 of the month
        frmQuickPatient *w = newWindow();
        QCOMPARE(w->QuickPatientTab->count(), 2);
        QCOMPARE(w->QuickPatientTab->tabText(0), QStringLiteral("&Quick Patient Registration"));
        QCOMPARE(w->QuickPatientTab->tabText(1), QStringLiteral("&Result Entry"));
        QCOMPARE(w->ResultEntryTab->tabText(0), QStringLiteral("Pathalogy"));
        QCOMPARE(w->ResultEntryTab->tabText(1), QStringLiteral("Radiology"));
        QCOMPARE(w->QuickPatientTab->currentIndex(), 0);
        // No Barcode button, no F7 or F9, no heading.
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("cmdBarcode")));
        // Plain char names serve both the lookup and the failure message, so a failure tells which
        // label turned up.
        for (const char *name : {"Label1", "Label3", "Label6"})
            QVERIFY2(!w->findChild<QLabel *>(QLatin1String(name)), name);
        QCOMPARE(w->panel->AddEditFlag(), EditMode::Add);
        // The patient added before the window opened holds number 1, so the new entry is offered 1
        // + 1 = 2. Adding that patient after newWindow() would leave a 1 here.
        QCOMPARE(w->panel->txtLabno->text(), QStringLiteral("2"));
        QCOMPARE(w->panel->dtpDate->date(), f.today());
        // The label is sought by its buddy and its text together: the words alone would not show
        // that they belong to the remarks box.
        bool remarksLabel = false;
        for (QLabel *l : w->panel->findChildren<QLabel *>())
            remarksLabel = remarksLabel || (l->buddy() == w->panel->txtRemarks &&
                                            l->text() == QLatin1String("Enter Patient Remarks"));
        QVERIFY(remarksLabel);
        // Each Quick Add makes a further window.
        frmQuickPatient *second = newWindow();
        // The first window is still open, so two different pointers mean two live windows.
        QVERIFY(second != w);
    }

    // "&Go to Result Entry": what it asks, what it saves, where it ends.
    void goToResultEntry_data()
    {
        QTest::addColumn<QString>("entered"); // "", "name" or "complete"
        QTest::addColumn<QList<int>>("answers");
        // "questions" is the number of message boxes, "tab" the page of QuickPatientTab shown at
        // the end (0 registration, 1 result entry), "name" what the name box then holds, and
        // "saved" the number of rows in PATIENT.
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("saved");
        QTest::newRow("untouched: the pathology page, nothing asked")
            << "" << QList<int>{} << 0 << 1 << "" << 0;
        // No means not to go on without the details, so the clerk ends on tab 0 with the name
        // kept. Yes in the next row drops the name and goes on to tab 1; neither saves anything.
        QTest::newRow("a name only, No: back with the name")
            << "name" << QList<int>{QMessageBox::No} << 1 << 0 << "Asha" << 0;
        QTest::newRow("a name only, Yes: cleared")
            << "name" << QList<int>{QMessageBox::Yes} << 1 << 1 << "" << 0;
        // With all details given there is nothing to ask: the entry is stored, which makes one
        // row, and the name box is empty although the window has moved on to the results.
        QTest::newRow("complete: saved, cleared, nothing asked")
            << "complete" << QList<int>{} << 0 << 1 << "" << 1;
    }
    void goToResultEntry()
    {
        QFETCH(QString, entered);
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(int, tab);
        QFETCH(QString, name);
        QFETCH(int, saved);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        frmQuickPatient *w = newWindow();
        if (entered == QLatin1String("name"))
            w->panel->txtPatientName->setText(QStringLiteral("Asha"));
        else if (entered == QLatin1String("complete"))
            fillComplete(f, w->panel, QStringLiteral("Asha"));
        w->panel->txtLabno->setText(QStringLiteral("77")); // a fresh number replaces it on the way back
        // The rows keep the answers as plain ints, which are turned into buttons here. They are
        // queued before the click because click() returns after the question has been answered.
        for (int a : answers)
            f.messages.answers << QMessageBox::StandardButton(a);
        w->cmdSave->click();
        // QCOMPARE wants both sides of one type, hence the cast of the list's size.
        QCOMPARE(int(f.messages.shown.size()), questions);
        // first() needs a list that is not empty, so the text is looked at only in the rows that
        // expect a question.
        if (questions)
            QCOMPARE(f.messages.shown.first().text,
                     QStringLiteral(" Do you want to Proceed without entering Patient details"));
        QCOMPARE(w->QuickPatientTab->currentIndex(), tab);
        QCOMPARE(w->panel->txtPatientName->text(), name);
        QCOMPARE(patients(f), saved);
        if (tab == 1) {
            // Going to the results lands on the pathology sub-tab with its tree filled. The name
            // label stays hidden, as no patient has been picked from the tree.
            QCOMPARE(w->ResultEntryTab->currentIndex(), 0);
            QVERIFY(w->pathology->tvwDocument->root());
            QVERIFY(!w->pathology->lblname->isVisible());
        } else {
            // The 77 typed above is gone: coming back draws a number again, and with no patient
            // stored that is 1. The tree is empty because the registration tab is the one shown.
            QCOMPARE(w->panel->txtLabno->text(), QStringLiteral("1"));
            QCOMPARE(w->pathology->tvwDocument->topLevelItemCount(), 0);
        }
        if (saved) {
            // The saved patient is in the tree at once; the registration tab starts afresh.
            QCOMPARE(w->pathology->tvwDocument->root()->childCount(), 1);
            // The chosen tests are cleared along with the name, and the panel is back in Add mode,
            // so the next entry carries nothing over from the one just saved.
            QCOMPARE(w->panel->grdTestList->model()->rowCount(), 0);
            QCOMPARE(w->panel->AddEditFlag(), EditMode::Add);
        }
    }

    // The paid amount while "Bill Amount as paid Amt" is ticked and after.
    void paidFollowsBill()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        frmQuickPatient *w = newWindow();
        RegistrationPanel *p = w->panel;
        // The fixture's haemoglobin test costs 100.00. The tick brings that into the bill, the
        // ticked box copies it into the paid amount, and the balance is 100.00 - 100.00 = 0.00.
        tick(p, f.haemoglobin);
        QCOMPARE(p->txtBillAmount->text(), QStringLiteral("100.00"));
        QCOMPARE(p->txtAmountPaid->text(), QStringLiteral("100.00"));
        QCOMPARE(p->txtBalanceAmount->text(), QStringLiteral("0.00"));
        // A different paid amount typed while ticked is replaced by the bill at once.
        p->txtAmountPaid->selectAll();
        // The text is selected, so the keys replace it and are not added to it. Without the tick
        // on the box the field would end as 40, as it does further down.
        QTest::keyClicks(p->txtAmountPaid, QStringLiteral("40"));
        QCOMPARE(p->txtAmountPaid->text(), QStringLiteral("100.00"));
        // Cleared: a typed amount stays and the balance follows.
        w->CheckAmtPaid->click();
        // Selected again for the same reason. This time the 40 stays, and the balance is 100.00 -
        // 40 = 60.00.
        p->txtAmountPaid->selectAll();
        QTest::keyClicks(p->txtAmountPaid, QStringLiteral("40"));
        QCOMPARE(p->txtAmountPaid->text(), QStringLiteral("40"));
        QCOMPARE(p->txtBalanceAmount->text(), QStringLiteral("60.00"));
        // Ticking again changes nothing until the next change of an amount.
        w->CheckAmtPaid->click();
        // The tick by itself copies nothing; the copying hangs on a change of an amount. The paid
        // amount is therefore still 40 right after the click.
        QCOMPARE(p->txtAmountPaid->text(), QStringLiteral("40"));
        // A 0 typed into the concession takes nothing off the bill, but it is a change of an
        // amount. That is enough for the paid amount to follow the bill again, from 40 to 100.00,
        // and for the balance to fall to 0.00.
        QTest::keyClicks(p->txtConcession, QStringLiteral("0"));
        QCOMPARE(p->txtAmountPaid->text(), QStringLiteral("100.00"));
        QCOMPARE(p->txtBalanceAmount->text(), QStringLiteral("0.00"));
        // The tick outlives the clearing, and the registration is stored as paid.
        fillComplete(f, p, QStringLiteral("Paid Up"));
        // The handler is called directly because it returns whether the save went through, which a
        // click would not tell.
        QVERIFY(w->cmdSaveNew_Click());
        QVERIFY(w->CheckAmtPaid->isChecked());
        // The query needs no condition, since the entry just saved is the one patient this test
        // makes.
        QCOMPARE(f.scalar(QStringLiteral("SELECT PATIENT_AmountPaid FROM PATIENT")).toDouble(), 100.0);
    }

    // The lab number must be drawn afresh on the way back, because other desks register patients
    // while this window shows the results. It must also be drawn for today and not for the date
    // left in the date box.
    void backToRegistrationDrawsTodaysNumber()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        frmQuickPatient *w = newWindow();
        // The window drew its first number when it opened, with no patient stored. It is moved to
        // the results before the other patient is added, so that coming back is the one thing that
        // can correct the number.
        w->QuickPatientTab->setCurrentIndex(1);
        f.addPatient(QStringLiteral("Meanwhile")); // another desk took number 1
        // Forty days back is always in an earlier month, whatever today is. The numbers run by
        // month, so a number drawn for this date would be 1, while today's month already has its 1
        // and gives 2.
        w->panel->dtpDate->setDate(f.today().addDays(-40));
        w->QuickPatientTab->setCurrentIndex(0);
        QCOMPARE(w->panel->txtLabno->text(), QStringLiteral("2"));
        QCOMPARE(w->pathology->tvwDocument->topLevelItemCount(), 0);
    }

    void patientListQuestion_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("complete");
        // 0 stands for no question expected; none of the real buttons has that value, so the test
        // can use it to decide whether to queue an answer.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("saved");
        QTest::newRow("no name: closed without a word") << "" << false << 0 << QStringList{} << false << 0;
        // The name is not trimmed before the question is decided: two blanks are enough to be
        // asked. No then closes the window and stores nothing.
        QTest::newRow("blanks count as a name")
            << "  " << false << int(QMessageBox::No) << QStringList{"Do you want to Save Patient details"}
            << false << 0;
        // Yes runs the save with its checks. With no test ticked the check stops it, so a second
        // message follows the question and the window stays open for the entry to be completed.
        QTest::newRow("Yes, incomplete: the check message, nothing saved")
            << "Asha" << false << int(QMessageBox::Yes)
            << QStringList{"Do you want to Save Patient details", "Plese Select tests"} << true << 0;
        // A save that succeeds does not close the window either; it is left open with the name box
        // cleared.
        QTest::newRow("Yes, complete: saved, the window stays")
            << "Asha" << true << int(QMessageBox::Yes) << QStringList{"Do you want to Save Patient details"}
            << true << 1;
    }
    void patientListQuestion()
    {
        QFETCH(QString, name);
        QFETCH(bool, complete);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        QFETCH(bool, open);
        QFETCH(int, saved);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        // The pointer must notice the deletion: a plain pointer would dangle after the close, and
        // the test asks below whether the window still exists.
        QPointer<frmQuickPatient> w = newWindow();
        if (complete)
            fillComplete(f, w->panel, name);
        else
            w->panel->txtPatientName->setText(name);
        if (answer)
            f.messages.answers << QMessageBox::StandardButton(answer);
        w->cmdCancel->click();
        // Closing only posts the deletion of the window, and no event loop runs here to carry it
        // out. Without this line the QPointer would still be set in the rows that expect the
        // window gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.messages.texts(), texts);
        QCOMPARE(bool(w), open);
        QCOMPARE(patients(f), saved);
        // Looked at only after a real save. In the row where the check stopped the save, the name
        // stays for the clerk to go on with.
        if (open && saved)
            QCOMPARE(w->panel->txtPatientName->text(), QString());
    }

    // A refused save must end F8 altogether. An id left from an earlier save is planted, so that a
    // print which went on regardless would have a patient to print.
    void f8PrintsNothingWhenTheChecksStop()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        frmQuickPatient *w = newWindow();
        gLastPatientId = 5; // an earlier save of the window
        w->panel->txtPatientName->setText(QStringLiteral("Asha"));
        // The key goes to the field the clerk is typing in and not to the window, so the shortcut
        // has to work from inside an edit box.
        QTest::keyClick(w->panel->txtPatientName, Qt::Key_F8);
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Plese Select tests")});
        // An invoice of patient 5 would have gone to the printer or said why not: only the check spoke.
        QCOMPARE(patients(f), 0);
    }

    // Cancel on the pathology page closes the whole window and not just the page. With no result
    // typed and no registration begun, no answer needs to be queued.
    void pathologyCancelCloses()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        QPointer<frmQuickPatient> w = newWindow();
        w->QuickPatientTab->setCurrentIndex(1);
        w->pathology->LaVolpeButton2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }

    // The sub-tabs: the pathology tree by its tick when chosen there, in name order through the top tab.
    void subTabsFillTheirTrees()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        // Lab number 12 and the name "Zen" cannot be mistaken for each other, so the text of the
        // patient's node tells which of the two the tree is listing.
        const qint32 id =
            f.addPatient(QStringLiteral("Zen"), QStringLiteral("30"), QStringLiteral("Male"), 12);
        f.addDocument(id, f.haemoglobin, f.today(), 12);
        frmQuickPatient *w = newWindow();
        int radiology = 0;
        // Connected before the top tab changes, so the count of 1 below also shows that entering
        // the results does not announce the radiology page; choosing its sub-tab does, once.
        connect(w, &frmQuickPatient::radiologyPageSelected, this, [&radiology] { ++radiology; });
        // Ticked before the results are opened. The top tab still lists by patient name, and the
        // tick takes effect when the pathology sub-tab is chosen again.
        w->pathology->chkSort->setChecked(true);
        w->QuickPatientTab->setCurrentIndex(1);
        QCOMPARE(w->pathology->tvwDocument->root()->text(0), QStringLiteral("LIST OF PATIENTS"));
        w->ResultEntryTab->setCurrentIndex(1);
        QCOMPARE(radiology, 1);
        w->ResultEntryTab->setCurrentIndex(0);
        QCOMPARE(w->pathology->tvwDocument->root()->text(0), QStringLiteral("LIST OF Lab No"));
        QCOMPARE(w->pathology->tvwDocument->root()->child(0)->text(0), QStringLiteral("12"));
        // The caption names the order the box would switch to: while the tree lists lab numbers,
        // it offers the patient names.
        QCOMPARE(w->pathology->chkSort->text(), QStringLiteral(" Sort by Patient Name"));
    }

    // Back on the registration tab the grid goes with the tree, so the next registration's patient
    // never meets the last patient's values.
    void backToRegistrationEmptiesTheGrid()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 ravi = f.addPatient(QStringLiteral("Ravi"));
        f.addDocument(ravi, f.haemoglobin, f.today());
        frmQuickPatient *w = newWindow();
        w->QuickPatientTab->setCurrentIndex(frmQuickPatient::ResultEntryPage);
        QTreeWidgetItem *node = w->pathology->tvwDocument->root()->child(0);
        QVERIFY(node);
        // The click handler is called with the node, which loads the patient without needing
        // screen positions. The one haemoglobin document makes three grid rows.
        w->pathology->tvwDocument_NodeClick(node);
        QCOMPARE(w->pathology->gridRowCount(), 3);
        QCOMPARE(w->pathology->patientId(), ravi);
        w->QuickPatientTab->setCurrentIndex(frmQuickPatient::RegistrationTab);
        QCOMPARE(w->pathology->gridRowCount(), 0);
        // 0 stands for no patient. The contact box and the stored name have to go as well, or they
        // would be left over from Ravi beside an empty grid.
        QCOMPARE(w->pathology->patientId(), 0);
        QVERIFY(w->pathology->txtcontact->text().isEmpty());
        QVERIFY(w->pathology->strPatientName.isEmpty());
        // Save & Print works on the patient the page holds. As that is 0 by now, it must refuse
        // with a message and not print Ravi's results.
        w->pathology->LVButtonSave_Print->click();
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("No Record Selected")});
    }

    // Result values typed and not saved are not dropped unasked when the clerk goes back to the
    // registration tab: saved, dropped or kept on the result tab, as answered.
    void leavingTypedResultsAsks_data()
    {
        QTest::addColumn<int>("answer");       // 0: nothing typed, nothing asked
        QTest::addColumn<bool>("typedByKeys"); // the value still in the open cell editor
        QTest::addColumn<int>("tab");          // the tab shown afterwards
        QTest::addColumn<QString>("stored");
        // QTest checks that the type of each value in a row matches its column, so the enum is
        // made an int first.
        const int registration = frmQuickPatient::RegistrationTab;
        QTest::newRow("nothing typed") << 0 << false << registration << "";
        QTest::newRow("Yes saves") << int(QMessageBox::Yes) << false << registration << "13.5";
        // Here the value has not left the cell editor when the tab changes. It must be taken into
        // the grid before the question is decided, or it would be lost without being noticed.
        QTest::newRow("Yes saves the open editor's value")
            << int(QMessageBox::Yes) << true << registration << "13.5";
        QTest::newRow("No drops") << int(QMessageBox::No) << false << registration << "";
        QTest::newRow("Cancel stays")
            << int(QMessageBox::Cancel) << true << int(frmQuickPatient::ResultEntryPage) << "";
    }
    void leavingTypedResultsAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, typedByKeys);
        QFETCH(int, tab);
        QFETCH(QString, stored);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 ravi = f.addPatient(QStringLiteral("Ravi"));
        const qint32 hb = f.addDocument(ravi, f.haemoglobin, f.today());
        QPointer<frmQuickPatient> w = newWindow();
        // The typed rows find the cell editor through the focus widget, and there is one only
        // while the window is active.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->QuickPatientTab->setCurrentIndex(frmQuickPatient::ResultEntryPage);
        QTreeWidgetItem *node = w->pathology->tvwDocument->root()->child(0);
        QVERIFY(node);
        w->pathology->tvwDocument_NodeClick(node);
        // The first key opens the editor with "1" in it and "3.5" goes to the editor itself,
        // giving 13.5. No Return follows, so the value is still uncommitted when the tab is
        // changed.
        if (answer && typedByKeys) {
            w->pathology->grdFields->setFocus();
            w->pathology->grdFields->setActiveCell(1, QuickPathologyPage::ValueColumn);
            QTest::keyClick(w->pathology->grdFields, Qt::Key_1);
            QWidget *editor = QApplication::focusWidget();
            QVERIFY(editor && editor != w->pathology->grdFields);
            QTest::keyClicks(editor, QStringLiteral("3.5"));
        } else if (answer) {
            // Puts the same 13.5 into the model without an editor, so both ways of entering share
            // the expected results.
            w->pathology->grdFields->resultModel()->editValue(1, QStringLiteral("13.5"));
        }
        if (answer)
            f.messages.answers << QMessageBox::StandardButton(answer);

        // This one call asks the question and acts on the answer. On Cancel the index has to come
        // back to the result page, which the check of the current tab shows.
        w->QuickPatientTab->setCurrentIndex(frmQuickPatient::RegistrationTab);
        QCOMPARE(f.messages.texts(), answer
                                         ? QStringList{QStringLiteral(
                                               "The result values are not saved. Do you want to save them ?")}
                                         : QStringList{});
        QCOMPARE(w->QuickPatientTab->currentIndex(), tab);
        QCOMPARE(f.value(hb, 1), stored);
        if (tab == frmQuickPatient::ResultEntryPage) {
            // Stayed with: the patient and the typed value are still there, and leaving asks again.
            QCOMPARE(w->pathology->patientId(), ravi);
            // The text of the open editor has reached the model although nothing was stored, so
            // Cancel does not cost the clerk the value.
            QCOMPARE(w->pathology->grdFields->resultModel()->valueText(1), QStringLiteral("13.5"));
            // The second question proves that the value still counts as unsaved after Cancel. No
            // now lets the tab change through, and the database still holds no value.
            f.messages.answers << QMessageBox::No;
            w->QuickPatientTab->setCurrentIndex(frmQuickPatient::RegistrationTab);
            QCOMPARE(f.messages.shown.size(), 2);
            QCOMPARE(w->QuickPatientTab->currentIndex(), int(frmQuickPatient::RegistrationTab));
            QCOMPARE(f.value(hb, 1), QString());
        } else {
            QCOMPARE(w->pathology->gridRowCount(), 0);
        }
        // Deleting sends no close event, so the window cannot ask anything at this point.
        delete w.data();
    }

    // Every way of leaving typed results asks as the tab change does: Yes saves and goes on (and
    // stays when the save fails), No drops them and goes on, Cancel stays with them.
    void leavingTypedResultsAsksWhicheverWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        // "saveFails" breaks the database for the time of the save, "goesOn" tells whether the
        // chosen way is carried through, and "stored" is the value found in the document
        // afterwards.
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("stored");
        // Six ways with four outcomes each make 24 rows. The test matches the ways by these words,
        // and its last branch takes whatever is not named before it, which is "Cancel"; a new way
        // needs a branch of its own.
        for (const char *way : {"Escape", "title bar", "Exit", "another patient", "tab change", "Cancel"}) {
            QTest::addRow("%s, Yes", way) << way << int(QMessageBox::Yes) << false << true << "13.5";
            // A Yes whose save fails must end like Cancel: nothing is stored, and going on would
            // lose the value the clerk asked to keep.
            QTest::addRow("%s, Yes, the save fails", way)
                << way << int(QMessageBox::Yes) << true << false << "";
            QTest::addRow("%s, No", way) << way << int(QMessageBox::No) << false << true << "";
            QTest::addRow("%s, Cancel", way) << way << int(QMessageBox::Cancel) << false << false << "";
        }
    }
    void leavingTypedResultsAsksWhicheverWay()
    {
        QFETCH(QString, way);
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, goesOn);
        QFETCH(QString, stored);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        // Asha is there to be the other patient chosen; Ravi is the one whose value gets typed.
        const qint32 asha = f.addPatient(QStringLiteral("Asha"));
        f.addDocument(asha, f.haemoglobin, f.today());
        const qint32 ravi = f.addPatient(QStringLiteral("Ravi"));
        const qint32 hb = f.addDocument(ravi, f.haemoglobin, f.today());
        // In a frame of the main window's area, as the program shows it.
        QMdiArea area;
        // Not made by newWindow(), because here the window sits in a frame. Closing goes through
        // that frame, so the frame gets the delete-on-close attribute, and both are held by
        // pointers that notice a deletion.
        auto *w = qobject_cast<frmQuickPatient *>(frmQuickPatient::open(nullptr, {}));
        QPointer<QMdiSubWindow> frame = area.addSubWindow(w);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmQuickPatient> window = w;
        area.resize(1200, 700);
        area.show();
        frame->showMaximized();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        w->QuickPatientTab->setCurrentIndex(frmQuickPatient::ResultEntryPage);
        PatientTree *tree = w->pathology->tvwDocument;
        // Finds a patient's node by id and not by position, and looks it up anew at each call, so
        // no pointer to an item is kept that a refill of the tree would leave dangling.
        const auto nodeOf = [tree](qint32 patient) -> QTreeWidgetItem * {
            for (int i = 0; i < tree->root()->childCount(); ++i)
                if (PatientTree::patientId(tree->root()->child(i)) == patient)
                    return tree->root()->child(i);
            return nullptr;
        };
        QVERIFY(nodeOf(ravi) && nodeOf(asha));
        // Made current and then opened with Return, as from the keyboard. The tree's current item
        // matters here: it is checked at the end against the patient shown.
        tree->setCurrentItem(nodeOf(ravi));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(w->pathology->patientId(), ravi);
        QVERIFY(w->pathology->grdFields->resultModel()->editValue(1, QStringLiteral("13.5")));
        w->pathology->grdFields->setFocus();
        const QString column = QStringLiteral("DOCDET_tFieldValue");
        // With its column renamed, the save meets a real database error. This comes after Ravi has
        // been loaded and the value typed, so it is the save that fails and not the loading.
        if (saveFails)
            f.exec(QStringLiteral("ALTER TABLE DOCDET RENAME COLUMN %1 TO Value_Gone").arg(column));
        f.messages.answers << QMessageBox::StandardButton(answer);

        bool closeAccepted = false;
        if (way == u"Escape") {
            QTest::keyClick(w->pathology->grdFields, Qt::Key_Escape);
        } else if (way == u"title bar") {
            frame->close();
        } else if (way == u"Exit") {
            // The main window's Exit asks each screen with a close event before it closes any.
            QCloseEvent ask;
            // A close event sent by hand only asks and hides nothing; close() would do both. The
            // event starts out accepted, so a window that wants to stay has to ignore it.
            QCoreApplication::sendEvent(w, &ask);
            closeAccepted = ask.isAccepted();
            if (closeAccepted)
                w->hide();
        } else if (way == u"another patient") {
            // Making Asha current moves the selection before the question is answered. If the
            // clerk stays with Ravi, it has to be moved back.
            tree->setCurrentItem(nodeOf(asha));
            QTest::keyClick(tree, Qt::Key_Return);
        } else if (way == u"tab change") {
            w->QuickPatientTab->setCurrentIndex(frmQuickPatient::RegistrationTab);
        } else {
            w->pathology->LaVolpeButton2->click();
        }
        // Carries out the deletion that a close has posted, so that the checks below see the
        // window as gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The column gets its name back before the stored value is read below.
        if (saveFails)
            f.exec(QStringLiteral("ALTER TABLE DOCDET RENAME COLUMN Value_Gone TO %1").arg(column));

        const QStringList texts = f.messages.texts();
        QVERIFY2(!texts.isEmpty() &&
                     texts.first() ==
                         QLatin1String("The result values are not saved. Do you want to save them ?"),
                 qPrintable(texts.join(u'|')));
        QCOMPARE(texts.size(), saveFails ? 2 : 1); // a failed save says why
        QCOMPARE(f.value(hb, 1), stored);
        // The four ways that end with the window closed. The other two, another patient and the
        // tab change, leave it open when they go on.
        const bool closing = way == u"Escape" || way == u"title bar" || way == u"Exit" || way == u"Cancel";
        if (!goesOn) {
            // Stayed: the window, the patient chosen in the tree and the typed value.
            QVERIFY(window && window->isVisible());
            // Only the Exit branch sets this; for the other ways it has been false from the start.
            QVERIFY(!closeAccepted);
            QCOMPARE(w->QuickPatientTab->currentIndex(), int(frmQuickPatient::ResultEntryPage));
            QCOMPARE(w->pathology->patientId(), ravi);
            // Even after Asha was made current the tree is back on Ravi, so the selection and the
            // grid show the same patient.
            QCOMPARE(PatientTree::patientId(tree->currentItem()), ravi);
            QCOMPARE(w->pathology->grdFields->resultModel()->valueText(1), QStringLiteral("13.5"));
        } else if (closing) {
            // Closed can mean deleted, which empties the pointer, or merely hidden, as the Exit
            // branch leaves it.
            QVERIFY(!window || !window->isVisible());
        } else if (way == u"another patient") {
            QCOMPARE(w->pathology->patientId(), asha);
            // Asha's field is empty: the 13.5 typed for Ravi has not been carried over to her
            // grid.
            QCOMPARE(w->pathology->grdFields->resultModel()->valueText(1), QString());
        } else {
            QCOMPARE(w->QuickPatientTab->currentIndex(), int(frmQuickPatient::RegistrationTab));
        }
        if (window)
            delete window.data();
    }

    // The title bar and Escape close the window; with a registration begun they ask first, as the
    // registration screen does.
    void closingWithABegunRegistrationAsks_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("entered"); // "", "name" or "test"
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::newRow("untouched, title bar") << false << "" << 0 << false;
        QTest::newRow("untouched, Escape") << true << "" << 0 << false;
        // The question is whether to close without saving, so No keeps the window open. At the
        // patient list button the question is whether to save, and there No closes it.
        QTest::newRow("a name, title bar, No") << false << "name" << int(QMessageBox::No) << true;
        QTest::newRow("a name, Escape, No") << true << "name" << int(QMessageBox::No) << true;
        // A ticked test is enough for a registration to count as begun, even with the name box
        // empty.
        QTest::newRow("a test, Escape, No") << true << "test" << int(QMessageBox::No) << true;
        QTest::newRow("a name, Escape, Yes") << true << "name" << int(QMessageBox::Yes) << false;
    }
    void closingWithABegunRegistrationAsks()
    {
        QFETCH(bool, escape);
        QFETCH(QString, entered);
        QFETCH(int, answer);
        QFETCH(bool, open);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        QPointer<frmQuickPatient> w = newWindow();
        if (entered == QLatin1String("name"))
            w->panel->txtPatientName->setText(QStringLiteral("Asha"));
        else if (entered == QLatin1String("test"))
            tick(w->panel, f.haemoglobin);
        if (answer)
            f.messages.answers << QMessageBox::StandardButton(answer);
        // Escape is sent to the age box, so it has to work from within a field; close() takes the
        // path of the title bar's button.
        if (escape)
            QTest::keyClick(w->panel->txtAge, Qt::Key_Escape);
        else
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.messages.texts(),
                 answer ? QStringList{QStringLiteral(
                              "The patient details are not saved. Do you want to close without saving ?")}
                        : QStringList{});
        // The pointer is tested first, because a closed window has been deleted by now.
        QCOMPARE(bool(w) && w->isVisible(), open);
        // Staying keeps the entry as it was: "Asha" in the rows that typed a name, an empty box in
        // the row that only ticked a test.
        if (open)
            QCOMPARE(w->panel->txtPatientName->text(),
                     entered == QLatin1String("name") ? QStringLiteral("Asha") : QString());
        // Neither answer saves: Yes throws the entry away and No leaves it in the window.
        QCOMPARE(patients(f), 0);
        if (w)
            delete w.data();
    }

    // The result pages and the doctor shortcut follow the rights the menu follows: a clerk with the
    // patients' screen alone sees the results and the reports and changes neither, nor adds doctors.
    void resultPagesFollowTheRights_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("results");   // the pathology grid takes values and saves them
        QTest::addColumn<bool>("radiology"); // Edit, Print and Print Preview of the radiology page
        QTest::addColumn<bool>("doctors");   // F5 in "Ref By" opens the doctor screen
        // This local name hides the counting helper patients() within this function. It is the
        // right held by every clerk in the rows below.
        const QString patients = QStringLiteral("mnuMasterPatients");
        QTest::newRow("patients only") << false << QStringList{patients} << false << false << false;
        // The right to all test entries opens the pathology results but not the radiology reports;
        // each of the next two rights opens both.
        QTest::newRow("patients and all test entries")
            << false << QStringList{patients, QStringLiteral("mnuAllTestEntries")} << true << false << false;
        QTest::newRow("patients and test wise entry")
            << false << QStringList{patients, QStringLiteral("mnuTransactionsTest")} << true << true << false;
        QTest::newRow("patients and patient wise entry")
            << false << QStringList{patients, QStringLiteral("mnuPatient")} << true << true << false;
        QTest::newRow("patients and doctors")
            << false << QStringList{patients, QStringLiteral("mnuMasterDoctors")} << false << false << true;
        // The administrator gets no rights in the table: the admin flag alone has to open all
        // three.
        QTest::newRow("administrator") << true << QStringList{} << true << true << true;
    }
    void resultPagesFollowTheRights()
    {
        QFETCH(bool, admin);
        QFETCH(QStringList, rights);
        QFETCH(bool, results);
        QFETCH(bool, radiology);
        QFETCH(bool, doctors);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 ravi = f.addPatient(QStringLiteral("Ravi"));
        const qint32 hb = f.addDocument(ravi, f.haemoglobin, f.today());
        const qint32 xray = f.addDocument(ravi, f.chestXray, f.today());
        f.setValue(hb, 1, QStringLiteral("135"));
        // User 7 is added in every row and gets the rights listed there. The administrator's row
        // logs in as user 1 and leaves this one unused.
        f.exec(QStringLiteral(
            "INSERT INTO USERS (userid, UserName, password, admin) VALUES (7, 'clerk', 'x', 0)"));
        for (const QString &r : rights)
            f.exec(QStringLiteral("INSERT INTO USERRIGHTS (Userid, MenuName) VALUES (7, ?)"), {r});
        // Keeps a copy of the login state and puts it back when the test ends, also when a failed
        // check returns early; otherwise the following tests would run with this clerk's rights.
        // It must be made before the state is changed below.
        struct Login
        {
            LoginState kept = loginState();
            ~Login() { loginState() = kept; }
        } login;
        loginState().gIsAdmin = admin;
        loginState().gUserId = admin ? 1 : 7;
        // The page is registered before the window is made and withdrawn right after. The window
        // keeps the page it was given, and the windows of later tests are not affected.
        QuickRadiologyPage::registerOnQuickWindow();
        QPointer<frmQuickPatient> w = newWindow();
        frmQuickPatient::registerRadiologyPage(nullptr);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));

        // F5 in the first doctor box, and its hint.
        QCOMPARE(w->panel->Label4->isVisible(), doctors);
        // The driver must know of the doctor screen before F5 is pressed, as it is the one to
        // close it. Without the right nothing is expected, and the list of shown windows must stay
        // empty.
        if (doctors)
            f.windows.expect(QStringLiteral("frmDoctor"), WindowDriver::closeWith(0));
        w->panel->txtDoctorName->setFocus();
        QTest::keyClick(w->panel->txtDoctorName, Qt::Key_F5);
        QCOMPARE(f.windows.shown, doctors ? QStringList{QStringLiteral("frmDoctor")} : QStringList{});

        // 55 typed over the stored 135 and saved.
        w->QuickPatientTab->setCurrentIndex(frmQuickPatient::ResultEntryPage);
        QuickPathologyPage *page = w->pathology;
        for (QPushButton *b :
             {page->LVButtonSave, page->cmdSaveNext, page->LVButtonSave_Print, page->LVButtonSave_Preview})
            QVERIFY2(b->isEnabled() == results, qPrintable(b->objectName()));
        QTreeWidgetItem *node = page->tvwDocument->root()->child(0);
        QVERIFY(node);
        page->tvwDocument_NodeClick(node);
        page->grdFields->setFocus();
        page->grdFields->setActiveCell(1, QuickPathologyPage::ValueColumn);
        QTest::keyClick(page->grdFields, Qt::Key_F11); // clears the cell where values may be entered
        QTest::keyClick(page->grdFields, Qt::Key_5);
        // With the right, the 5 has opened an editor holding "5"; another 5 and Return make it 55.
        // Without it no editor opens, the focus stays on the grid, and this block is skipped.
        if (QWidget *editor = QApplication::focusWidget(); editor && editor != page->grdFields) {
            QTest::keyClicks(editor, QStringLiteral("5"));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCOMPARE(page->hasUnsavedValues(), results);
        // A click on a disabled button does nothing, so without the right the stored 135 remains;
        // with it the 55 is written.
        page->LVButtonSave->click();
        QCOMPARE(f.value(hb, 1), results ? QStringLiteral("55") : QStringLiteral("135"));

        // The radiology page's report commands, and a double-click on its document.
        auto *radiologyPage = qobject_cast<QuickRadiologyPage *>(w->radiologyPage());
        QVERIFY(radiologyPage);
        for (QPushButton *b : {radiologyPage->cmdEdit, radiologyPage->cmdPrint, radiologyPage->cmdReport})
            QVERIFY2(b->isEnabled() == radiology, qPrintable(b->objectName()));
        if (!radiology) {
            radiologyPage->FillGridWithDocument(ravi);
            // Ravi has two documents, but the list takes only the X-ray and leaves the haemoglobin
            // out.
            QCOMPARE(radiologyPage->grdTestList2->rowCount(), 1);
            QCOMPARE(radiologyPage->grdTestList2->item(0, 0)->text().toInt(), xray);
            radiologyPage->grdTestList2->setCurrentCell(0, QuickRadiologyPage::TestName - 1);
            // Calls the handler past the disabled button, because a report can be opened by other
            // means than the button. The handler itself has to refuse.
            radiologyPage->cmdEdit_Click();
            radiologyPage->deleteReportFiles();
            QCOMPARE(radiologyPage->strPrintFormat, QString()); // no report was begun
        }
        // Whatever the rights forbid is refused without a message box.
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
        QVERIFY(f.windows.verifyNoneUnexpected());
        delete w.data();
    }

    // The radiology page arrives through the factory or the setter, in place of the placeholder.
    void radiologyPageHook()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        // The registration belongs to the class and not to one window, so it has to stand before
        // the window is made and is withdrawn again below, or it would reach the windows made
        // afterwards.
        frmQuickPatient::registerRadiologyPage([](frmQuickPatient *) -> QWidget * {
            auto *page = new QLabel(QStringLiteral("made"));
            page->setObjectName(QStringLiteral("FrameRadiology"));
            return page;
        });
        frmQuickPatient *w = newWindow();
        frmQuickPatient::registerRadiologyPage(nullptr);
        // The made page must be the very widget shown on the second sub-tab, and it must keep the
        // caption "Radiology" although the factory sets none.
        QCOMPARE(w->ResultEntryTab->widget(1), w->radiologyPage());
        QCOMPARE(qobject_cast<QLabel *>(w->radiologyPage())->text(), QStringLiteral("made"));
        QCOMPARE(w->ResultEntryTab->tabText(1), QStringLiteral("Radiology"));
        auto *other = new QLabel(QStringLiteral("set"));
        w->setRadiologyPage(other);
        QCOMPARE(w->ResultEntryTab->widget(1), other);
        // The setter replaces the page in its place: still two sub-tabs, where adding the new page
        // would have made three.
        QCOMPARE(w->ResultEntryTab->count(), 2);
    }
};

ORVANE_TEST(QuickWindowTest)

#include "tst_quick_window.moc"

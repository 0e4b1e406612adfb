// The patient list driven through the seams: the period and the quick search, the rights, the commands
// on a selected patient, deleting with its questions, and the screens it opens.
#include "ScreenFixture.h"
#include "quick_registration/ui/QuickRegistrationScreens.h"
#include "quick_registration/ui/frmQuickPatient.h"
#include "registration/ui/RegistrationScreens.h"
#include "registration/ui/frmPatient.h"
#include "registration/ui/frmPatientLIst.h"

#include "core/LoginState.h"
#include "core/ui/Seams.h"
#include "registration/RegistrationStore.h"
#include "support/TestRunner.h"

#include "registration/ui/PatientListModel.h"
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace orvane::test {

namespace {

// Runs the patient list window against a new ScreenFixture in each test and compares what the
// grid, the message recorder and the database then hold. The fixture is made before the list, so
// the list reads that installation's rows and is gone before it. Patients come either from
// addPatients, as bare rows, or from a saved registration screen where documents are needed.
// Answers and window handlers are queued before the click that needs them, and the recorded
// messages and windows are checked after it.
QString cell(const frmPatientLIst *list, int row, int column)
{
    return list->patientRows->index(row, column).data().toString();
}

// Names and lab numbers of the grid, in order.
QStringList shown(const frmPatientLIst *list)
{
    // Column 1 is the name and column 2 the lab number, so a row reads as "Asha Rao/12". The id in
    // column 0 is left out.
    QStringList rows;
    for (int r = 0; r < list->patientRows->rowCount(); ++r)
        rows << cell(list, r, 1) + QLatin1Char('/') + cell(list, r, 2);
    return rows;
}

// The lab numbers 1, 12, 120 and 13 begin alike, so a search by beginning would show up as extra
// rows. The names bring two spellings of Asha and an apostrophe.
void addPatients(ScreenFixture &f)
{
    const QString patient = QStringLiteral(
        "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, labno) VALUES (?, ?, ?, ?)");
    f.exec(patient, {1, QStringLiteral("Asha Rao"), QStringLiteral("2025-07-01 00:00:00"), 12});
    f.exec(patient, {2, QStringLiteral("Ravi Shah"), QStringLiteral("2025-07-01 00:00:00"), 1});
    f.exec(patient, {3, QStringLiteral("asha kulkarni"), QStringLiteral("2025-07-01 00:00:00"), 120});
    f.exec(patient, {4, QStringLiteral("Maria O'Brien"), QStringLiteral("2025-07-01 00:00:00"), 13});
    // One day before and one day after the period. Lab number 12 appears again here, so a search
    // that ignored the period would find two patients.
    f.exec(patient, {5, QStringLiteral("Yesterday Patient"), QStringLiteral("2025-06-30 00:00:00"), 12});
    f.exec(patient, {6, QStringLiteral("Tomorrow Patient"), QStringLiteral("2025-07-02 00:00:00"), 2});
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs first and fills the table
// of rows for the slot of the same name.
class PatientListTest : public QObject
{
    Q_OBJECT
private slots:
    void listsThePeriodNewestFirst();
    void quickSearchByNameOrLabNumber();
    void refreshListsEveryRowAndKeepsTheText();
    void commandsWithoutARow_data();
    void commandsWithoutARow();
    void editAndDeleteNeedAnAdministrator();
    void printButtonsPreviewTheSelectedPatient_data();
    void printButtonsPreviewTheSelectedPatient();
    void deleteAsksAndRemovesEverything();
    void addAndEditOpenRegistrationScreens();
    void oneListAtATime();
    void keyboard();
};

void PatientListTest::listsThePeriodNewestFirst()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    {
        // This list has its own block, so it is destroyed before any patients are added. It covers
        // the window with no rows.
        frmPatientLIst empty;
        QCOMPARE(empty.patientRows->rowCount(), 0);
        QCOMPARE(empty.windowTitle(), QStringLiteral("Patient"));
        QVERIFY(empty.grdPatientList->isColumnHidden(0));
    }
    addPatients(f);
    frmPatientLIst list;
    // Ids 4, 3, 2, 1: the four patients share one date, so the higher id counts as newer. Ids 5
    // and 6 stay out because of their dates.
    QCOMPARE(shown(&list),
             (QStringList{QStringLiteral("Maria O'Brien/13"), QStringLiteral("asha kulkarni/120"),
                          QStringLiteral("Ravi Shah/1"), QStringLiteral("Asha Rao/12")}));
    // The hidden id column is still in the model and can be read like the others.
    QCOMPARE(cell(&list, 0, 0), QStringLiteral("4"));
    QCOMPARE(cell(&list, 0, 3), QStringLiteral("01-Jul-2025"));
    QVERIFY(list.grdPatientList->isColumnHidden(0));
    // Odd rows on the tooltip colour, even rows white, black text.
    const auto colour = [&](int row, int role) {
        return list.patientRows->index(row, 1).data(role).value<QColor>();
    };
    // The note above counts rows from 1 and the index counts from 0, so its odd rows are the
    // indexes 0 and 2.
    QCOMPARE(colour(0, Qt::BackgroundRole), list.palette().color(QPalette::ToolTipBase));
    QCOMPARE(colour(1, Qt::BackgroundRole), QColor(Qt::white));
    QCOMPARE(colour(2, Qt::BackgroundRole), list.palette().color(QPalette::ToolTipBase));
    QCOMPARE(colour(1, Qt::ForegroundRole), QColor(Qt::black));
    // Nothing was clicked, so the top row is selected as soon as the list is built.
    QCOMPARE(list.selectedPatientId(), 4);
}

void PatientListTest::quickSearchByNameOrLabNumber()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    addPatients(f);
    frmPatientLIst list;
    // The beginning of the name, whatever the letter case; not a text inside it.
    QTest::keyClicks(list.txtQs, QStringLiteral("AS"));
    QCOMPARE(shown(&list), (QStringList{QStringLiteral("asha kulkarni/120"), QStringLiteral("Asha Rao/12")}));
    // "Rao" stands in Asha Rao but does not begin the name, so nothing is found.
    list.txtQs->setText(QStringLiteral("rao"));
    QVERIFY(shown(&list).isEmpty());
    // The apostrophe has to count as text. If it ended a string in the statement, the search would
    // fail instead of finding the one name.
    list.txtQs->setText(QStringLiteral("Maria O'"));
    QCOMPARE(shown(&list), QStringList{QStringLiteral("Maria O'Brien/13")});
    // As a wildcard this would match all four names; as plain text no name begins with it.
    list.txtQs->setText(QStringLiteral("%"));
    QVERIFY(shown(&list).isEmpty());
    QVERIFY(f.messages.shown.isEmpty());
    // A click on "Lab No" changes nothing until the box changes; then the number itself.
    list.txtQs->setText(QStringLiteral("1"));
    // The header's signal is sent directly, without a mouse. No name begins with 1, so the list
    // was empty, and it stays empty although Ravi Shah has lab number 1: only a change of the text
    // runs the search.
    list.grdPatientList->horizontalHeader()->sectionClicked(2);
    QCOMPARE(list.strSearchField, QStringLiteral("LabNo"));
    QVERIFY(shown(&list).isEmpty());
    QStringList typed;
    // The box still holds the 1, and typing would add to it.
    list.txtQs->clear();
    for (const QChar c : QStringLiteral("120")) {
        QTest::keyClick(list.txtQs, c.toLatin1());
        typed << shown(&list).join(u',');
    }
    // Each step matches the whole number: 1 gives only Ravi Shah, 12 only today's Asha Rao and 120
    // only asha kulkarni.
    QCOMPARE(typed, (QStringList{QStringLiteral("Ravi Shah/1"), QStringLiteral("Asha Rao/12"),
                                 QStringLiteral("asha kulkarni/120")}));
    // Back to names by a click on "Patient Name"; blanks around the text do not count.
    list.grdPatientList->horizontalHeader()->sectionClicked(1);
    list.txtQs->setText(QStringLiteral("  ravi "));
    QCOMPARE(shown(&list), QStringList{QStringLiteral("Ravi Shah/1")});
}

// Refresh drops the filter but not the text. The list goes from the one row with lab number 13 to
// all four while the box still shows 13, and the search field goes back to the name.
void PatientListTest::refreshListsEveryRowAndKeepsTheText()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    addPatients(f);
    frmPatientLIst list;
    list.grdPatientList->horizontalHeader()->sectionClicked(2);
    list.txtQs->setText(QStringLiteral("13"));
    QCOMPARE(shown(&list).size(), 1);
    list.cmdRefresh->click();
    QCOMPARE(shown(&list).size(), 4);
    QCOMPARE(list.txtQs->text(), QStringLiteral("13"));
    QCOMPARE(list.strSearchField, QStringLiteral("Patient"));
}

// The values are object names, which findChild matches letter for letter, including the capital C
// of CmdEnvlopPrint.
void PatientListTest::commandsWithoutARow_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Edit") << "cmdEdit";
    QTest::newRow("Delete") << "cmdDelete";
    QTest::newRow("Bill Print") << "cmdPrint";
    QTest::newRow("Envelope") << "CmdEnvlopPrint";
    QTest::newRow("Barcode Print") << "cmdBarcode";
}

void PatientListTest::commandsWithoutARow()
{
    QFETCH(QString, button);
    // No patients are added, so no row can be selected. The login is an administrator's, which
    // matters because click() does nothing on a disabled button and Edit and Delete would then
    // show no message.
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientLIst list;
    list.findChild<QPushButton *>(button)->click();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("No Record Selected")});
    QCOMPARE(f.messages.shown.first().icon, MessageIcon::Information);
    QCOMPARE(f.messages.shown.first().title, QStringLiteral("Orvane"));
    QVERIFY(f.windows.shown.isEmpty());
}

void PatientListTest::editAndDeleteNeedAnAdministrator()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    addPatients(f);
    // Set before the list is built, since the state of its buttons is checked straight after.
    loginState().gIsAdmin = false;
    frmPatientLIst list;
    QVERIFY(!list.cmdEdit->isEnabled());
    QVERIFY(!list.cmdDelete->isEnabled());
    QVERIFY(list.cmdAdd->isEnabled());
    // A double-click does not pass through the disabled Edit button, so the right has to be
    // checked on this path too.
    emit list.grdPatientList->doubleClicked(list.patientRows->index(0, 1));
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral(" You are not Allowed to Change the Patient Entry")});
    QCOMPARE(f.messages.shown.first().icon, MessageIcon::Critical);
    QVERIFY(!list.lastOpened());
    // An administrator's double-click edits.
    loginState().gIsAdmin = true;
    // A second list, built after the right is given back; the first was built without it.
    frmPatientLIst admin;
    emit admin.grdPatientList->doubleClicked(admin.patientRows->index(0, 1));
    QVERIFY(admin.lastOpened());
    QCOMPARE(admin.lastOpened()->panel->txtPatientName->text(), QStringLiteral("Maria O'Brien"));
    delete admin.lastOpened();
}

void PatientListTest::printButtonsPreviewTheSelectedPatient_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("report");
    QTest::newRow("Bill Print") << "cmdPrint"
                                << "rptInvoice.rpt";
    QTest::newRow("Envelope") << "CmdEnvlopPrint"
                              << "rptEnvelopPatient.rpt";
    QTest::newRow("Barcode Print") << "cmdBarcode"
                                   << "rptlabel.rpt";
}

void PatientListTest::printButtonsPreviewTheSelectedPatient()
{
    QFETCH(QString, button);
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The report needs a registration with a test and a doctor, so one is saved through the screen
    // instead of inserting a bare patient row.
    frmPatient *s = f.newRegistration();
    f.fillRequired(s);
    s->cmdSaveNew->click();
    // cmdSaveNew leaves the screen open, so the pointer is still valid here. cmdSave, in the test
    // of Add and Edit, closes the screen.
    delete s;
    // Built after the save, so the new patient is its only row and already selected.
    frmPatientLIst list;
    // Previewed in the report window, never printed from here.
    f.windows.expect(QStringLiteral("frmViewer"), WindowDriver::closeWith(0));
    list.findChild<QPushButton *>(button)->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    // The recorder covers the fixture's whole life, so the doctor picker from fillRequired comes
    // before the viewer.
    QCOMPARE(f.windows.shown, (QStringList{QStringLiteral("frmValpick"), QStringLiteral("frmViewer")}));
}

void PatientListTest::deleteAsksAndRemovesEverything()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatient *s = f.newRegistration();
    f.fillRequired(s, QStringLiteral("With Tests"));
    // The profile comes on top of the glucose test, so that the patient gets more than one
    // document.
    f.tick(s, f.lipid);
    s->cmdSaveNew->click();
    // Read straight after the save, while it still holds the id of this patient.
    const qint32 withTests = gLastPatientId;
    delete s;
    f.exec(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, labno) VALUES (50, "
                          "'Without Tests', '2025-07-01 00:00:00', 40)"));
    const QStringList documents = f.rows(QStringLiteral("SELECT DOCHDR_lDocumentId FROM DOCHDR WHERE "
                                                        "DOCHDR_lPatientId = ?"),
                                         {withTests});
    QVERIFY(documents.size() >= 2);
    // A Word report of a document, removed after the rows.
    const QString reports = QDir(loginState().gReportLocation).filePath(QStringLiteral("WORD REPORTS"));
    QDir().mkpath(reports);
    // The file name is the document id padded to eight digits: document 7 would be 00000007.docx.
    const QString report = QDir(reports).filePath(
        QStringLiteral("%1.docx").arg(documents.first().toInt(), 8, 10, QLatin1Char('0')));
    QFile file(report);
    // Opening for writing creates the file. It stays empty, as only its existence is checked.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    frmPatientLIst list;
    // Id 50 is the higher one, so the patient without documents is on top and is the row that the
    // first Delete takes.
    QCOMPARE(shown(&list), (QStringList{QStringLiteral("Without Tests/40"), QStringLiteral("With Tests/1")}));
    // A patient without documents: one question.
    f.messages.answers = {QMessageBox::Yes};
    list.cmdDelete->click();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Do you want to delete this record ?")});
    QCOMPARE(f.messages.shown.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(f.messages.shown.first().icon, MessageIcon::Question);
    // The list has read its rows again without a refresh. The next click works on the remaining
    // patient with no new selection made here.
    QCOMPARE(shown(&list), QStringList{QStringLiteral("With Tests/1")});
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT WHERE PATIENT_id = 50")).toInt(), 0);

    // With documents: No to the second question leaves everything.
    f.messages.clear();
    // The answers are used in the order of the questions, so the No goes to the one about the
    // tests.
    f.messages.answers = {QMessageBox::Yes, QMessageBox::No};
    list.cmdDelete->click();
    QCOMPARE(f.messages.shown.size(), 2);
    QCOMPARE(f.messages.shown.at(1).text, QStringLiteral("The action may delete all tests entered for this "
                                                         "patient\nDo you want to proceed further ? "));
    QCOMPARE(f.messages.shown.at(1).title, QStringLiteral("Orvane"));
    QCOMPARE(shown(&list).size(), 1);
    // The same document ids as before the click: stopping at the second question has not removed a
    // part of them.
    QCOMPARE(f.rows(QStringLiteral("SELECT DOCHDR_lDocumentId FROM DOCHDR WHERE DOCHDR_lPatientId = ?"),
                    {withTests}),
             documents);
    QVERIFY(QFile::exists(report));

    // Yes to both: the patient, its documents, results, payments and the report file are gone.
    f.messages.clear();
    f.messages.answers = {QMessageBox::Yes, QMessageBox::Yes};
    list.cmdDelete->click();
    QCOMPARE(f.messages.shown.size(), 2);
    QVERIFY(shown(&list).isEmpty());
    // Both patients are gone by now, so the whole tables must be empty and no patient id is
    // needed. A table name cannot be bound as a value, so it is put into the text.
    for (const char *table : {"PATIENT", "DOCHDR", "DOCDET", "AMOUNTPAID"})
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
    QVERIFY(!QFile::exists(report));
    // An empty list has nothing to delete.
    f.messages.clear();
    list.cmdDelete->click();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("No Record Selected")});
}

void PatientListTest::addAndEditOpenRegistrationScreens()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    addPatients(f);
    frmPatientLIst list;
    list.cmdAdd->click();
    QPointer<frmPatient> added = list.lastOpened();
    QVERIFY(added && added->isVisible());
    QCOMPARE(added->AddEditFlag(), EditMode::Add);
    // One above the day's highest number, 120. The newest patient has 13, and tomorrow's number 2
    // does not count.
    QCOMPARE(added->panel->txtLabno->text(), QStringLiteral("121"));
    QCOMPARE(added->panel->dtpDate->date(), f.today());
    // Each command opens a screen of its own; the list stays usable beside them.
    list.grdPatientList->setCurrentIndex(list.patientRows->index(2, 1));
    list.cmdEdit->click();
    // lastOpened now gives the newer screen. Both are held in a QPointer, which turns null when
    // its screen is deleted.
    QPointer<frmPatient> edited = list.lastOpened();
    QVERIFY(edited && edited != added && edited->isVisible());
    QCOMPARE(edited->AddEditFlag(), EditMode::Edit);
    QCOMPARE(edited->panel->lngPatientId(), 2);
    QCOMPARE(edited->panel->txtPatientName->text(), QStringLiteral("Ravi Shah"));
    // A registration saved there shows in the list.
    added->panel->txtPatientName->clear();
    f.fillRequired(added, QStringLiteral("Added Here"));
    added->cmdSave->click();
    // The closed screen is deleted by a posted event. No event loop runs here, so the event is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!added);
    // No refresh was pressed: the save itself brought the new row into the list, on top as the
    // newest.
    QCOMPARE(shown(&list).first(), QStringLiteral("Added Here/121"));
    delete edited;
    // Quick Add opens a quick registration window in add mode with the next lab number of today,
    // a further one at each press.
    registerScreens(registrationScreens());
    registerScreens(quickRegistrationScreens());
    // Looks for the windows by type among all top-level widgets, since the test has no pointer to
    // them.
    const auto quickWindows = [] {
        QList<frmQuickPatient *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *q = qobject_cast<frmQuickPatient *>(w))
                found << q;
        return found;
    };
    list.cmdQuickAdd->click();
    list.cmdQuickAdd->click();
    QCOMPARE(f.messages.shown.size(), 0);
    const QList<frmQuickPatient *> quick = quickWindows();
    QCOMPARE(quick.size(), 2);
    QCOMPARE(quick.first()->panel->AddEditFlag(), EditMode::Add);
    // Qt promises no order of top-level widgets, so this may be either window. Neither has been
    // saved, so the next number after the saved 121 is 122 for both.
    QCOMPARE(quick.first()->panel->txtLabno->text(), QStringLiteral("122"));
    QCOMPARE(quick.first()->panel->dtpDate->date(), f.today());
    // The fixture's destructor deletes only widgets with the two object names it looks for, so
    // these are deleted here.
    qDeleteAll(quick);
}

// The second open returns null and not the window already there. Deleting the list clears the
// instance, and the first check needs it clear at the start.
void PatientListTest::oneListAtATime()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QVERIFY(!frmPatientLIst::instance());
    QWidget *first = frmPatientLIst::open(nullptr, {});
    QVERIFY(first);
    QCOMPARE(frmPatientLIst::instance(), first);
    QVERIFY(!frmPatientLIst::open(nullptr, {}));
    delete first;
    QVERIFY(!frmPatientLIst::instance());
}

void PatientListTest::keyboard()
{
    ScreenFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    addPatients(f);
    // On the heap because Escape closes the list and the list then deletes itself, which an object
    // on the stack must not do. The QPointer shows at the end that it is gone.
    QPointer<frmPatientLIst> list = new frmPatientLIst;
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->show();
    list->activateWindow();
    // Focus and key presses need an active window, so the test waits for the window system first.
    QVERIFY(QTest::qWaitForWindowActive(list));
    // The grid has the focus when the list opens, on the newest registration.
    QCOMPARE(QApplication::focusWidget(), list->grdPatientList);
    QCOMPARE(list->selectedPatientId(), 4);
    // Ids fall from top to bottom, so one step down goes from patient 4 to patient 3.
    QTest::keyClick(list->grdPatientList, Qt::Key_Down);
    QCOMPARE(list->selectedPatientId(), 3);
    // Tab: the search box, the grid, then the buttons top to bottom.
    list->txtQs->setFocus();
    QStringList chain;
    // There are eleven stops; the twelfth round shows that the last button leads back to the
    // search box. The name is noted before Tab moves on, and Tab in the grid has to leave it, not
    // go to the next cell.
    for (int i = 0; i < 12; ++i) {
        chain << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(chain,
             (QStringList{"txtQs", "grdPatientList", "cmdAdd", "cmdQuickAdd", "cmdEdit", "cmdDelete",
                          "cmdPrint", "CmdEnvlopPrint", "cmdBarcode", "cmdRefresh", "cmdExit", "txtQs"}));
    // Enter presses the focused button; Escape is Exit.
    list->cmdAdd->setFocus();
    QTest::keyClick(list->cmdAdd, Qt::Key_Return);
    QVERIFY(list->lastOpened());
    // The registration screen is removed first, so the Escape below concerns the list alone.
    delete list->lastOpened();
    QTest::keyClick(list->grdPatientList, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!list);
}

// The class is declared in a source file, so the moc output for its Q_OBJECT has to be included at
// the end, after the class.
ORVANE_TEST(PatientListTest)

} // namespace orvane::test

#include "tst_patient_list.moc"

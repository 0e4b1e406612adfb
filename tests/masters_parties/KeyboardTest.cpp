// The edit screens of the masters and of the users from the keyboard: where the focus starts, where
// Tab takes it, and what Enter and Escape press.
#include "PartiesFixture.h"
#include "support/SeamGuard.h"

#include "core/LoginState.h"
#include "core/ui/AccessKeys.h"
#include "core/ui/frmChangePassword.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMainform.h"
#include "core/ui/frmUser.h"
#include "core/ui/frmUserRights.h"
#include "masters/clsTest.h"
#include "masters/ui/frmCollectionCenter.h"
#include "masters/ui/frmCollectionCenterRateList.h"
#include "masters/ui/frmDoctor.h"
#include "masters/ui/frmEmployee.h"
#include "masters/ui/frmFieldHelp.h"
#include "masters/ui/frmFieldType.h"
#include "masters/ui/frmGroupMaster.h"
#include "masters/ui/frmNarration.h"
#include "masters/ui/frmProfileMaster.h"
#include "masters/ui/frmRateList.h"
#include "masters/ui/frmSelectCenter.h"
#include "masters/ui/frmTestMaster.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace orvane::test {

namespace {

// The editors by name, each as the program makes it.
struct Editor
{
    // Held as the common base QWidget, so one test body can drive any of the screens. It stays
    // null for a name makeEditor does not know.
    std::unique_ptr<QWidget> window;
    clsTest test;       // the field editor's test
    QStringList groups; // and its groups
};

// Compares the name with one screen after another and builds the one that matches. An unknown name
// gives an Editor without a window rather than an error, so tabFollowsTheLayoutFromTheFirstBox
// checks the window before it uses it.
std::unique_ptr<Editor> makeEditor(const QString &name)
{
    // The holder is made first and on the heap because frmFieldType is given the addresses of its
    // test and groups. Those addresses stay valid when the unique_ptr is handed back to the test;
    // an Editor returned by value could move them.
    auto e = std::make_unique<Editor>();
    if (name == QLatin1String("frmDoctor"))
        e->window = std::make_unique<frmDoctor>();
    else if (name == QLatin1String("frmEmployee"))
        e->window = std::make_unique<frmEmployee>();
    else if (name == QLatin1String("frmCollectionCenter"))
        e->window = std::make_unique<frmCollectionCenter>();
    else if (name == QLatin1String("frmTestMaster"))
        e->window = std::make_unique<frmTestMaster>();
    else if (name == QLatin1String("frmFieldType"))
        e->window = std::make_unique<frmFieldType>(&e->test, &e->groups);
    else if (name == QLatin1String("frmFieldHelp"))
        e->window = std::make_unique<frmFieldHelp>();
    else if (name == QLatin1String("frmProfileMaster"))
        e->window = std::make_unique<frmProfileMaster>();
    else if (name == QLatin1String("frmGroupMaster"))
        e->window = std::make_unique<frmGroupMaster>();
    else if (name == QLatin1String("frmNarration"))
        e->window = std::make_unique<frmNarration>();
    else if (name == QLatin1String("frmSelectCenter"))
        e->window = std::make_unique<frmSelectCenter>();
    else if (name == QLatin1String("frmCollectionCenterRateList"))
        e->window = std::make_unique<frmCollectionCenterRateList>();
    else if (name == QLatin1String("frmRateList"))
        e->window = std::make_unique<frmRateList>();
    else if (name == QLatin1String("frmUser"))
        e->window = std::make_unique<frmUser>();
    else if (name == QLatin1String("frmChangePassword"))
        e->window = std::make_unique<frmChangePassword>();
    else if (name == QLatin1String("frmUserRights"))
        e->window = std::make_unique<frmUserRights>();
    else if (name == QLatin1String("frmLogin"))
        e->window = std::make_unique<frmLogin>(true); // a login from the main window: Cancel ends nothing
    return e;
}

// The control a focused widget belongs to (the box inside a combo box is the combo box).
QString controlName(QWidget *w)
{
    // Climbs while the parent is a combo box or a spin box. From the line edit inside an editable
    // combo box it goes up one step, then stops, as the combo box's own parent is neither kind. A
    // null widget ends the loop at once.
    while (w && (qobject_cast<QComboBox *>(w->parentWidget()) ||
                 qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

// The controls Tab visits from where the focus is, once round.
QStringList tabWalk()
{
    // The walk knows it has gone round when this same widget has the focus again. Widgets are
    // compared by pointer, not by name, so two controls with equal names would not end it early.
    QWidget *start = QApplication::focusWidget();
    if (!start)
        return {QStringLiteral("<no focus>")};
    QStringList names{controlName(start)};
    QWidget *current = start;
    // The limit ends a walk that circles among later controls without coming back to the start. At
    // 100 presses the list holds at most 101 names, far longer than the chains expected here, so
    // such a circle shows as a failed comparison rather than a hang.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(current, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        // Three things end the walk: the focus is lost, it is back at the start, or the control
        // kept Tab for itself and the focus did not move. The start is therefore listed once, at
        // the front.
        if (!next || next == start || next == current)
            break;
        names << controlName(next);
        current = next;
    }
    return names;
}

// QApplication::focusWidget() gives nothing while no window of the program is active, so the tests
// wait here before they send keys. Returns false when the window has not become active within the
// wait's time limit.
bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Splits a blank-separated list of control names: "cmdOk cmdExit" gives two entries, and doubled
// blanks add no empty one. Lists written over several literals need the blank at the end of each
// piece, because adjacent literals are joined as they stand and two names would become one.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// Each test makes its own PartiesFixture and checks it before making a screen, so no test builds
// on data left by another. Keys go to the widget that has the focus at that moment, so a wrong
// focus shows up as a wrong result. The slots ending in _data supply the rows for the test of the
// same name.
class KeyboardTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tabFollowsTheLayoutFromTheFirstBox_data();
    void tabFollowsTheLayoutFromTheFirstBox();
    void enterPressesTheDefaultAndEscapeCancels_data();
    void enterPressesTheDefaultAndEscapeCancels();
    void commissionsTypedWithTabAndEnterAreSaved();
    void fieldEditorReachesItsOpenTabsByKeys_data();
    void fieldEditorReachesItsOpenTabsByKeys();
    void altKeyNoControlCarriesTypesNothing();
};

void KeyboardTest::initTestCase()
{
    // Set once on the application object, before the first test runs, so it is in force for the
    // screens made later. Without it the screens would be tested under other key handling than the
    // program's.
    installAccessKeyRule(qApp); // as the program has it
}

void KeyboardTest::tabFollowsTheLayoutFromTheFirstBox_data()
{
    QTest::addColumn<QString>("editor");
    // With -1 the test leaves the screen as it opens and looks for no tab control.
    QTest::addColumn<int>("page"); // of the screen's tab control, -1 for none
    QTest::addColumn<QStringList>("chain");
    // The first name is where the focus must be when the screen opens, the rest is the order of
    // Tab. Nothing is typed during the walk, so Tab leaves grdCommission straight away for
    // chkPermanent. With a cell editor open, as in commissionsTypedWithTabAndEnterAreSaved, Tab
    // goes to the next row instead.
    QTest::newRow("doctor")
        << "frmDoctor" << 0
        << words("txtDoctorName txtQualification grdCommission chkPermanent cmdDone cmdCancel");
    // The same screen with its second page in front: the address boxes take the place of
    // grdCommission, while the boxes before and after the tab control stay in the chain. Controls
    // on a page that is not shown are no stops for Tab.
    QTest::newRow("doctor, residential address")
        << "frmDoctor" << 1
        << words(
               "txtDoctorName txtQualification txtAddress1 txtAddress2 txtCity txtState txtRegion txtCountry "
               "txtPincode txtTelNo txtMobileNo txtEmail chkPermanent cmdDone cmdCancel");
    QTest::newRow("employee")
        << "frmEmployee" << 0
        << words("txtEmployeeName txtDob txtDoj cboMaritalStatus cboGender txtQualification txtSalary "
                 "chkSalaryMode cmdDone cmdCancel");
    QTest::newRow("employee, address")
        << "frmEmployee" << 1
        << words("txtEmployeeName txtAddress1 txtAddress2 txtCity txtState txtRegion txtCountry txtPincode "
                 "txtTelNo txtMobileNo txtEmail cmdDone cmdCancel");
    QTest::newRow("collection centre")
        << "frmCollectionCenter" << -1
        << words("txtCenterName txtAddress1 txtAddress2 txtCity txtState txtRegion txtPincode txtCountry "
                 "txtTelNo txtPercentage chkOutLab cmdDone cmdCancel");
    // The grid counts as one stop, and Tab must leave it for cmdAddField. If Tab moved from cell
    // to cell, the focus would stay on the grid and the walk would end there, short of the
    // buttons.
    QTest::newRow("test editor")
        << "frmTestMaster" << -1
        << words("txtTestName txtAlias txtReportHeading cboPrintFormat txtRate txtTestCost txtPercentage "
                 "txtLumsum cboCategory cboTestType txtComments chkActiveInactive grdFields cmdAddField "
                 "cmdEdit cmdDelete cmdUp cmdDown cmdDone cmdCancel");
    QTest::newRow("field editor")
        << "frmFieldType" << -1
        << words("txtFieldName CmdBrowse cboFieldType cboFieldStyle txtDescription txtNormalValues "
                 "cboGroupName txtGroupNo txtMaximum txtMinimum txtDefaultValue txtUnit txtAlias "
                 "chkCompulsory cmdDone cmdCancel");
    // Here the buttons come before the option button and the grid, so the order is not simply
    // "buttons last". The rate list print row below is alike: its check boxes follow cmdExit.
    QTest::newRow("field help") << "frmFieldHelp" << -1
                                << words("txtQs cmdDone cmdRefresh cmdCancel optOrvaneData grdFields");
    QTest::newRow("profile")
        << "frmProfileMaster" << -1
        << words("txtTestName txtRate txtReportHeading txtAlias txtTestCost txtPercentage txtLumsum "
                 "txtComments chkActiveInactive lstTests lstAvailableList cmdDone cmdCancel");
    QTest::newRow("label group") << "frmGroupMaster" << -1
                                 << words("txtTestName TxtPrefix chkActiveInactive lstTests lstAvailableList "
                                          "cmdDone cmdCancel");
    QTest::newRow("narration") << "frmNarration" << -1 << words("txtNarration cmdOk cmdCancel");
    QTest::newRow("copy of a rate list")
        << "frmSelectCenter" << -1 << words("cboCollections cmdOk cmdCancel");
    QTest::newRow("rate list") << "frmCollectionCenterRateList" << -1
                               << words(
                                      "cboCollectionCenter grdTestList cmdSave cmdSaveAs cmdDelete CmdPrint "
                                      "cmdCancel");
    QTest::newRow("rate list print") << "frmRateList" << -1
                                     << words("cboCollectionCenter cmdPrint cmdExit chkPath chkXray chkSono "
                                              "chkHisto ChkProfile");
    QTest::newRow("user") << "frmUser" << -1
                          << words("txtUserName txtPassword txtConfirmPass chkAdmin cmdDone cmdCancel");
    QTest::newRow("password") << "frmChangePassword" << -1
                              << words("txtUserName txtPassword txtChangePassword txtConfirmPassword cmdDone "
                                       "cmdCancel");
    QTest::newRow("rights") << "frmUserRights" << -1
                            << words("txtSearch tvwDocuments grdMenus cmdOk cmdExit");
    QTest::newRow("login") << "frmLogin" << -1
                           << words("cboCompany txtusername txtpassword cmdLogin cmdCancel");
}

void KeyboardTest::tabFollowsTheLayoutFromTheFirstBox()
{
    QFETCH(QString, editor);
    QFETCH(int, page);
    QFETCH(QStringList, chain);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const auto e = makeEditor(editor);
    QVERIFY(e->window);
    // The page is chosen before the window is shown, so the starting focus is tested with that
    // page in front. Rows with a page of 0 or more need a screen that has a tab control, as the
    // result of findChild is used without a check.
    if (page >= 0)
        e->window->findChild<QTabWidget *>()->setCurrentIndex(page);
    QVERIFY(showActive(e->window.get()));
    // The comparison covers order and length, so a missing stop, an extra one or two swapped ones
    // all fail.
    QCOMPARE(tabWalk(), chain);
}

void KeyboardTest::enterPressesTheDefaultAndEscapeCancels_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("enter");  // the button Enter presses in the first box, empty for none
    QTest::addColumn<QString>("escape"); // the button Escape presses
    QTest::newRow("doctor") << "frmDoctor"
                            << "cmdDone"
                            << "cmdCancel";
    QTest::newRow("employee") << "frmEmployee"
                              << "cmdDone"
                              << "cmdCancel";
    QTest::newRow("collection centre") << "frmCollectionCenter"
                                       << "cmdDone"
                                       << "cmdCancel";
    QTest::newRow("test editor") << "frmTestMaster"
                                 << "cmdDone"
                                 << "cmdCancel";
    QTest::newRow("field editor") << "frmFieldType"
                                  << "cmdDone"
                                  << "cmdCancel";
    QTest::newRow("field help") << "frmFieldHelp"
                                << "cmdDone"
                                << "cmdCancel";
    QTest::newRow("profile") << "frmProfileMaster"
                             << "cmdDone"
                             << "cmdCancel";
    QTest::newRow("label group") << "frmGroupMaster"
                                 << "cmdDone"
                                 << "cmdCancel";
    QTest::newRow("copy of a rate list") << "frmSelectCenter"
                                         << "cmdOk"
                                         << "cmdCancel";
    // An empty name is a check of its own: Enter in the first box must click no push button at
    // all, not merely a harmless one.
    QTest::newRow("rate list") << "frmCollectionCenterRateList"
                               << ""
                               << "cmdCancel";
    QTest::newRow("rate list print") << "frmRateList"
                                     << ""
                                     << "cmdExit";
    QTest::newRow("user") << "frmUser"
                          << "cmdDone"
                          << "cmdCancel";
    QTest::newRow("password") << "frmChangePassword"
                              << "cmdDone"
                              << "cmdCancel";
    QTest::newRow("rights") << "frmUserRights"
                            << "cmdOk"
                            << "cmdExit";
    QTest::newRow("login") << "frmLogin"
                           << "cmdLogin"
                           << "cmdCancel";
}

void KeyboardTest::enterPressesTheDefaultAndEscapeCancels()
{
    QFETCH(QString, editor);
    QFETCH(QString, enter);
    QFETCH(QString, escape);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const auto e = makeEditor(editor);
    QVERIFY(showActive(e->window.get()));
    // No box is named in the data: Enter goes to whatever the screen itself gives the focus on
    // opening.
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first);
    QStringList pressed;
    // Listens to the push buttons for both halves of the test, whether a click comes from the
    // mouse, the keyboard or the default button. Check boxes and option buttons are not recorded.
    // The window is the context object, so the connections end with it.
    for (QPushButton *b : e->window->findChildren<QPushButton *>())
        QObject::connect(b, &QPushButton::clicked, e->window.get(),
                         [&pressed, b] { pressed << b->objectName(); });

    QTest::keyClick(first, Qt::Key_Return);
    // Compares the whole list, so one key must give exactly one click. For "doctor", cmdDone alone
    // passes; cmdDone followed by cmdCancel, or cmdDone twice, fails.
    QCOMPARE(pressed, enter.isEmpty() ? QStringList{} : QStringList{enter});

    // What Enter did depends on the screen: its button may have closed the window or left it open.
    // A closed one is shown again, since the Escape half needs a visible, active window.
    if (!e->window->isVisible())
        QVERIFY(showActive(e->window.get()));
    // Without this the button pressed by Enter would still stand in front of the one pressed by
    // Escape.
    pressed.clear();
    // Asked for again, because Enter or the second showing may have moved the focus away from the
    // first box.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_Escape);
    QCOMPARE(pressed, QStringList{escape});
    // Recording the click is not enough: the cancel button must also have taken the window away.
    QVERIFY(!e->window->isVisible());
}

namespace {
// Types into whatever has the keyboard, key by key, as a person does (a grid hands the first key to
// the cell editor it opens).
void typeHere(const QString &text)
{
    // The focus is looked up for every character. In a grid the first key opens a cell editor,
    // which takes the focus, and the remaining keys must go to that editor. The text has to be
    // plain ASCII, as toLatin1 turns a character outside Latin-1 into 0.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
} // namespace

void KeyboardTest::commissionsTypedWithTabAndEnterAreSaved()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmDoctor d;
    // Set before the screen is shown; the name typed below is that of a doctor who is not in the
    // table yet.
    d.AddEditFlag = MasterEdit::AddMode;
    QVERIFY(showActive(&d));
    typeHere(QStringLiteral("Bhave"));
    // Two steps, from the name over txtQualification to the grid, the same order as in the
    // "doctor" row of the Tab test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.grdCommission);
    // Pathology, Tab, X-ray, Tab, sonography, Enter: every percentage lands in its own row; the first
    // Enter takes the cell, the next one Done.
    typeHere(QStringLiteral("12.5"));
    // With the cell editor open, Tab stores 12.5 and goes down a row, from row 0 to row 1, staying
    // in column 1. It must move neither to the next column nor out of the grid, or the 7 would
    // land in the wrong place.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(d.grdCommission->currentColumn(), 1);
    QCOMPARE(d.grdCommission->currentRow(), 1);
    typeHere(QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeHere(QStringLiteral("3.25"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Tried repeatedly, since the text may reach the item only once the event loop has run. Row 2
    // is the third one, after two Tabs from row 0.
    QTRY_COMPARE(d.grdCommission->item(2, 1)->text(), QStringLiteral("3.25"));
    // The Enter that finishes the cell must not press the default button as well; the screen would
    // then be gone here.
    QVERIFY(d.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A refusal by the screen would have left a message, and its text is printed to explain the
    // failure.
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
    QVERIFY(!d.isVisible());
    // The values come back joined by '|' in the order of the SELECT. The grid's rows 0, 1 and 2
    // went to the first three columns, and the fourth, for which nothing was typed, is 0.
    QCOMPARE(f.rows(QStringLiteral("SELECT DOCTOR_Commission, DOCTOR_xCommission, DOCTOR_SCommission, "
                                   "DOCTOR_RCommission FROM DOCTOR WHERE DOCTOR_Name = 'Bhave'")),
             QStringList{QStringLiteral("12.5|7|3.25|0")});
}

void KeyboardTest::fieldEditorReachesItsOpenTabsByKeys_data()
{
    QTest::addColumn<int>("type"); // field type position, which opens its tab
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("tab"); // the tab shown afterwards
    // One press goes from the first tab to tab 2, so tab 1 is passed over for this type. The
    // "values" rows stop at tab 1 with the same keys. In the last row no other tab is open and the
    // key leaves the editor on tab 0.
    QTest::newRow("formula, Ctrl+Tab") << 2 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 2;
    QTest::newRow("formula, Ctrl+PgDn") << 2 << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 2;
    QTest::newRow("values, Ctrl+Tab") << 1 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("values, Ctrl+PgDn") << 1 << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
    QTest::newRow("typed, no other tab open") << 0 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 0;
}

void KeyboardTest::fieldEditorReachesItsOpenTabsByKeys()
{
    QFETCH(int, type);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, tab);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Over a screen of the main window, as the test editor opens it: the frame's own keys must not
    // take the editor's.
    SeamGuard seams;
    // Put in before the main window is made and still in place when it is destroyed: locals go in
    // reverse order, so main goes before seams.
    setEndHandler([](int) {});
    frmMainform main;
    main.show();
    // Made with new and handed to the main window, whose frame holds it from then on. It serves as
    // the parent of the editor below.
    auto *host = new QWidget;
    host->setAttribute(Qt::WA_DeleteOnClose);
    main.showInFrame(host);
    main.showInFrame(new QWidget); // a second screen, that Ctrl+Tab would go on to
    clsTest test;
    QStringList groups;
    // A local object with a parent, so it must go before the parent does. Being declared after
    // main, it is destroyed first and takes itself off host's children; otherwise host would
    // delete an object on the stack. test and groups are declared before it because it keeps their
    // addresses.
    frmFieldType editor(&test, &groups, host);
    editor.Lineno = 2;
    QVERIFY(showActive(&editor));
    // The type is chosen from the keyboard in its list; the keys go on from there.
    editor.cboFieldType->setFocus();
    // The list starts with nothing chosen, so the first Down lands on position 0 and a type takes
    // one press more than its number: type 2 needs three presses, type 0 needs one.
    for (int i = 0; i <= type; ++i)
        QTest::keyClick(editor.cboFieldType, Qt::Key_Down);
    QCOMPARE(editor.cboFieldType->currentIndex(), type);
    // The table holds key and modifiers as plain ints, and they become Qt's types again here. The
    // key goes to the focused widget, not to the editor as such, so it takes the same way as a
    // real one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor.tlbField->currentIndex(), tab);
    if (tab == 2) {
        // The formula's controls take the keyboard: a reference added from its list.
        QWidget *focus = QApplication::focusWidget();
        // Showing the page is not enough: the focus must lie inside it, or the next key would
        // still go to a control outside. The null test comes first, so a lost focus gives a
        // message instead of a crash.
        QVERIFY2(focus && editor.tlbField->widget(2)->isAncestorOf(focus),
                 focus ? qPrintable(focus->objectName()) : "no focus");
    }
}

void KeyboardTest::altKeyNoControlCarriesTypesNothing()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmDoctor d;
    QVERIFY(showActive(&d));
    typeHere(QStringLiteral("Rao"));
    // Alt+O belongs to no control of this screen. If it were let through as a letter, the name
    // would read "Raoo" or similar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(d.txtDoctorName->text(), QStringLiteral("Rao"));
    // A key the screen carries still works: the residential address tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    // Tab 1 is the page that the "doctor, residential address" row walks through. The name is
    // compared once more below, since the key must switch the page without also typing its letter.
    QCOMPARE(d.SSTab1->currentIndex(), 1);
    QCOMPARE(d.txtDoctorName->text(), QStringLiteral("Rao"));
}

ORVANE_TEST(KeyboardTest)

} // namespace orvane::test

#include "KeyboardTest.moc"

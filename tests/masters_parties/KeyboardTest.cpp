// The edit screens of the masters and of the users from the keyboard: where the focus starts, where
// Tab takes it, and what Enter and Escape press.
#include "PartiesFixture.h"

#include "core/ui/frmChangePassword.h"
#include "core/ui/frmLogin.h"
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
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace orvane::test {

namespace {

// The editors by name, each as the program makes it.
struct Editor
{
    std::unique_ptr<QWidget> window;
    clsTest test;       // the field editor's test
    QStringList groups; // and its groups
};

std::unique_ptr<Editor> makeEditor(const QString &name)
{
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
    while (w && (qobject_cast<QComboBox *>(w->parentWidget()) ||
                 qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

// The controls Tab visits from where the focus is, once round.
QStringList tabWalk()
{
    QWidget *start = QApplication::focusWidget();
    if (!start)
        return {QStringLiteral("<no focus>")};
    QStringList names{controlName(start)};
    QWidget *current = start;
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(current, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        if (!next || next == start || next == current)
            break;
        names << controlName(next);
        current = next;
    }
    return names;
}

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT
private slots:
    void tabFollowsTheLayoutFromTheFirstBox_data();
    void tabFollowsTheLayoutFromTheFirstBox();
    void enterPressesTheDefaultAndEscapeCancels_data();
    void enterPressesTheDefaultAndEscapeCancels();
};

void KeyboardTest::tabFollowsTheLayoutFromTheFirstBox_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("page"); // of the screen's tab control, -1 for none
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("doctor")
        << "frmDoctor" << 0
        << words("txtDoctorName txtQualification grdCommission chkPermanent cmdDone cmdCancel");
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
    if (page >= 0)
        e->window->findChild<QTabWidget *>()->setCurrentIndex(page);
    QVERIFY(showActive(e->window.get()));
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
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first);
    QStringList pressed;
    for (QPushButton *b : e->window->findChildren<QPushButton *>())
        QObject::connect(b, &QPushButton::clicked, e->window.get(),
                         [&pressed, b] { pressed << b->objectName(); });

    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(pressed, enter.isEmpty() ? QStringList{} : QStringList{enter});

    if (!e->window->isVisible())
        QVERIFY(showActive(e->window.get()));
    pressed.clear();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_Escape);
    QCOMPARE(pressed, QStringList{escape});
    QVERIFY(!e->window->isVisible());
}

ORVANE_TEST(KeyboardTest)

} // namespace orvane::test

#include "KeyboardTest.moc"

// The main window's frame after a login: its size, its status bar, its icon, screens not built yet.
#include "Fixture.h"
#include "support/TestRunner.h"

#include "core/LoginService.h"
#include "core/LoginState.h"
#include "core/ui/ProgramIcon.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMainform.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using namespace orvane;

namespace {

} // namespace

// The tests log in to the first company of a fresh installation through test::logInFirstCompany()
// and examine the frmMainform it returns; the icon test needs no login. The WindowDriver has to
// exist before that call, because the splash is a modal window that something must close.
// cleanup() closes the main window after each test, so the next login starts without one.
class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void opensOverTheWholeScreen();
    void lockPanelsStayEmptyWhereTheKeyboardCannotBeRead();
    void screenNotBuiltIsNamedByItsCaption_data();
    void screenNotBuiltIsNamedByItsCaption();
    void programsHaveTheirOwnIcon();
};

void MainWindowTest::cleanup()
{
    test::closeMainForm();
}

void MainWindowTest::opensOverTheWholeScreen()
{
    test::Installation inst;
    // Declared after the installation and before the login, and alive to the end of the test, so
    // later modal windows would be answered with 0 too.
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    frmMainform *form = test::logInFirstCompany();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->isMaximized());
    QCOMPARE(form->frameGeometry().width(), form->screen()->availableGeometry().width());

    // On a screen 1366 pixels wide every toolbar button shows, none behind the overflow.
    form->showNormal();
    form->setGeometry(0, 0, 1366, 740);
    // A window system may apply a new size with a delay, so the width is polled until it arrives.
    // Measuring the buttons sooner could still use the maximized layout.
    QTRY_COMPARE(form->width(), 1366);
    for (QAction *button : form->tlbMain->actions()) {
        if (button->isSeparator())
            continue;
        QWidget *shown = form->tlbMain->widgetForAction(button);
        QVERIFY2(shown && shown->isVisible(), qPrintable(button->toolTip()));
        // right() is the last pixel inside the button, x + width - 1. In a bar 1366 pixels wide
        // the largest value allowed is therefore 1365.
        QVERIFY2(shown->geometry().right() < form->tlbMain->width(), qPrintable(button->toolTip()));
    }
}

void MainWindowTest::lockPanelsStayEmptyWhereTheKeyboardCannotBeRead()
{
    test::Installation inst;
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    frmMainform *form = test::logInFirstCompany();
    QVERIFY(form);
    // Offscreen there is no keyboard state to read: no panel pretends the locks are on.
    QTest::keyClick(form, Qt::Key_NumLock);
    QCoreApplication::processEvents();
    for (const char *name : {"StatusBar1_Panel3", "StatusBar1_Panel4"}) {
        auto *panel = form->StatusBar1->findChild<QLabel *>(QLatin1String(name));
        QVERIFY(panel);
        // The panels must exist and be empty: an unknown state is shown as no text.
        QCOMPARE(panel->text(), QString());
    }
    QVERIFY(form->StatusBar1->findChild<QLabel *>(QStringLiteral("StatusBar1_Panel1"))
                ->text()
                .startsWith(QStringLiteral("Licensed To :- ")));
}

// An item is either the name of a menu entry or "tlbMain_" followed by a button number. The
// messages carry the caption without its access key mark, and the toolbar row expects the same
// text as the menu entry for patients.
void MainWindowTest::screenNotBuiltIsNamedByItsCaption_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("modeless") << "mnuMasterPatients"
                              << "\"Patients\" is not available yet in this version.";
    QTest::newRow("modal") << "mnuResultMaster"
                           << "\"Results Master\" is not available yet in this version.";
    QTest::newRow("from the toolbar") << "tlbMain_3"
                                      << "\"Patients\" is not available yet in this version.";
    QTest::newRow("access key mark taken away") << "mnubilldetails"
                                                << "\"Bill Details\" is not available yet in this version.";
}

void MainWindowTest::screenNotBuiltIsNamedByItsCaption()
{
    QFETCH(QString, item);
    QFETCH(QString, message);
    test::Installation inst;
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    frmMainform *form = test::logInFirstCompany();
    QVERIFY(form);
    // Created after the login, so the single expected message can only come from the triggered
    // action.
    test::MessageRecorder messages;
    // The prefix "tlbMain_" is 8 characters long, so mid(8) leaves the number: "tlbMain_3" gives
    // button 3.
    QAction *action = item.startsWith(QLatin1String("tlbMain_")) ? form->toolbarButton(item.mid(8).toInt())
                                                                 : form->menuItem(item);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(messages.texts(), QStringList{message});
}

void MainWindowTest::programsHaveTheirOwnIcon()
{
    const QIcon icon = programIcon();
    QVERIFY(!icon.isNull());
    // Drawn at a fixed size, because the two points compared below are pixel positions in a
    // picture of 32 by 32.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    QVERIFY(!image.isNull());
    // Not one flat colour: the flask stands out from its tile.
    QVERIFY(image.pixelColor(16, 4) != image.pixelColor(16, 24));
}

ORVANE_TEST(MainWindowTest)
#include "tst_mainwindow.moc"

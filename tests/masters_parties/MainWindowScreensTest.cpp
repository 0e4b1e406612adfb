// The list screens inside the main window: their frames, one window per screen, the Window menu, F1.
#include "PartiesFixture.h"

#include "core/ui/Help.h"
#include "core/ui/MasterList.h"
#include "core/ui/frmMainform.h"
#include "masters/ui/MasterScreens.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace orvane::test {

namespace {

// A main window as the login leaves it, with the masters' screens known to its menu.
struct MainWindow
{
    // The screens are registered before the main window is made, and the rights are applied before
    // it is shown. The tests create this after their PartiesFixture, so it is also destroyed
    // before the fixture.
    MainWindow()
    {
        registerScreens(masterScreens());
        form = std::make_unique<frmMainform>();
        form->applyRights();
        form->show();
        form->activateWindow();
    }
    // The form is destroyed here by hand, between the two calls, so that the handler that does
    // nothing is in place while it goes. Left to the member's own destructor, it would go after
    // this body, when the handler has already been cleared.
    ~MainWindow()
    {
        setEndHandler([](int) {});
        form.reset();
        setEndHandler({});
    }
    QMdiArea *area() const { return form->mdiArea(); }
    // The frames that show a screen (a closing frame is hidden first).
    QList<QMdiSubWindow *> frames() const
    {
        // subWindowList gives the frames in the order they were created, so an index keeps its
        // meaning when another screen is activated: 0 is the one opened first among those still
        // shown.
        QList<QMdiSubWindow *> shown;
        for (QMdiSubWindow *frame : area()->subWindowList())
            if (!frame->isHidden())
                shown << frame;
        return shown;
    }
    // The index must be one that frames() has, because a missing frame would be a null pointer
    // used at once. A frame whose content is not a MasterList gives null.
    MasterList *screen(int i) const { return qobject_cast<MasterList *>(frames().value(i)->widget()); }
    // Triggers the menu's own action, so the test takes the same path as a click on the item. The
    // slots run before it returns, and the tests can count frames on the next line.
    void choose(const QString &item) const { form->menuItem(item)->trigger(); }

    std::unique_ptr<frmMainform> form;
};

} // namespace

// Each test opens its screens through the menu commands and judges the result by the frames in the
// MDI area. The fixture is made before the main window in every one.
class MainWindowScreensTest : public QObject
{
    Q_OBJECT
private slots:
    void leavingAScreenTakesItsFrame_data();
    void leavingAScreenTakesItsFrame();
    void aScreenChosenAgainComesForward();
    void windowMenuListsTheScreensAndActivatesOne();
    void f1InAScreenOpensItsTopic_data();
    void f1InAScreenOpensItsTopic();
};

void MainWindowScreensTest::leavingAScreenTakesItsFrame_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("how"); // "exit" button, "escape" key, or the frame's own "close"
    QTest::newRow("doctors by Exit") << "mnuMasterDoctors"
                                     << "frmDoctorList"
                                     << "exit";
    QTest::newRow("centres by Exit") << "mnuCollections"
                                     << "frmCollectionCenterList"
                                     << "exit";
    QTest::newRow("tests by Exit") << "mnuMasterTests"
                                   << "frmTestList"
                                   << "exit";
    QTest::newRow("employees by Escape") << "mnuMasterEmployees"
                                         << "frmEmployeeList"
                                         << "escape";
    QTest::newRow("narrations by the frame") << "mnuNarrations"
                                             << "frmNarrations"
                                             << "close";
}

void MainWindowScreensTest::leavingAScreenTakesItsFrame()
{
    QFETCH(QString, item);
    QFETCH(QString, screen);
    QFETCH(QString, how);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MainWindow w;
    w.choose(item);
    // Also proves that one command opens one frame, not two.
    QCOMPARE(w.frames().size(), 1);
    MasterList *list = w.screen(0);
    QVERIFY(list);
    QCOMPARE(list->objectName(), screen);
    if (how == QLatin1String("exit"))
        QTest::mouseClick(list->cmdExit, Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(list->grid(), Qt::Key_Escape);
    else
        w.frames().first()->close();
    // Counts the area's own list, hidden frames included, where frames() would already leave out a
    // closing one. This asks that the frame is really gone, and deletion can wait for the event
    // loop, hence the repeated try.
    QTRY_COMPARE(w.area()->subWindowList().size(), 0);

    // Chosen again, it opens in one new frame.
    w.choose(item);
    QCOMPARE(w.frames().size(), 1);
    QCOMPARE(w.screen(0)->objectName(), screen);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
}

void MainWindowScreensTest::aScreenChosenAgainComesForward()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MainWindow w;
    w.choose(QStringLiteral("mnuMasterDoctors"));
    w.choose(QStringLiteral("mnuCollections"));
    QCOMPARE(w.frames().size(), 2);
    QMdiSubWindow *doctors = w.frames().first();
    // Minimized and behind the other screen, so choosing it again has to do two things: activate
    // the frame and restore it.
    doctors->showMinimized();
    w.choose(QStringLiteral("mnuMasterDoctors"));
    QCOMPARE(w.frames().size(), 2);
    // The same pointer as before, so the old frame came forward; a new one with the same content
    // would fail.
    QCOMPARE(w.area()->activeSubWindow(), doctors);
    QVERIFY(!doctors->isMinimized());
    // The toolbar button is the same command.
    w.form->toolbarButton(6)->trigger();
    QCOMPARE(w.frames().size(), 2);
    QCOMPARE(w.area()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmCollectionCenterList"));
}

void MainWindowScreensTest::windowMenuListsTheScreensAndActivatesOne()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MainWindow w;
    auto *menu = w.form->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->actions().isEmpty());
    w.choose(QStringLiteral("mnuMasterDoctors"));
    w.choose(QStringLiteral("mnuMasterEmployees"));
    const QList<QMdiSubWindow *> frames = w.frames();
    QCOMPARE(frames.size(), 2);
    // Reads the menu afresh at each call, so QTRY_COMPARE sees later changes. A ticked entry gets
    // " *" at its end, which puts text and tick into one comparison.
    const auto captions = [menu] {
        QStringList texts;
        for (const QAction *a : menu->actions())
            texts << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        return texts;
    };
    // Listed as they open, without the menu being opened first; the active one ticked.
    const QStringList both{QStringLiteral("&1 ") + frames[0]->windowTitle(),
                           QStringLiteral("&2 ") + frames[1]->windowTitle() + QStringLiteral(" *")};
    QTRY_COMPARE(captions(), both);
    // With empty titles the comparison above would still pass, as both sides are built from them.
    QVERIFY(!frames[0]->windowTitle().isEmpty());

    menu->actions().first()->trigger();
    QCOMPARE(w.area()->activeSubWindow(), frames[0]);
    // The entry keeps its place and its number when its screen is activated; the tick alone moves.
    QTRY_COMPARE(captions().first(), QStringLiteral("&1 ") + frames[0]->windowTitle() + QStringLiteral(" *"));

    // A screen that leaves leaves the menu too.
    QTest::mouseClick(w.screen(0)->cmdExit, Qt::LeftButton);
    QTRY_COMPARE(menu->actions().size(), 1);
    // Compares the end of the text, so the number in front is left open.
    QVERIFY(menu->actions().first()->text().endsWith(frames[1]->windowTitle()));
}

void MainWindowScreensTest::f1InAScreenOpensItsTopic_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("control"); // where the focus is when F1 comes
    QTest::addColumn<int>("topic");
    QTest::newRow("doctors, search box") << "mnuMasterDoctors"
                                         << "txtQs" << 1012;
    QTest::newRow("employees, grid") << "mnuMasterEmployees"
                                     << "grdEmployeeList" << 1013;
    QTest::newRow("centres, a button") << "mnuCollections"
                                       << "cmdAdd" << 1014;
    QTest::newRow("tests, search box") << "mnuMasterTests"
                                       << "txtQs" << 1016;
}

void MainWindowScreensTest::f1InAScreenOpensItsTopic()
{
    QFETCH(QString, item);
    QFETCH(QString, control);
    QFETCH(int, topic);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QList<int> opened;
    // Takes the place of opening help and notes the topic asked for.
    setHelpHandler([&](const QString &, int t) {
        opened << t;
        return true;
    });
    MainWindow w;
    // setFocus below has its effect on QApplication::focusWidget() only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    w.choose(item);
    auto *target = w.screen(0)->findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_F1);
    // Whatever the shift keys: Shift+F1 is not the main window's About here.
    QTest::keyClick(target, Qt::Key_F1, Qt::ShiftModifier);
    // The handler refers to the local list "opened", so it is taken out before the comparisons,
    // which leave the function when they fail.
    setHelpHandler({});
    // Two entries, one for F1 and one for Shift+F1, both with the screen's own topic. A key that
    // reached nothing would leave the list shorter.
    QCOMPARE(opened, (QList<int>{topic, topic}));
    QVERIFY(f.modalShown.isEmpty());
}

ORVANE_TEST(MainWindowScreensTest)

} // namespace orvane::test

#include "MainWindowScreensTest.moc"

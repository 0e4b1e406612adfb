// Every menu item and toolbar button of the main window, triggered as the administrator: each opens
// its screen (a child window of the frame, or a modal window) or says that it is not built yet.
#include "MainWindowFixture.h"

#include "ProgramScreens.h"
#include "result_entry/ui/ResultDocumentPrinting.h"
#include "support/EndGuard.h"
#include "support/MessageRecorder.h"
#include "support/SeamGuard.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/AccessKeys.h"
#include "core/ui/Help.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMainform.h"
#include "exchange/TallyImportLog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace orvane::test {

namespace {

// The menu item whose command each toolbar button runs, by button index (separators left out).
const QList<QPair<int, const char *>> toolbarCommands = {
    {1, "mnuFileLOgin"},           {3, "mnuMasterPatients"}, {4, "mnuMasterDoctors"},
    {5, "mnuMasterEmployees"},     {6, "mnuCollections"},    {7, "mnuRateList"},
    {8, "mnuMasterTests"},         {9, "mnuXrayList"},       {10, "mnuProfileMaster"},
    {11, "mnuNarrations"},         {12, "mnusmsset"},        {13, "mnuChangeDate"},
    {15, "mnuTransactionsTest"},   {16, "mnuPatient"},       {17, "mnuAllTestEntries"},
    {18, "mnuPayments"},           {19, "mnubilldetails"},   {20, "mnuDeleteTransactions"},
    {22, "mnuChangePassword"},     {24, "mnuSearchReports"}, {25, "mnuPrintallRpts"},
    {26, "mnusms2patient"},        {27, "mnuBackupdata"},    {28, "mnuCompactRepair"},
    {29, "mnuExportData"},         {30, "mnuCaptureData"},   {31, "mnuDashBoard"},
    {33, "mnuWorkSheet"},          {35, "mnuAccountBook"},   {36, "mnuRefchgRptDoct"},
    {37, "mnuCollectionRegister"}, {39, "mnuFileExit"},
};

// Items that end the program: they close the main window, so they have a test of their own.
const QStringList endsTheProgram = {QStringLiteral("mnuFileExit")};

// Commands of the shell's table that the main window runs under its own command names.
const QStringList runByTheMainWindow = {QStringLiteral("mnuTorvikBackup"),
                                        QStringLiteral("mnuCompactRepair")};

// Screens that other screens open with a record of their own, never a menu item.
// frmXDocument: no menu or screen opens it; code does, through the table.
const QStringList openedByOtherScreens = {QStringLiteral("frmDocument"), QStringLiteral("frmQuickPatient"),
                                          QStringLiteral("frmXDocument")};

// Modeless screens that show modal windows while they load: the dashboard computes today's figures
// behind the progress window.
const QHash<QString, QStringList> modalWhileLoading = {
    {QStringLiteral("FrmDashBoard"), {QStringLiteral("frmProcess")}},
};

// Cuts the form name out of a screen command: "modeless:frmPayments" gives "frmPayments", and 9
// and 6 are the lengths of the two prefixes. Other commands, such as "backup" or
// "action:mnuEmployeeList", give an empty string, which the callers take to mean that the command
// opens no screen of the tables.
QString formOf(const QString &command)
{
    if (command.startsWith(QLatin1String("modeless:")))
        return command.mid(9);
    if (command.startsWith(QLatin1String("modal:")))
        return command.mid(6);
    return {};
}

// What a command is expected to do; false in *anyText when only "it says it is not built yet" is known.
bool expectedEffects(const QString &command, bool fromToolbar, Effects *e, bool *anyText)
{
    *anyText = false;
    // Commands come in three shapes, tried in turn: a screen with its mode, "action:" with a name,
    // and a bare word the main window handles itself. A command that fits none returns false, and
    // the calling test then fails with the command in its message.
    const QString form = formOf(command);
    if (!form.isEmpty()) {
        if (!isScreenAvailable(form)) {
            *anyText = true;
            // The wording is not known here, so the text stays empty and anyText is set to true;
            // lines() then writes "message[Information] ..." on both sides and compares just the
            // icon and the number of messages.
            e->messages << MessageRequest{{}, {}, QMessageBox::Ok, MessageIcon::Information};
        } else if (command.startsWith(QLatin1String("modal:"))) {
            e->modal << form;
            // The installation names no Tally folder, so the import log viewer says so as it opens.
            if (form == QLatin1String("frmT_TallyRep"))
                e->messages << MessageRequest{
                    QLatin1String(TallyLogMissingMessage), {}, QMessageBox::Ok, MessageIcon::Information};
        } else {
            e->children << form;
            // value() gives an empty list for a form that is not in the table, so nothing is added
            // for most screens.
            e->modal << modalWhileLoading.value(form);
            // The installation sets no serial port: the cell counter link asks for one as it opens.
            if (form == QLatin1String("frmAutomation")) {
                // The setting window and the message land in different lists, so their order in
                // time is not checked; lines() puts modal windows before messages.
                e->modal << QStringLiteral("frmAutomationSetting");
                e->messages << MessageRequest{
                    QStringLiteral("Communication Port Not Found\nPlease Set the Communication Setting..."),
                    {},
                    QMessageBox::Ok,
                    MessageIcon::Information};
            }
        }
        return true;
    }
    if (command.startsWith(QLatin1String("action:"))) {
        const QString name = command.mid(7);
        if (!isActionAvailable(name)) {
            *anyText = true;
            e->messages << MessageRequest{{}, {}, QMessageBox::Ok, MessageIcon::Information};
        } else if (name == QLatin1String("mnuEmployeeList")) {
            e->modal << QStringLiteral("frmViewer");
        } else {
            // An action that becomes available without an expectation in this chain makes its menu
            // item fail, rather than pass with effects nobody has looked at.
            return false;
        }
        return true;
    }
    const QString home = programFolder();
    if (command == QLatin1String("login")) {
        // The recorder closes the login window unanswered, so no splash follows and the
        // administrator stays logged in for the next row.
        e->modal << QStringLiteral("frmLogin");
    } else if (command == QLatin1String("changedate")) {
        // The toolbar shows the working period inside the frame, the menu item modally.
        (fromToolbar ? e->children : e->modal) << QStringLiteral("frmChangeDate");
    } else if (command == QLatin1String("backup")) {
        // The folder chooser passes through the modal seam too. It is closed at once with nothing
        // chosen, which leads to the message below.
        e->modal << QStringLiteral("BrowseForFolder");
        e->messages << MessageRequest{
            QStringLiteral("No Folder Path Selected"), {}, QMessageBox::Ok, MessageIcon::Information};
    } else if (command == QLatin1String("compact")) {
        // The path is built from the login state, which must still be the administrator's when the
        // expectation is made; the message shows it with native separators.
        const QString data = pathIn(loginState().gDataLocation, QLatin1String(DataDatabaseName));
        e->messages << MessageRequest{QDir::toNativeSeparators(data) +
                                          QStringLiteral(" is Compacted Successfully"),
                                      {},
                                      QMessageBox::Ok,
                                      MessageIcon::None};
    } else if (command == QLatin1String("about")) {
        e->modal << QStringLiteral("frmAbout");
    } else if (command == QLatin1String("help")) {
        // Written as the help handler writes it, path#topic, here with topic 0.
        e->help << pathIn(home, QLatin1String(HelpFileName)) + QStringLiteral("#0");
    } else if (command == QLatin1String("interface")) {
        // The program is started without arguments, so the recorded line is the path alone with no
        // trailing blank.
        e->programs << pathIn(pathIn(home, QStringLiteral("Integration")), QStringLiteral("Integration.Exe"));
    } else {
        return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows of the test after it. The tests share one fixture, so each must leave the frame empty or
// close the main window, in which case init() lays out a new installation. A new slot that changes
// the user or the databases should close the main window at its end, as the log-on test does.
class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void everyTableScreenIsOnTheMenuAsItShows();
    void menuItemOpensItsScreen_data();
    void menuItemOpensItsScreen();
    void toolbarButtonDoesWhatItsMenuItemDoes_data();
    void toolbarButtonDoesWhatItsMenuItemDoes();
    void exitEndsTheProgram_data();
    void exitEndsTheProgram();
    void exitWaitsForAScreenThatKeepsItsWork_data();
    void exitWaitsForAScreenThatKeepsItsWork();
    void exitAsksEveryScreenBeforeClosingAny_data();
    void exitAsksEveryScreenBeforeClosingAny();
    void theWindowLeftInFrontTakesTheKeyboard();
    void aScreenOpensWithTheKeyboardInIt_data();
    void aScreenOpensWithTheKeyboardInIt();
    void escapeClosesAScreenThatLeavesIt_data();
    void escapeClosesAScreenThatLeavesIt();
    void theActiveScreenKeepsItsAccessKeys_data();
    void theActiveScreenKeepsItsAccessKeys();
    void aMenuClosedWithEscapeGivesTheKeyboardBack();
    void logOnAgainClosesThePreviousUsersScreens_data();
    void logOnAgainClosesThePreviousUsersScreens();

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
};

// Runs once, before the other slots. If a check fails here, Qt Test runs no test function at all,
// and the fixture's message tells why the installation or the login failed.
void MainWindowTest::initTestCase()
{
    registerProgramScreens();
    installAccessKeyRule(qApp); // as the program has it
    // The single-test result screen prints through the result report printing.
    QVERIFY(isPrintResultDocumentAvailable());
    m_fixture = std::make_unique<MainWindowFixture>();
    QVERIFY2(m_fixture->ok(), qPrintable(m_fixture->message()));
}

// Runs before each row as well as before each test without rows, so a row that closes the main
// window does not spoil the one after it.
void MainWindowTest::init()
{
    // The exit tests close the main window; the next one logs in again.
    if (!frmMainform::instance()) {
        // The old installation has to go first, since it ends its session as it is destroyed.
        // Assigning the new one directly would build it while the old one still existed.
        m_fixture.reset();
        m_fixture = std::make_unique<MainWindowFixture>();
    }
    QVERIFY2(m_fixture->ok(), qPrintable(m_fixture->message()));
    QVERIFY(frmMainform::instance());
}

void MainWindowTest::cleanupTestCase()
{
    m_fixture.reset();
}

// Works in two passes: the menu items are collected by form or command name, then the tables are
// walked and each entry is looked up. An entry missing from the menu yields an empty string and
// fails the comparison. A modeless entry frmPayments, for example, must be found as
// "modeless:frmPayments"; a menu item that said "modal:" would fail.
void MainWindowTest::everyTableScreenIsOnTheMenuAsItShows()
{
    // A table's misspelt form name would leave its menu item saying "not built yet".
    QHash<QString, QString> menuCommands; // form or command name -> the menu's command
    for (const QAction *a : frmMainform::instance()->menuItems()) {
        // An item without a command, such as a top-level menu, gives an empty string here and
        // matches neither branch below.
        const QString command = a->property("command").toString();
        if (const QString form = formOf(command); !form.isEmpty())
            menuCommands.insert(form, command);
        else if (command.startsWith(QLatin1String("action:")))
            menuCommands.insert(command.mid(7), command);
    }
    // One set serves forms and commands alike and lives across the tables, so a name used twice is
    // caught wherever the second one stands.
    QSet<QString> seen;
    for (const ScreenTable *table : programScreenTables()) {
        for (const ScreenEntry &e : table->screens) {
            const QString name = QLatin1String(e.formName);
            QVERIFY2(!seen.contains(name), qPrintable(name + QStringLiteral(" is in two tables")));
            seen.insert(name);
            // These must be absent from the menu, so there is no command to compare and the mode
            // check is skipped.
            if (openedByOtherScreens.contains(name)) {
                QVERIFY2(!menuCommands.contains(name), qPrintable(name + QStringLiteral(" is on the menu")));
                continue;
            }
            const QString expected =
                (e.mode == ShowMode::Modal ? QStringLiteral("modal:") : QStringLiteral("modeless:")) + name;
            QCOMPARE(menuCommands.value(name), expected);
        }
        for (const CommandEntry &e : table->commands) {
            const QString name = QLatin1String(e.name);
            QVERIFY2(!seen.contains(name), qPrintable(name + QStringLiteral(" is in two tables")));
            seen.insert(name);
            if (!runByTheMainWindow.contains(name))
                QCOMPARE(menuCommands.value(name), QStringLiteral("action:") + name);
        }
    }
}

// Builds the rows from the live menus, so a new visible item with a command is tested without a
// change here; expectedEffects must know its command, though.
void MainWindowTest::menuItemOpensItsScreen_data()
{
    QTest::addColumn<QString>("item");
    // Qt Test calls a _data slot before init(), so the main window must still be there from
    // initTestCase() or from the test before.
    QList<QAction *> items = frmMainform::instance()->menuItems();
    // Sorting by object name keeps the order of the rows the same when items move about in the
    // menus.
    std::sort(items.begin(), items.end(),
              [](const QAction *a, const QAction *b) { return a->objectName() < b->objectName(); });
    for (const QAction *a : std::as_const(items)) {
        // Top-level menus carry no command; switched-off items cannot be reached.
        if (a->isSeparator() || !a->property("command").isValid() || !a->isVisible())
            continue;
        if (endsTheProgram.contains(a->objectName()))
            continue;
        QTest::newRow(qPrintable(a->objectName())) << a->objectName();
    }
}

// Works out the expectation from the item's command before triggering it, then compares the two as
// lists of lines, so an additional window or message fails as surely as a missing one.
void MainWindowTest::menuItemOpensItsScreen()
{
    QFETCH(QString, item);
    QAction *action = frmMainform::instance()->menuItem(item);
    QVERIFY(action->isEnabled());
    Effects expected;
    bool anyText = false;
    const QString command = action->property("command").toString();
    QVERIFY2(expectedEffects(command, false, &expected, &anyText),
             qPrintable(QStringLiteral("no expectation for the command ") + command));
    const Effects seen = triggerRecorded(action);
    QCOMPARE(seen.lines(anyText), expected.lines(anyText));
    // A window left behind would still be open for the next row, so a screen that refuses to close
    // is reported here, with the item that opened it.
    QVERIFY(frmMainform::instance()->mdiArea()->subWindowList().isEmpty());
}

void MainWindowTest::toolbarButtonDoesWhatItsMenuItemDoes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    // Row names carry index and item, as in "tlbMain_18 mnuPayments", so a failure names the
    // button directly.
    for (const auto &[index, item] : toolbarCommands)
        if (!endsTheProgram.contains(QLatin1String(item)))
            QTest::addRow("tlbMain_%d %s", index, item) << index << QString::fromLatin1(item);
}

void MainWindowTest::toolbarButtonDoesWhatItsMenuItemDoes()
{
    QFETCH(int, index);
    QFETCH(QString, item);
    frmMainform *main = frmMainform::instance();
    QAction *button = main->toolbarButton(index);
    // Separators take up indexes too, which is why the table skips numbers such as 2 and 14. A
    // button inserted in the toolbar shifts the later ones, and a separator may then turn up at a
    // listed index.
    QVERIFY(button && !button->isSeparator());
    QVERIFY(button->isEnabled());
    Effects expected;
    bool anyText = false;
    // The expectation comes from the menu item's command, not from the button, so a button wired
    // to another command does not match.
    const QString command = main->menuItem(item)->property("command").toString();
    QVERIFY2(expectedEffects(command, true, &expected, &anyText),
             qPrintable(QStringLiteral("no expectation for the command ") + command));
    // The button is compared twice: with the expectation, then with a run of the menu item itself.
    // The second comparison uses full texts, so it also covers the messages whose wording
    // expectedEffects leaves open.
    const Effects fromButton = triggerRecorded(button);
    QCOMPARE(fromButton.lines(anyText), expected.lines(anyText));
    // The same screen as the menu item, message texts included (the frame's working period aside).
    if (command != QLatin1String("changedate"))
        QCOMPARE(fromButton.lines(), triggerRecorded(main->menuItem(item)).lines());
}

void MainWindowTest::exitEndsTheProgram_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("index"); // 0: the menu item itself
    QTest::newRow("menu") << QStringLiteral("mnuFileExit") << 0;
    // The same index that the toolbar table gives for mnuFileExit; the two must change together.
    QTest::newRow("toolbar") << QStringLiteral("mnuFileExit") << 39;
}

void MainWindowTest::exitEndsTheProgram()
{
    QFETCH(QString, item);
    QFETCH(int, index);
    frmMainform *main = frmMainform::instance();
    // 0 is free to mean the menu item because the toolbar table starts at 1.
    QAction *action = index ? main->toolbarButton(index) : main->menuItem(item);
    QVERIFY(action->isEnabled());
    const Effects seen = triggerRecorded(action);
    // The whole list is compared, so leaving with no screen open must neither ask a question nor
    // show a window, and must end exactly once with code 0.
    QCOMPARE(seen.lines(), QStringList{QStringLiteral("end 0")});
    // The false matters: without it, database() would open a closed connection while looking it
    // up, and the check would fail by its own doing.
    QVERIFY(!QSqlDatabase::database(QLatin1String(DataConnectionName), false).isOpen());
    QVERIFY(!QSqlDatabase::database(QLatin1String(ReportConnectionName), false).isOpen());
    // The window may only have been marked for deletion; its deletion has to be carried out before
    // instance() can be expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmMainform::instance());
}

namespace {
// Stands for a screen whose user answered No to "close without saving?".
class KeepsItsWork : public QWidget
{
public:
    // While true, the screen refuses to close. Tests set it to false to go on, and before they
    // clear the frame, since closeAllSubWindows() cannot remove a screen that refuses.
    bool keep = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (keep)
            event->ignore();
        else
            event->accept();
    }
};
} // namespace

void MainWindowTest::exitWaitsForAScreenThatKeepsItsWork_data()
{
    QTest::addColumn<int>("way"); // 0 menu Exit, 1 toolbar Exit, 2 the window's own close
    QTest::newRow("menu") << 0;
    QTest::newRow("toolbar") << 1;
    QTest::newRow("window close") << 2;
}

// Leaves twice in the same way: first with the screen refusing, when nothing may have been torn
// down, then with the screen agreeing, when the program must end.
void MainWindowTest::exitWaitsForAScreenThatKeepsItsWork()
{
    QFETCH(int, way);
    frmMainform *main = frmMainform::instance();
    auto *screen = new KeepsItsWork;
    main->mdiArea()->addSubWindow(screen)->show();
    // The two branches report differently: the recorder gives "end 0", the window's own close
    // gives "end" or one empty string. That is why the checks below look for both words.
    const auto leave = [&] {
        if (way == 2) {
            EndGuard ending;
            main->close();
            return QStringList{ending.codes.isEmpty() ? QString() : QStringLiteral("end")};
        }
        return triggerRecorded(way == 0 ? main->menuItem(QStringLiteral("mnuFileExit"))
                                        : main->toolbarButton(39))
            .lines();
    };
    const QStringList kept = leave();
    QVERIFY2(!kept.contains(QStringLiteral("end 0")) && !kept.contains(QStringLiteral("end")),
             qPrintable(kept.join(QLatin1Char('|'))));
    QVERIFY(frmMainform::instance());
    // The screen was open before the trigger, so triggerRecorded does not close it; a count of 0
    // would mean that Exit had removed it.
    QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
    // The connections may be closed only after the screens have agreed, or the screen left open
    // would have no database to save to.
    QVERIFY(QSqlDatabase::database(QLatin1String(DataConnectionName), false).isOpen());

    // Once the screen lets go, the same way out ends the program.
    screen->keep = false;
    const QStringList ended = leave();
    QVERIFY2(ended.contains(QStringLiteral("end 0")) || ended.contains(QStringLiteral("end")),
             qPrintable(ended.join(QLatin1Char('|'))));
    QVERIFY(!QSqlDatabase::database(QLatin1String(DataConnectionName), false).isOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
// A screen that asks whether to close, as screens with unsaved work do, and counts the asking.
class AsksFirst : public QWidget
{
public:
    // The counter belongs to the test, not to the screen, so it can still be read after the screen
    // has been deleted. It must live longer than the screen.
    explicit AsksFirst(int *asked) : m_asked(asked) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++*m_asked;
        event->accept();
    }

private:
    int *m_asked;
};
} // namespace

void MainWindowTest::exitAsksEveryScreenBeforeClosingAny_data()
{
    // The numbers mean the same as in the test above; the toolbar's 1 has no row here.
    QTest::addColumn<int>("way"); // 0 menu Exit, 2 the window's own close
    QTest::newRow("menu") << 0;
    QTest::newRow("window close") << 2;
}

// One screen keeping its work keeps every screen open; agreed, each is asked once.
void MainWindowTest::exitAsksEveryScreenBeforeClosingAny()
{
    QFETCH(int, way);
    // The second leave() may delete the window, so a QPointer is used, which turns null instead of
    // dangling; the same goes for the two screens that are asked.
    QPointer<frmMainform> main = frmMainform::instance();
    int firstAsked = 0;
    int lastAsked = 0;
    QPointer<AsksFirst> first = new AsksFirst(&firstAsked);
    main->mdiArea()->addSubWindow(first)->show();
    // The refusing screen stands between the other two on purpose: one is asked before it and one
    // after it, which shows both that the asking stops and that an earlier yes closes nothing.
    auto *keeps = new KeepsItsWork;
    main->mdiArea()->addSubWindow(keeps)->show();
    QPointer<AsksFirst> last = new AsksFirst(&lastAsked);
    main->mdiArea()->addSubWindow(last)->show();
    const auto leave = [&] {
        if (way == 2) {
            EndGuard ending;
            main->close();
            return;
        }
        triggerRecorded(main->menuItem(QStringLiteral("mnuFileExit")));
    };
    leave();
    // The first screen has agreed (1), the middle one refuses, and the last is never reached (0).
    // The first must still be open and visible in spite of its yes.
    QCOMPARE(main->mdiArea()->subWindowList().size(), 3);
    QVERIFY(first && first->isVisible() && last && last->isVisible());
    QCOMPARE(firstAsked, 1);
    QCOMPARE(lastAsked, 0);
    QVERIFY(QSqlDatabase::database(QLatin1String(DataConnectionName), false).isOpen());

    // Once it lets go, each is asked once more and none a second time while closing.
    keeps->keep = false;
    leave();
    // The counts run on from the first attempt: 1 + 1 = 2 and 0 + 1 = 1. If closing asked again
    // after the round of questions, they would come to 3 and 2.
    QCOMPARE(firstAsked, 2);
    QCOMPARE(lastAsked, 1);
    QVERIFY(!main || main->mdiArea()->subWindowList().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens two windows in the frame, closes the front one and expects the keyboard in the field of
// the other, with no click in between.
void MainWindowTest::theWindowLeftInFrontTakesTheKeyboard()
{
    frmMainform *main = frmMainform::instance();
    main->activateWindow();
    // Qt reports a focus widget only while one of the program's windows is active, so the focus
    // checks would find null without this wait.
    QVERIFY(QTest::qWaitForWindowActive(main));
    auto *list = new QWidget;
    auto *search = new QLineEdit(list);
    list->setAttribute(Qt::WA_DeleteOnClose);
    main->mdiArea()->addSubWindow(list)->show();
    search->setFocus();
    auto *entry = new QLineEdit;
    entry->setAttribute(Qt::WA_DeleteOnClose);
    main->mdiArea()->addSubWindow(entry)->show();
    // addSubWindow() wraps the widget in a QMdiSubWindow, which becomes its parent; that wrapper
    // is what gets activated here and closed below.
    main->mdiArea()->setActiveSubWindow(
        entry->parentWidget() ? qobject_cast<QMdiSubWindow *>(entry->parentWidget()) : nullptr);
    entry->setFocus();
    // Makes sure the keyboard really was in the front window; otherwise the check after the close
    // could pass without the focus having moved.
    QCOMPARE(QApplication::focusWidget(), entry);
    entry->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Its access keys answer only while the focus is inside it.
    QTRY_COMPARE(QApplication::focusWidget(), search);
    main->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowTest::aScreenOpensWithTheKeyboardInIt_data()
{
    // The forms listed must be modeless, because the test looks for them as the frame's active
    // window.
    QTest::addColumn<QString>("form");
    for (const char *form : {"frmPatientLIst", "frmPayments", "frmDocument_All", "frmMaintainDocuments",
                             "frmPatientSelection", "frmSmartReport", "frmDesigner"})
        QTest::newRow(form) << QString::fromLatin1(form);
}

void MainWindowTest::aScreenOpensWithTheKeyboardInIt()
{
    QFETCH(QString, form);
    frmMainform *main = frmMainform::instance();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    MessageRecorder messages;
    openScreen(form, main);
    QMdiSubWindow *frame = main->mdiArea()->activeSubWindow();
    QVERIFY(frame && frame->widget());
    QCOMPARE(frame->widget()->objectName(), form);
    // Typing and the screen's access keys work at once, without a click.
    const QWidget *focus = QApplication::focusWidget();
    // Focus on the frame or on the main window is not enough: it has to be on a widget inside the
    // screen.
    QVERIFY2(focus && frame->widget()->isAncestorOf(focus),
             focus ? qPrintable(focus->objectName()) : "no focus");
    // A container can hold the focus without being of use for typing, so the widget must also be
    // one that the Tab key can reach.
    QVERIFY(focus->focusPolicy() & Qt::TabFocus);
    main->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
// A screen that keeps Escape for itself (clearing a search, say).
class TakesEscape : public QWidget
{
public:
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // A key event arrives accepted, so returning without calling the base class keeps Escape
        // from going on to the parent. Other keys go to QWidget, which ignores what it does not
        // use and so passes it on.
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            return;
        }
        QWidget::keyPressEvent(event);
    }
};
} // namespace

void MainWindowTest::escapeClosesAScreenThatLeavesIt_data()
{
    QTest::addColumn<bool>("screenTakesIt");
    QTest::addColumn<bool>("keepsWork");
    QTest::newRow("plain screen") << false << false;
    QTest::newRow("screen keeps Escape") << true << false;
    QTest::newRow("screen with unsaved work") << false << true;
}

// Types Escape in a field of the screen, so the key has to travel up from the field before the
// screen or the frame can act on it.
void MainWindowTest::escapeClosesAScreenThatLeavesIt()
{
    QFETCH(bool, screenTakesIt);
    QFETCH(bool, keepsWork);
    frmMainform *main = frmMainform::instance();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // The rows never set both flags, so one kind of screen is enough for each.
    QWidget *screen = screenTakesIt ? new TakesEscape : keepsWork ? new KeepsItsWork : new QWidget;
    auto *box = new QLineEdit(screen);
    QPointer<QWidget> alive(screen);
    main->showInFrame(screen); // as a menu item shows its screen
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Closing may delete the screen or merely hide it, and both count as closed. The alive pointer
    // is tested first because screen itself may be dangling by now.
    const bool closed = !alive || alive->isHidden();
    // Only the plain screen, with both flags false, is expected to close; a screen that uses
    // Escape or keeps its work stays.
    QCOMPARE(closed, !screenTakesIt && !keepsWork);
    // Past the comparison above, this row's screen is known to be still there, so the plain
    // pointer can be used.
    if (screenTakesIt)
        QCOMPARE(static_cast<TakesEscape *>(screen)->escapes, 1);
    if (keepsWork)
        static_cast<KeepsItsWork *>(screen)->keep = false;
    main->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// The menu of the menu bar that is open, by its control name; empty when none is.
QString openMenu()
{
    // A popup that is not a menu, such as the list of a combo box, also gives an empty name.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return menu ? menu->objectName() : QString();
}

// Menus can be open one above another. Closing the top one makes the next one active, so the loop
// goes on until none is left; an open popup would take the keys of the next test.
void closeMenus()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

// In each row exactly one of pressed and menu is filled: Alt with the key either clicks that
// button of the screen or opens that menu, never both. Most rows use a letter that both the screen
// and the menu bar claim, and there the screen must win.
void MainWindowTest::theActiveScreenKeepsItsAccessKeys_data()
{
    QTest::addColumn<QString>("form"); // empty: no screen open
    QTest::addColumn<int>("key");      // with Alt
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Refresh, not Reports") << "frmMaintainDocuments" << int(Qt::Key_R) << "cmdRefresh"
                                          << "";
    QTest::newRow("Print Preview, not Window") << "frmMaintainDocuments" << int(Qt::Key_W) << "cmdReport"
                                               << "";
    QTest::newRow("Exit of the screen") << "frmMaintainDocuments" << int(Qt::Key_X) << "cmdExit"
                                        << "";
    QTest::newRow("a key the screen has not") << "frmMaintainDocuments" << int(Qt::Key_M) << ""
                                              << "mnuMaster";
    QTest::newRow("the patient list's Refresh") << "frmPatientLIst" << int(Qt::Key_R) << "cmdRefresh"
                                                << "";
    QTest::newRow("the payments' Make Bill, not Master") << "frmPayments" << int(Qt::Key_M) << "lblBillPrint"
                                                         << "";
    QTest::newRow("no screen: the menu") << "" << int(Qt::Key_R) << ""
                                         << "mnuReports";
}

void MainWindowTest::theActiveScreenKeepsItsAccessKeys()
{
    QFETCH(QString, form);
    QFETCH(int, key);
    QFETCH(QString, pressed);
    QFETCH(QString, menu);
    frmMainform *main = frmMainform::instance();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    MessageRecorder messages;
    QWidget *screen = nullptr;
    if (!form.isEmpty()) {
        openScreen(form, main);
        screen = main->mdiArea()->activeSubWindow() ? main->mdiArea()->activeSubWindow()->widget() : nullptr;
        QVERIFY(screen);
    } else {
        // With no screen open, something in the main window must still hold the focus, since the
        // key is sent to the focus widget.
        main->menuBar()->setFocus();
    }
    // Collects clicks from all push buttons, not just the expected one, so a key that presses the
    // wrong button or two of them shows up in the comparison.
    QStringList clicked;
    if (screen)
        for (QPushButton *b : screen->findChildren<QPushButton *>())
            connect(b, &QPushButton::clicked, screen, [&clicked, b] { clicked << b->objectName(); });
    // A modal window the button opens closes at once; questions are answered No.
    SeamGuard seams;
    setModalHandler([](QWidget *) { return 0; });
    messages.answer = QMessageBox::No;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(clicked, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    QCOMPARE(openMenu(), menu);
    closeMenus();
    main->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Alt+M is a letter that frmMaintainDocuments does not use, so it reaches the menu bar even with
// the screen active. After Escape the test uses Alt+R, which both claim, to show that the screen
// has priority again.
void MainWindowTest::aMenuClosedWithEscapeGivesTheKeyboardBack()
{
    frmMainform *main = frmMainform::instance();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    MessageRecorder messages;
    openScreen(QStringLiteral("frmMaintainDocuments"), main);
    QWidget *screen = main->mdiArea()->activeSubWindow()->widget();
    // The widget itself is remembered: the focus has to return to the same field, not just
    // somewhere in the screen.
    QWidget *before = QApplication::focusWidget();
    QVERIFY(before && screen->isAncestorOf(before));
    QTest::keyClick(before, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(openMenu(), QStringLiteral("mnuMaster"));
    // The key goes to the popup, which takes the keyboard while it is open, and not to the main
    // window.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QCOMPARE(openMenu(), QString());
    // The screen has the keyboard again, and its access keys work.
    QTRY_COMPARE(QApplication::focusWidget(), before);
    auto *refresh = screen->findChild<QPushButton *>(QStringLiteral("cmdRefresh"));
    QSignalSpy clicked(refresh, &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(clicked.size(), 1);
    closeMenus();
    main->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowTest::logOnAgainClosesThePreviousUsersScreens_data()
{
    QTest::addColumn<bool>("keepsItsWork"); // a screen whose user answers No to closing it
    QTest::newRow("every screen lets go") << false;
    QTest::newRow("a screen keeps its work") << true;
}

// The administrator has Payments open and logs on again (Ctrl+L) as a clerk who may not open it:
// the clerk meets the main window alone. A screen that keeps its work keeps the administrator.
void MainWindowTest::logOnAgainClosesThePreviousUsersScreens()
{
    QFETCH(bool, keepsItsWork);
    frmMainform *main = frmMainform::instance();
    // The clerk is added in each row. The first row closes the main window at its end, so the
    // second gets a new installation in which the name is still free.
    addUser(gDataConnection(), QStringLiteral("clerk"), QStringLiteral("pw"), false);
    QStringList asked;
    QStringList modal;
    SeamGuard guard;
    setMessageHandler([&](const MessageRequest &m) {
        asked << m.text;
        return QMessageBox::Ok;
    });
    // Plays the user at the login window: fills in the clerk's name and password, presses the
    // button and returns the result the window came to. The other modal window expected here is
    // closed at once.
    setModalHandler([&](QWidget *w) {
        modal << w->objectName();
        if (auto *login = qobject_cast<frmLogin *>(w)) {
            login->cboCompany->setCurrentIndex(0);
            login->txtusername->setText(QStringLiteral("clerk"));
            login->txtpassword->setText(QStringLiteral("pw"));
            login->cmdLogin_Click();
            return int(login->result());
        }
        return 0; // the splash
    });
    QAction *login = main->menuItem(QStringLiteral("mnuFileLOgin"));
    QCOMPARE(login->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    // Triggered directly, because triggerRecorded would close Payments again before the new log-on
    // could find it open.
    main->menuItem(QStringLiteral("mnuPayments"))->trigger();
    QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
    QPointer<QWidget> payments = main->mdiArea()->subWindowList().first()->widget();
    QCOMPARE(payments->objectName(), QStringLiteral("frmPayments"));
    int keeperAsked = 0;
    auto *keeper = new KeepsItsWork;
    keeper->keep = keepsItsWork;
    // This counts the keeper's destruction, not the questions put to it. The counter is held by
    // reference, so both ways through the test carry out the deferred deletions before it goes out
    // of scope.
    QObject::connect(keeper, &QObject::destroyed, [&keeperAsked] { ++keeperAsked; });
    main->mdiArea()->addSubWindow(keeper)->show();

    login->trigger();

    if (keepsItsWork) {
        // The screens are asked before the login window appears, so a refusal leaves the list
        // empty and the administrator's session, windows and user name as they were.
        QCOMPARE(modal, QStringList{}); // no login window while work is open
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
        QVERIFY(payments && payments->isVisible());
        QCOMPARE(loginState().gUserName, QStringLiteral("admin"));
        keeper->keep = false;
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return;
    }
    // Order and number both count: one login window, then the splash.
    QCOMPARE(modal, (QStringList{QStringLiteral("frmLogin"), QStringLiteral("frmSplash")}));
    QVERIFY2(asked.isEmpty(), qPrintable(asked.join(u'|')));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hidden is not enough: the pointer turns null only when the administrator's screen has really
    // been deleted.
    QVERIFY(!payments);
    QCOMPARE(keeperAsked, 1);
    QVERIFY(main->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(loginState().gUserName, QStringLiteral("clerk"));
    QStringList panels;
    for (const QLabel *panel : main->StatusBar1->findChildren<QLabel *>())
        panels << panel->text();
    QVERIFY2(panels.join(u'|').contains(QLatin1String("User Name :- clerk")), qPrintable(panels.join(u'|')));
    QVERIFY(!main->menuItem(QStringLiteral("mnuPayments"))->isEnabled());
    // Index 18 is the button for mnuPayments, so the right has to be withheld in both places.
    QVERIFY(!main->toolbarButton(18)->isEnabled());
    // The Window menu lists no window of the administrator's.
    QMenu *windows = main->menuItem(QStringLiteral("mnuWindow"))->menu();
    QVERIFY(windows);
    // Sent by hand so that a list filled as the menu opens is brought up to date without a popup
    // that would hold the keyboard.
    emit windows->aboutToShow();
    QCOMPARE(windows->actions().size(), 0);
    // The next test starts from the administrator again.
    EndGuard ending;
    // With the main window gone, init() finds no instance and builds a new fixture, which also
    // drops the clerk and the changed login state.
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace orvane::test

ORVANE_TEST(orvane::test::MainWindowTest)

ORVANE_TEST_SETUP
{
    orvane::setProgramTitle(QStringLiteral("Orvane"));
}

#include "tst_main_window.moc"

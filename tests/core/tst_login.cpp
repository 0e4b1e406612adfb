// Start-up and login: every path through frmLogin, the re-login rules and the main window's rights.
#include "Fixture.h"
#include "support/PreviousSchema.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginService.h"
#include "core/LoginState.h"
#include "core/Passwords.h"
#include "core/ui/FrmSetup.h"
#include "core/ui/Help.h"
#include "core/ui/Main.h"
#include "core/ui/SchemaUpgradeWindow.h"
#include "core/ui/frmChangeDate.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMainform.h"
#include "schema/SchemaSteps.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>

using namespace orvane;

namespace {

// The login tests build a throwaway test::Installation, fill a frmLogin through FillCompanyList,
// press its button through test::submitLogin and then look at what is left. MessageRecorder
// collects the message boxes, and WindowDriver answers the modal windows and lists them in the
// order they appeared. loginState(), the named database connections and the main window outlive a
// single test, so cleanup() puts them back each time. makePreviousSchema() serves the upgrade test
// alone, and this expression is the key with which that test takes and gives back the PostgreSQL
// advisory lock.
const QString UpgradeLock = QStringLiteral("hashtext('orvane schema')");

// The laboratory of the installation as the previous version of the program left it: every data
// step but the last, and its administrator. On the server a database of its own that the company
// row names; else the data file, in WAL mode as every file the program has opened.
QString makePreviousSchema(test::Installation &inst)
{
    // Decides two things: where the old schema is written, and whether the company row has to be
    // pointed there afterwards. A data file keeps its usual path, so it needs no change to the
    // row.
    const bool server = test::onTestServer();
    QString location;
    if (server) {
        location = test::freshServerDatabase(QStringLiteral("previous"));
    } else {
        location = inst.dataFile();
        // The old schema has to start from no file at all, not be laid over the one at that path.
        // The result is ignored because a file that is already gone does just as well.
        QFile::remove(location);
    }
    // The callback adds the same name and password with which upgradeIsShownAtLogin logs in
    // afterwards.
    QString failure = test::writePreviousSchema(location, schema::DatabaseFile::Data, [](QSqlDatabase db) {
        test::addUser(db, QStringLiteral("admin"), QStringLiteral("secret"), true);
    });
    // The row is redirected only once the new database has been written, so a failure there keeps
    // its own text and leaves the company as it was.
    if (failure.isEmpty() && server) {
        QSqlQuery q(inst.system());
        if (!execBound(q,
                       QStringLiteral("UPDATE COMPANY SET COMPANY_DataServer = ? WHERE COMPANY_Setupid = 1"),
                       {location}))
            failure = q.lastError().text();
    }
    // Empty means success; otherwise it is the text of the first step that failed, which the
    // caller prints.
    return failure;
}

} // namespace

class LoginTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void missingCompanyList();
    void companiesInTheOrderOfTheirKeys();
    void firstLoginPaths_data();
    void firstLoginPaths();
    void missingDataDatabaseOffersSetup();
    void setupAutomaticPointsAtDefaultFolders();
    void missingSessionDatabase();
    void failedReLoginKeepsTheSession();
    void reLoginSwitchesCompany();
    void cancelAtReLoginKeepsTheSession();
    void damagedDatabaseIsCopiedAsideAndRepaired();
    void administratorSeesEverything();
    void rightsOfAnOrdinaryUser();
    void helpTopics_data();
    void helpTopics();
    void datePickersSpellMonthsAsPrintouts();
    void passwordsAreHashedAtTheInteractiveCost();
    void upgradeIsShownAtLogin_data();
    void upgradeIsShownAtLogin();
};

// Qt Test calls this slot after each test function and after each data row, failed ones included,
// so a check that returns early still leaves no window or login behind. upgradeIsShownAtLogin
// repeats the same two calls in the same order between its two logins.
void LoginTest::cleanup()
{
    test::closeMainForm();
    test::resetSession();
}

void LoginTest::missingCompanyList()
{
    QTemporaryDir empty;
    // The variable has to be set before Main() runs, since the folder it names is where the
    // company list is looked for. The directory is new and holds nothing.
    qputenv("ORVANE_HOME", empty.path().toLocal8Bit());
    test::MessageRecorder messages;
    test::WindowDriver modal;
    QVERIFY(!Main());
    // Comparing the whole list proves more than the wording: a second message box would make it
    // two entries long and fail as well.
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Incomplete Setup \nFew important files are missing")});
    QCOMPARE(messages.shown.first().title, QStringLiteral("Contact Vendor"));
    QVERIFY(modal.shown.isEmpty()); // no window at all
    qunsetenv("ORVANE_HOME");
}

// The list keeps the order of the company rows' keys, whatever way the database finds them (an
// index of the names would give them by name).
void LoginTest::companiesInTheOrderOfTheirKeys()
{
    test::Installation inst;
    QSqlQuery q(inst.system());
    QVERIFY(q.exec(QStringLiteral("SELECT COMPANY_Name FROM COMPANY WHERE COMPANY_Setupid = 1")) && q.next());
    const QString firstName = q.value(0).toString();
    // The name is chosen to sort ahead of the first company's while its key comes later, so an
    // order by name and an order by key give different lists.
    const qint32 second = inst.addCompany(QStringLiteral("Aaron Diagnostics"), inst.folder(), inst.folder());
    QVERIFY(q.exec(QStringLiteral("CREATE INDEX COMPANY_ByName ON COMPANY (COMPANY_Name)")));
    frmLogin login;
    QVERIFY(FillCompanyList(&login));
    QCOMPARE(login.cboCompany->count(), 2);
    QCOMPARE(login.cboCompany->itemText(0), firstName);
    // Each entry carries the company's key as its item data. Position and key are different
    // numbers: position 0 holds key 1 here, and submitLogin is given positions.
    QCOMPARE(login.cboCompany->itemData(0).toInt(), 1);
    QCOMPARE(login.cboCompany->itemText(1), QStringLiteral("Aaron Diagnostics"));
    QCOMPARE(login.cboCompany->itemData(1).toInt(), second);
}

// The company column is a position in the combo box, with -1 for no choice. The texts are compared
// exactly, so the blank at the end of "Invalid user " counts.
void LoginTest::firstLoginPaths_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: the login succeeds
    QTest::newRow("no company") << -1 << "admin"
                                << "secret"
                                << "Select Company First";
    QTest::newRow("unknown user") << 0 << "nobody"
                                  << "secret"
                                  << "Invalid user ";
    // Differs from the stored "secret" in the case of one letter only, so this row also shows that
    // passwords are case-sensitive, whereas the row with ADMIN shows that user names are not.
    QTest::newRow("wrong password") << 0 << "admin"
                                    << "Secret"
                                    << "Invalid user Password";
    QTest::newRow("empty password") << 0 << "admin"
                                    << ""
                                    << "Invalid user Password";
    QTest::newRow("right") << 0 << "admin"
                           << "secret"
                           << "";
    QTest::newRow("name in other case") << 0 << "ADMIN"
                                        << "secret"
                                        << "";
    // Blanks are taken off both boxes before the check: "  admin " has to find admin, and " secret
    // " has to match secret.
    QTest::newRow("blanks around both") << 0 << "  admin "
                                        << " secret  "
                                        << "";
}

// Runs once per row with a fresh installation and a first login window. The expected message
// selects the branch: an empty one demands a complete session, any other demands that nothing of a
// session was begun.
void LoginTest::firstLoginPaths()
{
    QFETCH(int, company);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    test::Installation inst;
    test::MessageRecorder messages;
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    frmLogin login;
    QVERIFY(FillCompanyList(&login));
    QCOMPARE(login.cboCompany->count(), 1);
    // Even a single company is not chosen in advance, which is why the row with -1 is a state a
    // user can really meet.
    QCOMPARE(login.cboCompany->currentIndex(), -1);
    test::submitLogin(login, company, user, password);
    if (message.isEmpty()) {
        // On failure the recorded messages are printed, joined by a bar, so the log tells why the
        // login was refused.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QVERIFY(login.loggedIn());
        QCOMPARE(modal.shown, QStringList{QStringLiteral("frmSplash")});
        // Holds for the rows that typed "ADMIN" and "  admin " too: the session carries the name
        // as the user is stored, not as it was entered.
        QCOMPARE(loginState().gUserName, QStringLiteral("admin"));
        QVERIFY(loginState().gIsAdmin);
        QCOMPARE(loginState().gDataLocation, QDir(inst.folder()).filePath(QStringLiteral("Templates")));
        QVERIFY(gDataConnection().isOpen());
        QVERIFY(gReportConnection().isOpen());
        QVERIFY(gSessionConnection().isOpen());
        QVERIFY(frmMainform::instance());
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().title, QStringLiteral("Brantoft Data Inc."));
        QVERIFY(!login.loggedIn());
        // A refused login may not even leave the connection's name registered, so the check is for
        // contains() and not merely for a closed connection. The program stays up for another try.
        QVERIFY(!QSqlDatabase::contains(QLatin1String(DataConnectionName)));
        QVERIFY(!frmMainform::instance());
        QVERIFY(!programEndRequested());
    }
}

// With the data file gone the login opens the setup window instead of a message. The driver plays
// the user who presses Exit there.
void LoginTest::missingDataDatabaseOffersSetup()
{
    test::Installation inst;
    QFile::remove(inst.dataFile());
    test::MessageRecorder messages;
    QObject *shownSetup = nullptr;
    test::WindowDriver modal([&](QWidget *w) {
        if (auto *setup = qobject_cast<FrmSetup *>(w)) {
            // Kept only to prove that the window had the expected type. The pointer is compared
            // with null and not followed, since the window may be gone by then.
            shownSetup = setup;
            setup->cmdExit->click();
        }
        return 0;
    });
    // Set up before the login, because this path leads to a request to end the program, which the
    // last check reads.
    test::EndGuard ending;
    frmLogin login;
    QVERIFY(FillCompanyList(&login));
    test::submitLogin(login, 0, QStringLiteral("admin"), QStringLiteral("secret"));
    QVERIFY(shownSetup);
    QCOMPARE(modal.shown, QStringList{QStringLiteral("FrmSetup")});
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(programEndRequested()); // Exit in the setup window closes the first login as well
}

// Sends both folders of the company to a place that does not exist, so the login falls back to the
// setup window, where the driver presses the automatic button. The button's work is checked in the
// database and not in the window.
void LoginTest::setupAutomaticPointsAtDefaultFolders()
{
    test::Installation inst;
    QSqlQuery q(inst.system());
    QVERIFY(q.exec(
        QStringLiteral("UPDATE COMPANY SET COMPANY_DataLoc = '/nowhere', COMPANY_ReportLoc = '/nowhere'")));
    test::MessageRecorder messages;
    test::WindowDriver modal([](QWidget *w) {
        if (auto *setup = qobject_cast<FrmSetup *>(w))
            setup->CmdAuto->click();
        return 0;
    });
    test::EndGuard ending;
    frmLogin login;
    QVERIFY(FillCompanyList(&login));
    test::submitLogin(login, 0, QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Database Path Set Successfully...\nPlease Login Again")});
    // New folders do not continue the login under way. The user is asked to log in again and this
    // run of the program ends.
    QVERIFY(programEndRequested());
    QVERIFY(q.exec(QStringLiteral("SELECT COMPANY_DataLoc, COMPANY_ReportLoc FROM COMPANY")) && q.next());
    QCOMPARE(q.value(0).toString(), QDir(inst.folder()).filePath(QStringLiteral("Templates")));
    QCOMPARE(q.value(1).toString(), QDir(inst.folder()).filePath(QStringLiteral("Reports")));
}

// Unlike a missing data database, a missing session database cannot be put right in the setup
// window: the login names the full path of the file in a message and ends the program.
void LoginTest::missingSessionDatabase()
{
    test::Installation inst;
    QFile::remove(inst.sessionFile());
    test::MessageRecorder messages;
    test::WindowDriver modal;
    test::EndGuard ending;
    frmLogin login;
    QVERIFY(FillCompanyList(&login));
    test::submitLogin(login, 0, QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Incomplete Setup,\n%1 is Missing").arg(inst.sessionFile())});
    QCOMPARE(messages.shown.first().title, QStringLiteral("Contact Vendor"));
    QVERIFY(programEndRequested());
}

// A re-login may replace the running session only when it succeeds. Two failures are tried in turn
// against the same first session, and after each one the state and the data connection have to be
// those of before.
void LoginTest::failedReLoginKeepsTheSession()
{
    if (test::onTestServer())
        QSKIP("checks the data file by its name");
    test::Installation inst;
    QTemporaryDir other;
    inst.addCompany(QStringLiteral("Second Lab"), other.path(), other.path()); // no databases there
    test::MessageRecorder messages;
    // Needed for the second round only, where the company without databases brings up the setup
    // window. The wrong password of the first round fails without it.
    test::WindowDriver modal([](QWidget *w) {
        if (auto *setup = qobject_cast<FrmSetup *>(w))
            setup->cmdExit->click();
        return 0;
    });
    {
        frmLogin first;
        QVERIFY(FillCompanyList(&first));
        test::submitLogin(first, 0, QStringLiteral("admin"), QStringLiteral("secret"));
        QVERIFY(first.loggedIn());
    }
    // A copy by value, taken before the attempts. A reference to the live state would compare it
    // with itself and could not fail.
    const LoginState before = loginState();
    test::EndGuard ending;
    // Wrong password for the same company, then a company without databases.
    for (int company : {0, 1}) {
        // The argument true makes this a re-login. The window is made anew in each round, so
        // nothing typed in the first round reaches the second.
        frmLogin again(true);
        QVERIFY(FillCompanyList(&again));
        test::submitLogin(again, company, QStringLiteral("admin"),
                          company == 0 ? QStringLiteral("wrong") : QStringLiteral("secret"));
        QVERIFY(!again.loggedIn());
        QCOMPARE(loginState().gCompanyId, before.gCompanyId);
        QCOMPARE(loginState().gDataLocation, before.gDataLocation);
        QCOMPARE(loginState().gUserName, before.gUserName);
        QVERIFY(gDataConnection().isValid());
        // The connection's name can carry options after a question mark. section() keeps what
        // stands before the first one, and QFileInfo then drops the folders, so
        // "/a/Quelvar.mdb?x=1" gives "Quelvar.mdb".
        QCOMPARE(QFileInfo(gDataConnection().databaseName().section(QLatin1Char('?'), 0, 0)).fileName(),
                 QStringLiteral("Quelvar.mdb"));
    }
    // The same Exit button ends the program in missingDataDatabaseOffersSetup, where no session
    // existed yet. Here there is one to go back to.
    QVERIFY(!programEndRequested()); // the main window stays
    QVERIFY(frmMainform::instance());
}

// Two complete installations stand side by side, and the first one's company list gets a row that
// leads to the folders of the second. The re-login then has to exchange the user, the company and
// the data connection together.
void LoginTest::reLoginSwitchesCompany()
{
    if (test::onTestServer())
        QSKIP("checks the data file by its name");
    test::Installation inst;
    test::Installation second(QStringLiteral("clerk"), QStringLiteral("pass"));
    // Set after both installations are built, so that the list is read from the first one, the one
    // that receives the extra company row.
    qputenv("ORVANE_HOME", inst.folder().toLocal8Bit());
    inst.addCompany(QStringLiteral("Second Lab"), QDir(second.folder()).filePath(QStringLiteral("Templates")),
                    QDir(second.folder()).filePath(QStringLiteral("Reports")));
    test::MessageRecorder messages;
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    {
        frmLogin first;
        QVERIFY(FillCompanyList(&first));
        test::submitLogin(first, 0, QStringLiteral("admin"), QStringLiteral("secret"));
        QVERIFY(first.loggedIn());
    }
    frmLogin again(true);
    QVERIFY(FillCompanyList(&again));
    // This name and password belong to the second installation, so success shows that they were
    // checked against the chosen company's data and not against the session still open.
    test::submitLogin(again, 1, QStringLiteral("clerk"), QStringLiteral("pass"));
    QVERIFY2(again.loggedIn(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(loginState().gCompanyName, QStringLiteral("Second Lab"));
    QCOMPARE(loginState().gUserName, QStringLiteral("clerk"));
    QVERIFY(gDataConnection().databaseName().contains(second.folder()));
}

// Calls the Cancel handler on a re-login window and then on a first login window. The order
// matters: the request to end the program, once made, would spoil the check that the re-login made
// none.
void LoginTest::cancelAtReLoginKeepsTheSession()
{
    test::Installation inst;
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    frmLogin first;
    QVERIFY(FillCompanyList(&first));
    test::submitLogin(first, 0, QStringLiteral("admin"), QStringLiteral("secret"));
    test::EndGuard ending;
    frmLogin again(true);
    again.cmdCancel_Click();
    QVERIFY(!programEndRequested());
    QCOMPARE(loginState().gUserName, QStringLiteral("admin"));
    // Made without the argument true, so it counts as a first login even though a session exists,
    // and Cancel here means leaving the program.
    frmLogin firstTime;
    firstTime.cmdCancel_Click();
    QVERIFY(programEndRequested());
}

void LoginTest::damagedDatabaseIsCopiedAsideAndRepaired()
{
    if (test::onTestServer())
        QSKIP("checks the data file by its name");
    test::Installation inst;
    {
        // The inner block closes the file before the login opens it, so all the bytes have been
        // written by then.
        QFile f(inst.dataFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x')); // not a database any more
    }
    test::MessageRecorder messages;
    test::WindowDriver modal;
    test::EndGuard ending;
    frmLogin login;
    QVERIFY(FillCompanyList(&login));
    test::submitLogin(login, 0, QStringLiteral("admin"), QStringLiteral("secret"));
    QVERIFY(!login.loggedIn());
    QVERIFY(programEndRequested());
    // Only the last message is fixed by the test. Others may come before it while the repair is
    // going on.
    QCOMPARE(messages.texts().last(), QStringLiteral("Please Login Again"));
    const QStringList copies = QDir(QFileInfo(inst.dataFile()).absolutePath())
                                   .entryList({QStringLiteral("Quelvar.mdb.damaged-*")}, QDir::Files);
    // Exactly one copy, whose suffix is left open by the pattern. Comparing its content with the
    // 4096 bytes written above shows that it was taken before the repair changed the file.
    QCOMPARE(copies.size(), 1);
    QFile copy(QFileInfo(inst.dataFile()).absoluteDir().filePath(copies.first()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray(4096, 'x'));
}

void LoginTest::administratorSeesEverything()
{
    test::Installation inst;
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    frmLogin login;
    QVERIFY(FillCompanyList(&login));
    test::submitLogin(login, 0, QStringLiteral("admin"), QStringLiteral("secret"));
    frmMainform *form = frmMainform::instance();
    QVERIFY(form);
    // Items marked with the property switchedOff are left out, since they are off for everybody,
    // whatever the rights.
    for (QAction *a : form->menuItems())
        if (!a->property("switchedOff").toBool())
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(!form->menuItem(QStringLiteral("mnusms"))->isVisible());
    // Toolbar buttons are numbered from 1, not 0. The upper bound matches the count of actions
    // checked at the end of this test, so a button added to the bar needs both numbers changed.
    for (int i = 1; i <= 39; ++i)
        QVERIFY(form->toolbarButton(i)->isEnabled());
    QVERIFY(form->menuItem(QStringLiteral("mnuReportModification"))->isVisible());
    QCOMPARE(form->menuItem(QStringLiteral("mnuMasterPatients"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+P")));
    // In a Qt menu text a single ampersand marks the access key and a doubled one shows as one
    // ampersand, so this reads "Compact & Repair Database" with C as its key.
    QCOMPARE(form->menuItem(QStringLiteral("mnuCompactRepair"))->text(),
             QStringLiteral("&Compact && Repair Database"));
    QCOMPARE(form->toolbarButton(30)->toolTip(), QStringLiteral("RS232 Caputre Data"));
    QCOMPARE(form->tlbMain->actions().size(), 39);
}

// Gives a user four rights and then compares the state of each visible menu item with a rule
// worked out here, so an item enabled by mistake is caught as well as one wrongly disabled.
void LoginTest::rightsOfAnOrdinaryUser()
{
    test::Installation inst;
    const qint32 clerk = inst.addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false);
    inst.addUser(QStringLiteral("other"), QStringLiteral("pw"), false);
    inst.grant(clerk, {QStringLiteral("mnuMasterDoctors"), QStringLiteral("mnuChangeDate"),
                       QStringLiteral("mnuReportModification"), QStringLiteral("mnuOrvaneHelp")});
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    frmLogin login;
    QVERIFY(FillCompanyList(&login));
    test::submitLogin(login, 0, QStringLiteral("Clerk"), QStringLiteral("pw"));
    frmMainform *form = frmMainform::instance();
    QVERIFY(form);
    const QSet<QString> granted{QStringLiteral("mnuMasterDoctors"), QStringLiteral("mnuChangeDate"),
                                QStringLiteral("mnuReportModification"), QStringLiteral("mnuOrvaneHelp")};
    // Items an ordinary user has without any grant. A new item of this kind has to be added here,
    // or the loop below reports it as enabled without a right.
    const QSet<QString> fixed{QStringLiteral("mnuFileLOgin"),      QStringLiteral("mnuFileExit"),
                              QStringLiteral("mnuChangePassword"), QStringLiteral("mnuAbout"),
                              QStringLiteral("mnuWindow"),         QStringLiteral("mnuHelp"),
                              QStringLiteral("mnuMaster")};
    for (QAction *a : form->menuItems()) {
        if (a->isSeparator() || !a->isVisible())
            continue; // hidden items (switched off, administrators only) are checked below
        // Any one of three grounds is enough: a grant, a place in the fixed set, or a help context
        // of 1. mnuMasterDoctors is enabled by its grant and mnuFileExit by the fixed set.
        const bool expected = granted.contains(a->objectName()) || fixed.contains(a->objectName()) ||
                              a->property("HelpContextID").toInt() == 1;
        QVERIFY2(a->isEnabled() == expected, qPrintable(a->objectName()));
    }
    // Granted above and hidden all the same: visibility of this item depends on being an
    // administrator, not on the rights.
    QVERIFY(!form->menuItem(QStringLiteral("mnuReportModification"))->isVisible());
    QVERIFY(form->toolbarButton(1)->isEnabled());  // Log On
    QVERIFY(form->toolbarButton(4)->isEnabled());  // doctors
    QVERIFY(form->toolbarButton(13)->isEnabled()); // change date
    QVERIFY(form->toolbarButton(22)->isEnabled()); // change password
    QVERIFY(form->toolbarButton(39)->isEnabled()); // exit
    // Button 3 opens the patients, for which the clerk has no grant, so the toolbar has to follow
    // the same rights as the menu.
    QVERIFY(!form->toolbarButton(3)->isEnabled());
    QVERIFY(!form->toolbarButton(27)->isEnabled());
}

// Topic 0 stands for a window without a topic of its own, where F1 must not open help at all.
void LoginTest::helpTopics_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("topic");
    QTest::newRow("login") << "frmLogin" << 1009;
    QTest::newRow("working period") << "frmChangeDate" << 1022;
    QTest::newRow("main window has none") << "frmMainform" << 0;
}

void LoginTest::helpTopics()
{
    QFETCH(QString, window);
    QFETCH(int, topic);
    test::Installation inst;
    QList<int> opened;
    QString openedFile;
    // Stands in for the help viewer: it notes the file and the topic and returns true. Collecting
    // topics in a list lets the test notice help that opens twice for one key press.
    setHelpHandler([&](const QString &path, int t) {
        openedFile = QFileInfo(path).fileName();
        opened << t;
        return true;
    });
    std::unique_ptr<QWidget> w;
    if (window == QLatin1String("frmLogin"))
        w = std::make_unique<frmLogin>();
    else if (window == QLatin1String("frmChangeDate"))
        w = std::unique_ptr<QWidget>(static_cast<QWidget *>(new frmChangeDate));
    else
        w = std::make_unique<frmMainform>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // F1 from the window's input boxes too, whatever the shift keys.
    QWidget *target = w->findChild<QLineEdit *>();
    // A window without an input box gets the key itself.
    if (!target)
        target = w.get();
    target->setFocus();
    QTest::keyClick(target, Qt::Key_F1, Qt::ControlModifier);
    // The handler holds references to local variables of this test, so it is taken away before
    // they go out of scope.
    setHelpHandler({});
    if (topic == 0)
        QVERIFY(opened.isEmpty());
    else {
        QCOMPARE(opened, QList<int>{topic});
        QCOMPARE(openedFile, QStringLiteral("OrvaneHelp.chm"));
    }
    if (window == QLatin1String("frmMainform")) {
        // The main window is destroyed here and not at the end of the function, so that a request
        // to end the program made on the way meets a handler that does nothing. The empty handler
        // is removed only afterwards.
        setEndHandler([](int) {});
        w.reset();
        setEndHandler({});
    }
}

// The program's locale gives the date boxes the month names the printouts use ("Sep", not "Sept").
void LoginTest::datePickersSpellMonthsAsPrintouts()
{
    test::Installation inst;
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the login window closes unused
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // Main() sets the program's own.
    const QLocale before;
    QVERIFY(!Main());
    QDateEdit box;
    box.setDisplayFormat(QLatin1String(ShortDateFormat));
    box.setDate(QDate(2026, 9, 16));
    const QString shown = box.text();
    // The text is read first, then the locale is put back, and only then come the comparisons: a
    // failing QCOMPARE returns at once and would otherwise leave the changed locale to the tests
    // that follow.
    QLocale::setDefault(before);
    QCOMPARE(shown, formatShortDate(QDate(2026, 9, 16)));
    QCOMPARE(shown, QStringLiteral("16-Sep-2026"));
}

// The program's own cost, which the test run lowers: what a stored hash names and checks.
void LoginTest::passwordsAreHashedAtTheInteractiveCost()
{
    const PasswordHashCost lowered = passwordHashCost();
    setPasswordHashCost(interactivePasswordHashCost());
    // The cost is shared by the whole test run. The guard lowers it again even when a check
    // returns early.
    const auto back = qScopeGuard([&] { setPasswordHashCost(lowered); });
    const QString hash = hashPassword(QStringLiteral(" Sesame "));
    // In this notation m is the memory in KiB, t the number of passes and p the lanes: 65536 KiB
    // are 64 MiB, with two passes in one lane. The hash was made from " Sesame " and is checked
    // with "Sesame", so blanks around a password are dropped before hashing.
    QVERIFY2(hash.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(hash));
    QVERIFY(verifyPassword(QStringLiteral("Sesame"), hash));
    QVERIFY(!verifyPassword(QStringLiteral("sesame"), hash));
    // A hash names its own cost: one made at the lowered cost is checked alike.
    setPasswordHashCost(lowered);
    const QString cheap = hashPassword(QStringLiteral("Sesame"));
    QVERIFY(cheap.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!cheap.startsWith(QLatin1String("$argon2id$v=19$m=65536,")));
    QVERIFY(verifyPassword(QStringLiteral("Sesame"), cheap));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output is included right here.
// The slots defined further down belong to the test all the same, since Qt finds them through the
// class declaration.
ORVANE_TEST(LoginTest)
#include "tst_login.moc"

void LoginTest::upgradeIsShownAtLogin_data()
{
    QTest::addColumn<bool>("anotherUpgrading");
    QTest::newRow("alone") << false;
    QTest::newRow("while another program upgrades") << true;
}

// A laboratory of the previous version: the login brings it up to date in a window that says so and
// counts the steps, then goes on as ever. While another program holds it for its own upgrade, the
// window says that this one waits, and the login goes on once the other has finished.
void LoginTest::upgradeIsShownAtLogin()
{
    QFETCH(bool, anotherUpgrading);
    test::Installation inst;
    const QString made = makePreviousSchema(inst);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const bool server = test::onTestServer();

    // The other program, in the middle of its upgrade: the lock of the steps held.
    const QString other = QStringLiteral("test:other program");
    // Declared outside the branch because the window's callback uses it later to release the lock.
    // In the row "alone" it stays an invalid connection.
    QSqlDatabase otherDb;
    if (anotherUpgrading) {
        if (server) {
            QSqlQuery s(inst.system());
            QVERIFY(
                s.exec(QStringLiteral("SELECT COMPANY_DataServer FROM COMPANY WHERE COMPANY_Setupid = 1")) &&
                s.next());
            QVERIFY(connectServerDatabase(other, s.value(0).toString()));
        } else {
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other).setDatabaseName(inst.dataFile());
        }
        // database() opens a registered connection that is not open yet. This is what opens the
        // SQLite file, for which the branch above only set the name.
        otherDb = QSqlDatabase::database(other);
        QVERIFY(otherDb.isOpen());
        QSqlQuery q(otherDb);
        // The advisory lock belongs to the server session and lasts until it is released or the
        // connection ends. BEGIN IMMEDIATE takes SQLite's write lock at once, not at the first
        // write, so the upgrade meets it from the start.
        QVERIFY2(q.exec(server ? QStringLiteral("SELECT pg_advisory_lock(%1)").arg(UpgradeLock)
                               : QStringLiteral("BEGIN IMMEDIATE")),
                 qPrintable(q.lastError().text()));
    }
    // The handle is emptied first, because Qt expects no QSqlDatabase object to refer to a
    // connection that is being removed. The check for the name covers the row in which no second
    // connection was made.
    const auto dropOther = qScopeGuard([&] {
        otherDb = QSqlDatabase();
        if (QSqlDatabase::contains(other))
            dropConnection(other);
    });

    test::MessageRecorder messages;
    QStringList texts;
    // Starts at -1, a value no progress bar of this window would leave, so a callback that never
    // ran cannot pass for an upgrade of zero steps.
    int steps = -1;
    int done = -1;
    bool busyPointer = false;
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    // Takes the place of the user for this one window: the callback starts the upgrade itself with
    // run() and turns its outcome into the dialog's result, 1 for success and 0 for failure.
    modal.expect(QStringLiteral("SchemaUpgradeWindow"), [&](QWidget *w) {
        auto *window = qobject_cast<SchemaUpgradeWindow *>(w);
        if (!window)
            return 0;
        texts << window->lblMessage->text();
        // The lock is given back only when the window reports that it is waiting. Releasing it
        // earlier would skip the waiting text, and not releasing it would keep the upgrade waiting
        // for a lock this test holds.
        QObject::connect(window, &SchemaUpgradeWindow::waitingForAnother, window, [&] {
            texts << window->lblMessage->text();
            QSqlQuery q(otherDb);
            q.exec(server ? QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(UpgradeLock)
                          : QStringLiteral("ROLLBACK"));
        });
        // The pointer is looked at while a step is being counted, as the wait cursor has to be
        // gone again once the login is over.
        QObject::connect(window->prgSteps, &QProgressBar::valueChanged, window, [&] {
            busyPointer =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        const Result<> outcome = window->run();
        steps = window->prgSteps->maximum();
        done = window->prgSteps->value();
        return outcome ? 1 : 0;
    });
    frmLogin login;
    QVERIFY(FillCompanyList(&login));
    test::submitLogin(login, 0, QStringLiteral("admin"), QStringLiteral("secret"));

    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QVERIFY(login.loggedIn());
    QCOMPARE(modal.shown, (QStringList{QStringLiteral("SchemaUpgradeWindow"), QStringLiteral("frmSplash")}));
    // One text from before run(), and a second one only when the window had to wait.
    QCOMPARE(texts.size(), anotherUpgrading ? 2 : 1);
    QVERIFY2(texts.first().startsWith(QLatin1String("The data of My Laboratory is being brought up to date")),
             qPrintable(texts.first()));
    if (anotherUpgrading)
        QVERIFY2(
            texts.last().startsWith(QLatin1String("Another program is bringing the data of My Laboratory "
                                                  "up to date.")),
            qPrintable(texts.last()));
    // The prepared schema lacks just the last data step, so the bar has to end at 1 of 1.
    QCOMPARE(steps, 1);
    QCOMPARE(done, 1);
    QVERIFY(busyPointer);
    QVERIFY(!QApplication::overrideCursor());
    const schema::Engine engine = server ? schema::Engine::PostgreSQL : schema::Engine::SQLite;
    QCOMPARE(schema::currentVersion(gDataConnection()),
             schema::latestVersion(schema::DatabaseFile::Data, engine));
    QVERIFY(frmMainform::instance());

    // Up to date, the next login shows no window.
    test::closeMainForm();
    test::resetSession();
    // Forgets the windows of the first login, so the last comparison sees only those of the
    // second.
    modal.clear();
    frmLogin again;
    QVERIFY(FillCompanyList(&again));
    test::submitLogin(again, 0, QStringLiteral("admin"), QStringLiteral("secret"));
    QVERIFY(again.loggedIn());
    QCOMPARE(modal.shown, QStringList{QStringLiteral("frmSplash")});
}

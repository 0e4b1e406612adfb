// The users, password and rights screens on a real installation, logged in through the login window.
#include "Fixture.h"

#include "core/LoginState.h"
#include "core/Passwords.h"
#include "core/UserStore.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/ShellScreens.h"
#include "core/ui/frmChangePassword.h"
#include "core/ui/frmMainform.h"
#include "core/ui/frmUser.h"
#include "core/ui/frmUserList.h"
#include "core/ui/frmUserRights.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace orvane::test {

namespace {

// Exercises the user list, the user screen, the rights screen and the password screen together
// with the tables behind them. Each test runs in a new installation with "admin" logged in, calls
// the screens' slots directly and compares what is shown with what the test's own connection reads
// from the database. Modal screens block the slot that opens them, so a WindowDriver has to exist
// before that slot is called; its callback fills the screen, mostly through fillAndDone. A
// MessageRecorder collects the messages and supplies the answer to questions. The small helpers
// find rows and nodes by their text, so tests do not depend on positions.
QStringList userNames(const frmUserList &list)
{
    QStringList names;
    for (int r = 0; r < list.grdUsers->rowCount(); ++r)
        names << list.grdUsers->item(r, 1)->text();
    return names;
}

// Compares with case, so the name must be spelt as the grid shows it. The -1 for a missing name,
// passed on to selectRowBlock, leaves no active row.
int rowOf(const frmUserList &list, const QString &name)
{
    for (int r = 0; r < list.grdUsers->rowCount(); ++r)
        if (list.grdUsers->item(r, 1)->text() == name)
            return r;
    return -1;
}

// Column 2 of the rights grid holds the control name, which stays the same whatever the caption in
// column 1 says. A result of -1 means the item is not governed; callers that go on to tick a row
// must use a name that is listed.
int menuRow(const frmUserRights &rights, const QString &control)
{
    for (int r = 0; r < rights.grdMenus->rowCount(); ++r)
        if (rights.grdMenus->item(r, 2)->text() == control)
            return r;
    return -1;
}

// The check boxes sit in column 0. Names come in grid order, not in the order of ticking, so
// expected lists must follow the menu.
QStringList ticked(const frmUserRights &rights)
{
    QStringList names;
    for (int r = 0; r < rights.grdMenus->rowCount(); ++r)
        if (rights.grdMenus->item(r, 0)->checkState() == Qt::Checked)
            names << rights.grdMenus->item(r, 2)->text();
    return names;
}

// The search is recursive because the users hang below the root node, and a search of the top
// level would find just "List Of Users". Returns null when the name is not in the tree.
QTreeWidgetItem *userNode(const frmUserRights &rights, const QString &name)
{
    const auto found = rights.tvwDocuments->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Fills the user screen and presses Done; returns whether the screen closed.
struct UserInput
{
    QString name;
    QString password;
    QString confirmation;
    // Off unless given, so an input of three values also unticks Admin User on the screen.
    bool admin = false;
};
// Overwrites all four inputs, so what an Edit had loaded is lost unless the caller repeats it. The
// result is 1 when Done was accepted and 0 when it was refused and the screen stayed open.
int fillAndDone(QWidget *w, const UserInput &input)
{
    auto *user = qobject_cast<frmUser *>(w);
    Q_ASSERT(user);
    user->txtUserName->setText(input.name);
    user->txtPassword->setText(input.password);
    user->txtConfirmPass->setText(input.confirmation);
    user->chkAdmin->setChecked(input.admin);
    user->cmdDone_Click();
    return user->result();
}

} // namespace

// The tests start from one user, "admin", who is also the only administrator. Several expectations
// rest on that: a count of 1 in USERS means that nothing was added, and changes to "admin" meet
// the rule about the last administrator.
class UserScreensTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addEditAndList();
    void deleteAnswered_data();
    void deleteAnswered();
    void editAndDeleteWithoutActiveRow();
    void doneRefusals_data();
    void doneRefusals();
    void renameChecksOtherUsersOnly();
    void storedPasswordNeverShownEmptyBoxesKeepIt();
    void deleteRefusesTheLoggedInUserAndTheLastAdministrator();
    void theLastAdministratorKeepsAdminUser();
    void editOfAVanishedUserAddsNothing();
    void failedDeleteKeepsUserAndRights();
    void rightsRoundTrip();
    void rightsOkWithoutUserOrFailingKeepsTheStoredRights();
    void rightsTreeMenusAndSearch();
    void changePassword_data();
    void changePassword();
    void menuOpensTheScreens();

private:
    std::unique_ptr<Installation> m_inst;
};

void UserScreensTest::init()
{
    // The login window needs the program folder and its databases, so the installation is built
    // before logIn is called.
    m_inst = std::make_unique<Installation>();
    QVERIFY(logIn(QStringLiteral("admin"), QStringLiteral("secret")));
}

void UserScreensTest::cleanup()
{
    // Ends the session as well, so a test that logged in as somebody else leaves nothing behind
    // for the next one.
    m_inst.reset();
}

void UserScreensTest::addEditAndList()
{
    frmUserList list;
    QCOMPARE(list.windowTitle(), QStringLiteral("Users"));
    QCOMPARE(list.grdUsers->objectName(), QStringLiteral("grdUsers"));
    QCOMPARE(list.grdUsers->horizontalHeaderItem(1)->text(), QStringLiteral("List Of Users"));
    QCOMPARE(userNames(list), QStringList{"admin"});

    QList<EditMode> flags;
    QStringList boxes; // name, password, confirmation as each screen opened
    // The leading blanks must not reach the table: the list later shows "clerk" and the query
    // finds it under that name.
    UserInput next{QStringLiteral("  clerk"), QStringLiteral("pw1"), QStringLiteral("pw1")};
    // Takes next by reference, so the same driver serves the Add and, after next is changed, the
    // Edit. The state of the boxes is noted before fillAndDone overwrites it.
    WindowDriver modal([&](QWidget *w) {
        auto *user = qobject_cast<frmUser *>(w);
        flags << user->AddEditFlag;
        boxes << user->txtUserName->text() + QLatin1Char('|') + user->txtPassword->text() + QLatin1Char('|') +
                     user->txtConfirmPass->text();
        return fillAndDone(w, next);
    });
    MessageRecorder messages;
    list.cmdAdd_Click();
    QCOMPARE(userNames(list), (QStringList{"admin", "clerk"}));
    // count returns the integer of a single-value query, so it serves here to fetch the id as
    // well.
    const qint32 clerk = m_inst->count(QStringLiteral("SELECT userid FROM USERS WHERE UserName = 'clerk'"));
    // The prefix marks an Argon2id hash in its usual encoded form, which shows that the password
    // itself is not what is stored.
    QVERIFY(m_inst->storedPassword(clerk).startsWith(QLatin1String("$argon2id$")));
    QVERIFY(verifyPassword(QStringLiteral("pw1"), m_inst->storedPassword(clerk)));

    // A new name, no password and the administrator tick: an edit may change the first and the
    // last without the password being typed again.
    next = {QStringLiteral("Bob"), QString(), QString(), true};
    list.selectRowBlock(rowOf(list, QStringLiteral("clerk")));
    list.cmdEdit_Click();
    QCOMPARE(flags, (QList<EditMode>{EditMode::Add, EditMode::Edit}));
    // Add opens with three empty boxes, "||". Edit fills in the name alone and leaves both
    // password boxes empty, "clerk||".
    QCOMPARE(boxes, (QStringList{"||", "clerk||"}));
    QCOMPARE(userNames(list), (QStringList{"admin", "Bob"}));
    // Looks the user up by the old id, which proves that the row was changed and not replaced by a
    // new one.
    QCOMPARE(m_inst->count(QStringLiteral("SELECT admin FROM USERS WHERE userid = ?"), {clerk}), 1);
    QVERIFY(messages.shown.isEmpty());
}

void UserScreensTest::deleteAnswered_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(QMessageBox::Yes);
    QTest::newRow("No") << int(QMessageBox::No);
}

void UserScreensTest::deleteAnswered()
{
    QFETCH(int, answer);
    const qint32 clerk = m_inst->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false);
    // Two rights are stored so that the end of the test can tell whether they went with the user
    // or stayed.
    QVERIFY(UserStore(m_inst->data())
                .setRights(clerk, {QStringLiteral("mnuMasterDoctors"), QStringLiteral("mnuUser")})
                .ok());
    frmUserList list;
    MessageRecorder messages;
    messages.answer = QMessageBox::StandardButton(answer);
    list.selectRowBlock(rowOf(list, QStringLiteral("clerk")));
    list.cmdDelete_Click();
    QCOMPARE(messages.texts(), QStringList{"Do you want to delete this record ?"});
    QCOMPARE(messages.shown.first().icon, MessageIcon::Question);
    const bool yes = answer == QMessageBox::Yes;
    QCOMPARE(userNames(list), yes ? QStringList{"admin"} : (QStringList{"admin", "clerk"}));
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERS")), yes ? 1 : 2);
    // Yes removes the user together with both rights, so no rows are left for an id that no longer
    // exists; No leaves both in place.
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERRIGHTS WHERE Userid = ?"), {clerk}),
             yes ? 0 : 2);
}

void UserScreensTest::editAndDeleteWithoutActiveRow()
{
    frmUserList list;
    // Takes away the active row, so that Edit and Delete have nothing to act on.
    list.selectRowBlock(-1);
    MessageRecorder messages;
    WindowDriver modal;
    list.cmdEdit_Click();
    list.cmdDelete_Click();
    QCOMPARE(messages.texts(), (QStringList{"No Record Selected", "No Record Selected"}));
    QCOMPARE(messages.shown.last().icon, MessageIcon::Information);
    // No user screen was opened, and the two messages are the refusals alone: Delete did not ask
    // its question first.
    QVERIFY(modal.shown.isEmpty());
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERS")), 1);
}

void UserScreensTest::doneRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank name") << "   "
                                << "pw"
                                << "pw"
                                << "User Name field can not be left blank.";
    // The comparison of the two password boxes respects case, in contrast to the one between user
    // names.
    QTest::newRow("confirmation differs in case") << "clerk"
                                                  << "pw"
                                                  << "PW"
                                                  << "Both password's are not same ";
    QTest::newRow("confirmation empty") << "clerk"
                                        << "pw"
                                        << ""
                                        << "Both password's are not same ";
    // "ADMIN" collides with the stored "admin", and the message repeats the name as typed, not as
    // stored.
    QTest::newRow("name taken in other case") << "ADMIN"
                                              << "pw"
                                              << "pw" << UserStore::duplicateNameMessage("ADMIN");
    // The name is trimmed before it is compared, and the message quotes it without the blanks.
    QTest::newRow("name taken, blanks around") << " admin "
                                               << "pw"
                                               << "pw" << UserStore::duplicateNameMessage("admin");
}

void UserScreensTest::doneRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    frmUserList list;
    MessageRecorder messages;
    // Starts at a value that Done cannot give. A 0 at the end therefore means that the screen did
    // open and refused; had it never opened, -1 would remain.
    int closed = -1;
    // The assignment is also the return value, so the driver and the test see the same result.
    WindowDriver modal([&](QWidget *w) { return closed = fillAndDone(w, {name, password, confirmation}); });
    list.cmdAdd_Click();
    QCOMPARE(closed, 0); // the screen stays open with what was typed
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.shown.first().icon, MessageIcon::None);
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERS")), 1);
    QCOMPARE(userNames(list), QStringList{"admin"});
}

void UserScreensTest::renameChecksOtherUsersOnly()
{
    m_inst->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false);
    frmUserList list;
    MessageRecorder messages;
    QString newName;
    // Keeps the administrator tick on: "admin" is the only administrator, and unticking would be
    // refused for a reason that has nothing to do with the name.
    WindowDriver modal([&](QWidget *w) { return fillAndDone(w, {newName, QString(), QString(), true}); });
    list.selectRowBlock(rowOf(list, QStringLiteral("admin")));
    // Differs from the other user's "clerk" in case alone and still counts as taken.
    newName = QStringLiteral("Clerk");
    list.cmdEdit_Click();
    QCOMPARE(messages.texts(), QStringList{UserStore::duplicateNameMessage("Clerk")});
    newName = QStringLiteral("ADMIN"); // its own name in other letters
    // No new selection is needed, because the refused edit left the row of "admin" active.
    list.cmdEdit_Click();
    // Still the one message of the first attempt, so the user's own row was left out of the
    // duplicate check.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(userNames(list), (QStringList{"ADMIN", "clerk"}));
}

void UserScreensTest::storedPasswordNeverShownEmptyBoxesKeepIt()
{
    const qint32 clerk = m_inst->addUser(QStringLiteral("clerk"), QStringLiteral("old"), false);
    const QString before = m_inst->storedPassword(clerk);
    frmUserList list;
    list.selectRowBlock(rowOf(list, QStringLiteral("clerk")));
    MessageRecorder messages;
    UserInput input{QStringLiteral("clerk"), QString(), QString()};
    WindowDriver modal([&](QWidget *w) {
        auto *user = qobject_cast<frmUser *>(w);
        // With a filled box the callback returns before Done is pressed. Nothing is saved then,
        // and the checks further down for the refusal and for the new password fail.
        if (!user->txtPassword->text().isEmpty() || !user->txtConfirmPass->text().isEmpty())
            return -1;
        return fillAndDone(w, input);
    });
    list.cmdEdit_Click();
    // Equal text means that the hash was left alone: hashing the same password again would use a
    // new salt and give a different string.
    QCOMPARE(m_inst->storedPassword(clerk), before);

    // A typed password needs its confirmation, and replaces the stored one trimmed.
    input = {QStringLiteral("clerk"), QStringLiteral(" new "), QString()};
    list.cmdEdit_Click();
    QCOMPARE(messages.texts(), QStringList{"Both password's are not same "});
    QCOMPARE(m_inst->storedPassword(clerk), before);
    // Both boxes now hold " new " with its blanks, and the password that works afterwards is
    // "new".
    input.confirmation = input.password;
    list.cmdEdit_Click();
    QVERIFY(verifyPassword(QStringLiteral("new"), m_inst->storedPassword(clerk)));
    QVERIFY(!verifyPassword(QStringLiteral("old"), m_inst->storedPassword(clerk)));
    // The old session must end before another user logs in. The login then proves the new password
    // on the way the program itself takes.
    endSession();
    QVERIFY(logIn(QStringLiteral("clerk"), QStringLiteral("new")));
}

void UserScreensTest::deleteRefusesTheLoggedInUserAndTheLastAdministrator()
{
    m_inst->addUser(QStringLiteral("boss"), QStringLiteral("pw"), true);
    m_inst->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false);
    MessageRecorder messages;
    messages.answer = QMessageBox::Yes; // each delete confirmed
    {
        // The block destroys this list before the session ends; the part after the block builds a
        // new one under the clerk's login.
        frmUserList list;
        list.selectRowBlock(rowOf(list, QStringLiteral("admin")));
        list.cmdDelete_Click();
        // The last message, because the confirmation came first: the refusal follows the Yes.
        QCOMPARE(messages.texts().last(), UserStore::loggedInUserMessage());
        QCOMPARE(messages.shown.last().icon, MessageIcon::Information);
        QCOMPARE(userNames(list), (QStringList{"admin", "boss", "clerk"}));
    }
    endSession();
    // Logged in as the clerk, neither "admin" nor "boss" is the current user, so what stops a
    // delete from here on is the rule about the last administrator alone.
    QVERIFY(logIn(QStringLiteral("clerk"), QStringLiteral("pw")));
    frmUserList list;
    // Drops the messages of the first part, so the comparison below counts from this login.
    messages.shown.clear();
    list.selectRowBlock(rowOf(list, QStringLiteral("admin")));
    list.cmdDelete_Click(); // boss remains an administrator
    QCOMPARE(userNames(list), (QStringList{"boss", "clerk"}));
    // With "admin" gone, boss is the only administrator left.
    list.selectRowBlock(rowOf(list, QStringLiteral("boss")));
    list.cmdDelete_Click();
    // Two questions and one refusal: the first delete went through without a further message, the
    // second was stopped after its confirmation.
    QCOMPARE(messages.texts(),
             (QStringList{"Do you want to delete this record ?", "Do you want to delete this record ?",
                          UserStore::lastAdministratorMessage()}));
    QCOMPARE(userNames(list), (QStringList{"boss", "clerk"}));
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE admin = 1")), 1);
}

void UserScreensTest::theLastAdministratorKeepsAdminUser()
{
    const QString refusal = QStringLiteral("You can not untick Admin User for the last administrator.");
    const qint32 admin = m_inst->count(QStringLiteral("SELECT userid FROM USERS WHERE UserName = 'admin'"));
    frmUserList list;
    MessageRecorder messages;
    int closed = -1;
    WindowDriver modal([&](QWidget *w) {
        // Name kept, no password and the tick removed, so the administrator flag is the single
        // thing this edit tries to change.
        return closed = fillAndDone(w, {QStringLiteral("admin"), QString(), QString(), false});
    });
    list.selectRowBlock(rowOf(list, QStringLiteral("admin")));
    list.cmdEdit_Click();
    QCOMPARE(closed, 0); // refused like a delete, the screen kept open
    QCOMPARE(messages.texts(), QStringList{refusal});
    QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
    QCOMPARE(m_inst->count(QStringLiteral("SELECT admin FROM USERS WHERE userid = ?"), {admin}), 1);
    // The save checks again inside its transaction, whatever the screen saw before.
    const auto demoted = UserStore(m_inst->data()).save(admin, QStringLiteral("admin"), std::nullopt, false);
    QVERIFY(!demoted);
    QCOMPARE(demoted.message(), refusal);
    QCOMPARE(m_inst->count(QStringLiteral("SELECT admin FROM USERS WHERE userid = ?"), {admin}), 1);

    // With another administrator the tick may go; then that one is the last.
    const qint32 boss = m_inst->addUser(QStringLiteral("boss"), QStringLiteral("pw"), true);
    messages.shown.clear();
    list.cmdEdit_Click();
    QCOMPARE(closed, 1);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(m_inst->count(QStringLiteral("SELECT admin FROM USERS WHERE userid = ?"), {admin}), 0);
    // The roles have turned: boss is the last one, so taking the flag is refused, while the next
    // line may rename him because the flag stays on.
    QVERIFY(!UserStore(m_inst->data()).save(boss, QStringLiteral("boss"), std::nullopt, false));
    QVERIFY(UserStore(m_inst->data()).save(boss, QStringLiteral("Boss"), std::nullopt, true));
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE admin = 1")), 1);
}

void UserScreensTest::editOfAVanishedUserAddsNothing()
{
    const qint32 clerk = m_inst->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false);
    frmUserList list;
    list.selectRowBlock(rowOf(list, QStringLiteral("clerk")));
    // Deleted over the test's own connection, so the open list still shows the clerk and offers a
    // row whose record is gone.
    QVERIFY(m_inst->exec(QStringLiteral("DELETE FROM USERS WHERE userid = ?"), {clerk}));
    MessageRecorder messages;
    int closed = -1;
    WindowDriver modal([&](QWidget *w) {
        // Name and passwords are filled in correctly, so the refusal can come from nothing but the
        // missing record.
        return closed = fillAndDone(w, {QStringLiteral("clerk"), QStringLiteral("x"), QStringLiteral("x")});
    });
    list.cmdEdit_Click();
    QCOMPARE(closed, 0);
    QCOMPARE(messages.texts(), QStringList{"This user no longer exists."});
    // Just "admin" is left. A save that fell back to inserting would have brought the clerk back
    // and made this 2.
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERS")), 1);
}

void UserScreensTest::failedDeleteKeepsUserAndRights()
{
    const qint32 clerk = m_inst->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false);
    QVERIFY(UserStore(m_inst->data())
                .setRights(clerk, {QStringLiteral("mnuMasterDoctors"), QStringLiteral("mnuUser")})
                .ok());
    // The user row refuses to go after its rights have gone: the rights must come back.
    QCOMPARE(addRefusingTrigger(m_inst->data(), QStringLiteral("keep_users"), QStringLiteral("BEFORE DELETE"),
                                QStringLiteral("USERS"), QStringLiteral("users are kept")),
             QString());
    frmUserList list;
    MessageRecorder messages;
    messages.answer = QMessageBox::Yes; // each delete confirmed
    list.selectRowBlock(rowOf(list, QStringLiteral("clerk")));
    list.cmdDelete_Click();
    // The question and then the failure. The second message must contain the trigger's text, so
    // the reason given by the database reaches the user.
    QCOMPARE(messages.shown.size(), 2);
    QVERIFY(messages.shown.last().text.contains(QLatin1String("users are kept")));
    // Both rights are back, which requires the two deletes to share one transaction; otherwise the
    // clerk would stay as a user without rights.
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERRIGHTS WHERE Userid = ?"), {clerk}), 2);
    QCOMPARE(userNames(list), (QStringList{"admin", "clerk"}));
}

void UserScreensTest::rightsRoundTrip()
{
    const qint32 clerk = m_inst->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false);
    // Listed in the order of the grid, because ticked returns them that way and the second screen
    // is compared with the same three names.
    const QStringList granted{QStringLiteral("mnuMasterDoctors"), QStringLiteral("mnuUser"),
                              QStringLiteral("mnuBackupdata")};
    {
        // The block destroys this screen, so the one in the next block has to read the ticks from
        // the database and cannot show leftovers.
        frmUserRights rights;
        MessageRecorder messages;
        // Calls the slot as a click on the node would. The user must be chosen before the ticks
        // are set, since the click shows that user's stored rights.
        rights.tvwDocuments_NodeClick(userNode(rights, QStringLiteral("clerk")));
        QCOMPARE(rights.chosenUserId(), clerk);
        QVERIFY(ticked(rights).isEmpty());
        for (const QString &name : granted)
            rights.grdMenus->item(menuRow(rights, name), 0)->setCheckState(Qt::Checked);
        rights.cmdOk_Click();
        QCOMPARE(messages.texts(), QStringList{"Saved Sucessfully"});
        QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
        QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERRIGHTS WHERE Userid = ?"), {clerk}),
                 3);
    }
    {
        frmUserRights again;
        again.tvwDocuments_NodeClick(userNode(again, QStringLiteral("clerk")));
        QCOMPARE(ticked(again), (QStringList{"mnuMasterDoctors", "mnuUser", "mnuBackupdata"}));
    }
    // Rights take effect on the menus of a user's own login, so the session changes from "admin"
    // to the clerk.
    endSession();
    QVERIFY(logIn(QStringLiteral("clerk"), QStringLiteral("pw")));
    frmMainform *main = frmMainform::instance();
    QVERIFY(main);
    // Works in both directions: a granted item must be enabled and every other governed one
    // disabled. QVERIFY2 names the item that fails.
    for (const auto &item : frmMainform::governedMenuItems())
        QVERIFY2(main->menuItem(item.name)->isEnabled() == granted.contains(item.name),
                 qPrintable(item.name));
    QVERIFY(main->menuItem(QStringLiteral("mnuChangePassword"))->isEnabled()); // not governed
}

void UserScreensTest::rightsOkWithoutUserOrFailingKeepsTheStoredRights()
{
    const qint32 clerk = m_inst->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false);
    QVERIFY(UserStore(m_inst->data()).setRights(clerk, {QStringLiteral("mnuMasterDoctors")}).ok());
    frmUserRights rights;
    MessageRecorder messages;
    // A tick set while no user is chosen. Ok must not store it for anybody.
    rights.grdMenus->item(menuRow(rights, QStringLiteral("mnuUser")), 0)->setCheckState(Qt::Checked);
    rights.cmdOk_Click();
    QCOMPARE(messages.texts(), QStringList{"Select a user first"});
    // Counts the whole table, not just the clerk's rows, so a right stored under some other id
    // would show too.
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERRIGHTS")), 1);

    // A write that fails half way leaves the old rights whole.
    QCOMPARE(addRefusingTrigger(m_inst->data(), QStringLiteral("refuse_right"),
                                QStringLiteral("BEFORE INSERT"), QStringLiteral("USERRIGHTS"),
                                QStringLiteral("refused"), QStringLiteral("NEW.MenuName = 'mnuUser'")),
             QString());
    // Choosing the clerk puts his stored rights into the grid, which is why mnuUser is ticked once
    // more below.
    rights.tvwDocuments_NodeClick(userNode(rights, QStringLiteral("clerk")));
    rights.grdMenus->item(menuRow(rights, QStringLiteral("mnuMasterPatients")), 0)
        ->setCheckState(Qt::Checked);
    rights.grdMenus->item(menuRow(rights, QStringLiteral("mnuUser")), 0)->setCheckState(Qt::Checked);
    rights.cmdOk_Click();
    QVERIFY(messages.shown.last().text.contains(QLatin1String("refused")));
    // One row, and the next check shows that it is the old one. A write that is not rolled back
    // could leave mnuMasterPatients behind or lose mnuMasterDoctors.
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERRIGHTS WHERE Userid = ?"), {clerk}), 1);
    QCOMPARE(
        m_inst->count(QStringLiteral("SELECT COUNT(*) FROM USERRIGHTS WHERE MenuName = 'mnuMasterDoctors'")),
        1);
}

void UserScreensTest::rightsTreeMenusAndSearch()
{
    // An administrator, so that the tree has somebody to leave out.
    m_inst->addUser(QStringLiteral("boss"), QStringLiteral("pw"), true);
    const qint32 bob = m_inst->addUser(QStringLiteral("bob"), QStringLiteral("pw"), false);
    // Added after bob but expected before him, which shows that the tree is sorted by name and not
    // by id.
    m_inst->addUser(QStringLiteral("Alice"), QStringLiteral("pw"), false);
    frmUserRights rights;
    QCOMPARE(rights.tvwDocuments->topLevelItemCount(), 1);
    QTreeWidgetItem *root = rights.tvwDocuments->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("List Of Users"));
    QVERIFY(root->isExpanded());
    QStringList children;
    for (int i = 0; i < root->childCount(); ++i)
        children << root->child(i)->text(0);
    QCOMPARE(children, (QStringList{"Alice", "bob"})); // administrators are not listed

    // One row per governed item, in menu order, captions without "&".
    const auto items = frmMainform::governedMenuItems();
    QCOMPARE(rights.grdMenus->rowCount(), items.size());
    QCOMPARE(rights.grdMenus->item(0, 2)->text(), items.first().name);
    // Where the "&" stood between two blanks, both blanks stay, hence the double space in the
    // expected caption.
    QCOMPARE(rights.grdMenus->item(menuRow(rights, QStringLiteral("mnuCompactRepair")), 1)->text(),
             QStringLiteral("Compact  Repair Database"));
    QCOMPARE(rights.grdMenus->horizontalHeaderItem(1)->text(), QStringLiteral("Menu Name"));
    // These items of the main menu are not subject to rights, so the grid must have no row for
    // them.
    for (const char *fixed : {"mnuChangePassword", "mnuFileLOgin", "mnuAbout", "mnuSep1"})
        QCOMPARE(menuRow(rights, QLatin1String(fixed)), -1);

    // Finds bob although the case differs. The search not only marks the node but also chooses the
    // user, so Ok would now save for bob.
    rights.txtSearch->setText(QStringLiteral("B"));
    QCOMPARE(rights.tvwDocuments->currentItem()->text(0), QStringLiteral("bob"));
    QCOMPARE(rights.chosenUserId(), bob);
    // No node starts with "Bx", so the last character is taken back and the cursor ends up behind
    // the "B".
    rights.txtSearch->setText(QStringLiteral("Bx"));
    QCOMPARE(rights.txtSearch->text(), QStringLiteral("B"));
    QCOMPARE(rights.txtSearch->cursorPosition(), 1);
    // An empty box makes the root current, since it is the first node of the tree.
    rights.txtSearch->setText(QString());
    QCOMPARE(rights.tvwDocuments->currentItem(), root);
    QCOMPARE(rights.chosenUserId(), bob); // the root chooses nobody
    rights.txtSearch->setText(QStringLiteral("l"));
    QCOMPARE(rights.tvwDocuments->currentItem(), root); // "List Of Users" comes first
}

void UserScreensTest::changePassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    // Rows that are refused expect "old" here: a message alone would not show whether the password
    // was changed all the same.
    QTest::addColumn<QString>("stored"); // the password that works afterwards
    QTest::newRow("changed, new one trimmed") << "clerk"
                                              << "old"
                                              << " new "
                                              << " new "
                                              << "Password has been changed successfully"
                                              << "new";
    // The old password is trimmed before it is verified, as the new one is before it is stored.
    QTest::newRow("old one typed with blanks") << "clerk"
                                               << " old "
                                               << "new"
                                               << "new"
                                               << "Password has been changed successfully"
                                               << "new";
    QTest::newRow("name in other case") << "CLERK"
                                        << "old"
                                        << "new"
                                        << "new"
                                        << "Password has been changed successfully"
                                        << "new";
    QTest::newRow("confirmation differs") << "clerk"
                                          << "old"
                                          << "new"
                                          << "New"
                                          << "Both password are not same"
                                          << "old";
    // "Old" against "old": a password must match in case, whereas the row above for "CLERK" shows
    // that the user name need not.
    QTest::newRow("old one wrong") << "clerk"
                                   << "Old"
                                   << "new"
                                   << "new"
                                   << "Incorrect old password"
                                   << "old";
    // Nobody's password may change here, so the check afterwards is still made on the clerk.
    QTest::newRow("unknown user") << "nobody"
                                  << "old"
                                  << "new"
                                  << "new"
                                  << "There is no user named nobody"
                                  << "old";
}

void UserScreensTest::changePassword()
{
    QFETCH(QString, user);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    // Somebody other than the logged-in user, so the rows also show that the name typed into the
    // box decides whose password is changed.
    const qint32 clerk = m_inst->addUser(QStringLiteral("clerk"), QStringLiteral("old"), false);
    frmChangePassword screen;
    QCOMPARE(screen.txtUserName->text(), QStringLiteral("admin")); // the logged-in user
    QCOMPARE(screen.txtPassword->echoMode(), QLineEdit::Password);
    screen.txtUserName->setText(user);
    screen.txtPassword->setText(oldPassword);
    screen.txtChangePassword->setText(newPassword);
    screen.txtConfirmPassword->setText(confirmation);
    MessageRecorder messages;
    // The screen is never run as a modal window; calling the slot on the constructed object is
    // enough, and its messages go to the recorder.
    screen.cmdDone_Click();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
    QCOMPARE(messages.shown.first().title, QStringLiteral("Orvane"));
    // Holds after a success too: an accepted dialog would give 1, so the screen is left for the
    // user to close.
    QCOMPARE(screen.result(), 0); // stays open
    QVERIFY(verifyPassword(stored, m_inst->storedPassword(clerk)));
}

void UserScreensTest::menuOpensTheScreens()
{
    // The screens have to be registered before the menu items are triggered, since the main window
    // is not given them in another way here.
    registerScreens(shellScreens());
    frmMainform *main = frmMainform::instance();
    WindowDriver modal([](QWidget *w) {
        // The row count is a convenient number to hand back; the test compares just the object
        // names of the windows shown.
        if (auto *list = qobject_cast<frmUserList *>(w))
            return list->grdUsers->rowCount();
        return 0;
    });
    // Each trigger returns once its window has been closed by the driver, so the names are
    // recorded in the order of this list.
    for (const char *item : {"mnuUser", "mnuChangePassword", "mnuUserRights"})
        main->menuItem(QLatin1String(item))->trigger();
    QCOMPARE(modal.shown, (QStringList{"frmUserList", "frmChangePassword", "frmUserRights"}));
}

ORVANE_TEST(UserScreensTest)

} // namespace orvane::test

#include "UserScreensTest.moc"

// USERS and USERRIGHTS: list, fetch, save, delete, rights and password change.
#include "UserStore.h"

#include "BoundQuery.h"
#include "Passwords.h"
#include "UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

// Keeps user accounts and the menu rights that belong to them. Reads run straight on m_db, while
// every method that writes opens a UnitOfWork, makes its checks inside it and commits last, so a
// check and the write it guards belong to one transaction. Any return before the commit lets the
// unit's destructor roll back. Refusals come in two layers: a failed Result means the check could
// not be made, while a successful one holds either the text to show or nothing when the action is
// allowed. Deleting and demoting share the same last-administrator test.
QString UserStore::listSql()
{
    return QStringLiteral("SELECT userid,UserName FROM Users Order By UserName, userid");
}

namespace {

Result<QList<UserEntry>> readUsers(QSqlDatabase db, const QString &sql)
{
    using R = Result<QList<UserEntry>>;
    QSqlQuery q(db);
    // The rows are walked once from first to last, so the driver need not keep earlier ones for
    // going back.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return R::failed(failureText(q));
    QList<UserEntry> users;
    const Result<> read = forEachRow(q, [&] { users.append({q.value(0).toInt(), q.value(1).toString()}); });
    if (!read)
        return read;
    return users;
}

// Whether taking the administrator flag from this user would leave no administrator.
Result<bool> isLastAdministrator(QSqlDatabase db, qint32 userid)
{
    // The user's own flag and the number of administrators come from one statement, so both
    // describe the same state of the table.
    QSqlQuery q(db);
    if (Result<> o = readBound(q,
                               QStringLiteral("SELECT admin, (SELECT COUNT(*) FROM USERS WHERE admin = 1) "
                                              "FROM USERS WHERE userid = ?"),
                               {userid});
        !o)
        return o;
    // Flag 1 with a count of 1 gives true; flag 1 with a count of 2, or flag 0 with any count,
    // gives false. An id without a row also gives false, so an unknown user is not refused here.
    return q.next() && q.value(0).toInt() == 1 && q.value(1).toInt() <= 1;
}

// The refusal checks, on whatever transaction the caller holds.
Result<std::optional<QString>> refusalFor(QSqlDatabase db, qint32 userid, qint32 loggedInUserId)
{
    using R = Result<std::optional<QString>>;
    // This comparison needs no query and goes first, so an only administrator who tries to delete
    // their own account reads the logged-in message, not the last-administrator one.
    if (userid == loggedInUserId)
        return R(UserStore::loggedInUserMessage());
    const auto last = isLastAdministrator(db, userid);
    if (!last)
        return R::failed(last.message());
    if (last.value())
        return R(UserStore::lastAdministratorMessage());
    return R(std::nullopt);
}

} // namespace

QString UserStore::duplicateNameMessage(const QString &userName)
{
    return QStringLiteral("The user name \"%1\" is already taken by another user.").arg(userName);
}

QString UserStore::loggedInUserMessage()
{
    return QStringLiteral("You can not delete the user who is logged in.");
}

QString UserStore::lastAdministratorMessage()
{
    return QStringLiteral("You can not delete the last administrator.");
}

QString UserStore::lastAdministratorDemotionMessage()
{
    return QStringLiteral("You can not untick Admin User for the last administrator.");
}

// Opens no transaction of its own: called alone it tells how things stand at the moment, and
// save() calls it again inside its unit, where the answer holds until the commit.
Result<std::optional<QString>> UserStore::demotionRefusal(qint32 userid) const
{
    using R = Result<std::optional<QString>>;
    const auto last = isLastAdministrator(m_db, userid);
    if (!last)
        return R::failed(last.message());
    return last.value() ? R(lastAdministratorDemotionMessage()) : R(std::nullopt);
}

Result<QList<UserEntry>> UserStore::list() const
{
    return readUsers(m_db, QStringLiteral("SELECT userid,UserName FROM Users Order By UserName, userid"));
}

Result<QList<UserEntry>> UserStore::ordinaryUsers() const
{
    return readUsers(
        m_db, QStringLiteral("SELECT userid,UserName FROM Users Where admin = 0 Order by UserName, userid"));
}

// An id without a row is a success holding nothing, which the caller must tell apart from a failed
// query.
Result<std::optional<UserRecord>> UserStore::fetch(qint32 userid) const
{
    using R = Result<std::optional<UserRecord>>;
    QSqlQuery q(m_db);
    if (Result<> o = readBound(
            q, QStringLiteral("SELECT userid, UserName, admin FROM USERS WHERE userid = ?"), {userid});
        !o)
        return o;
    if (!q.next())
        return R(std::nullopt);
    return R(UserRecord{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() == 1});
}

// A userid of 0 adds a user, any other changes that one, and the id comes back in both cases.
// Without a password an existing user keeps the stored one, while a new user gets the hash of an
// empty password.
Result<qint32> UserStore::save(qint32 userid, const QString &userName, const std::optional<QString> &password,
                               bool admin) const
{
    using R = Result<qint32>;
    const QString name = userName.trimmed();
    QString hash;
    if (password || userid == 0) {
        // Hashing comes before the unit is opened, so the write lock is not held meanwhile. An
        // empty hash is turned away here, which lets an empty one further down mean only that the
        // password stays as it is.
        hash = hashPassword(password.value_or(QString()));
        if (hash.isEmpty())
            return R::failed(QStringLiteral("The password could not be stored."));
    }
    const QString doing = QStringLiteral("Saving the user");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());

    // The column compares without letter case, so this finds "Admin" for "admin".
    QSqlQuery q(m_db);
    // The user's own row is left out of the count, so saving user 5 under an unchanged name finds
    // 0 and passes. A new user has id 0 and is compared with the existing rows.
    if (Result<> o =
            execBound(q, QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UserName = ? AND userid <> ?"),
                      {name, userid});
        !o)
        return whileDoing(doing, o);
    if (!q.next())
        return whileDoing(doing, Result<>::failed(failureText(q)));
    // Returning here leaves the unit uncommitted. When it has joined an enclosing unit, that
    // spoils the whole enclosing action, so a caller cannot pass over the refusal and still commit
    // the rest.
    if (q.value(0).toInt() > 0)
        return R::failed(duplicateNameMessage(name));
    // Checked again here: another workstation may have taken the flag from the other one.
    if (userid != 0 && !admin) {
        const auto refusal = demotionRefusal(userid);
        if (!refusal)
            return whileDoing(doing, refusal.outcome());
        if (refusal.value())
            return R::failed(*refusal.value());
    }

    const int adminFlag = admin ? 1 : 0;
    // Three cases: insert for id 0, update without the password column when no hash was made, and
    // update with it otherwise. Leaving the column out is what preserves the old password.
    const Result<> written =
        userid == 0
            ? execBound(q,
                        QStringLiteral("INSERT INTO USERS (UserName, password, admin) VALUES (?, ?, ?) "
                                       "RETURNING userid"),
                        {name, hash, adminFlag})
        : hash.isEmpty()
            ? execBound(q, QStringLiteral("UPDATE USERS SET UserName = ?, admin = ? WHERE userid = ?"),
                        {name, adminFlag, userid})
            : execBound(
                  q,
                  QStringLiteral("UPDATE USERS SET UserName = ?, password = ?, admin = ? WHERE userid = ?"),
                  {name, hash, adminFlag, userid});
    if (!written)
        return whileDoing(doing, written);
    // An update of a user deleted in the meantime succeeds in SQL but touches 0 rows; without this
    // test the caller would be told that the change was saved.
    if (userid != 0 && q.numRowsAffected() != 1)
        return R::failed(QStringLiteral("This user no longer exists."));
    // RETURNING serves both engines; a server's driver has no last insert id.
    const qint32 id = userid == 0 ? (q.next() ? q.value(0).toInt() : 0) : userid;
    // A RETURNING statement left open keeps its write pending, and the commit would fail.
    q.finish();
    if (const Result<> o = tx.commit(); !o)
        return whileDoing(doing, o);
    return id;
}

// Lets a caller ask before confirming a deletion. The answer can be out of date by the time
// remove() runs, so remove() asks the same question again.
Result<std::optional<QString>> UserStore::deletionRefusal(qint32 userid, qint32 loggedInUserId) const
{
    return refusalFor(m_db, userid, loggedInUserId);
}

Result<> UserStore::remove(qint32 userid, qint32 loggedInUserId) const
{
    const QString doing = QStringLiteral("Deleting the user");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    // Asked while the unit holds the write lock, so no other writer can take the flag from the
    // second-last administrator between this answer and the deletes.
    const auto refusal = refusalFor(m_db, userid, loggedInUserId);
    if (!refusal)
        return whileDoing(doing, refusal.outcome());
    if (refusal.value())
        return Result<>::failed(*refusal.value());
    // Rights go before their user, and both deletes share the unit: if the second fails, the
    // rights come back with the rollback.
    for (const char *sql :
         {"DELETE FROM USERRIGHTS WHERE Userid = ?", "DELETE FROM USERS WHERE userid = ?"}) {
        if (Result<> o = execStatement(m_db, QLatin1String(sql), {userid}); !o)
            return whileDoing(doing, o);
    }
    return whileDoing(doing, tx.commit());
}

// Replaces the whole set instead of adding to it: names missing from menuNames lose their right,
// and an empty list leaves the user with none. If an insert fails, the rollback restores the
// previous set.
Result<> UserStore::setRights(qint32 userid, const QStringList &menuNames) const
{
    const QString doing = QStringLiteral("Saving the user's rights");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    if (Result<> o = execStatement(m_db, QStringLiteral("DELETE FROM USERRIGHTS WHERE Userid = ?"), {userid});
        !o)
        return whileDoing(doing, o);
    QSqlQuery q(m_db);
    // Prepared once and run with new values for each menu name, which spares parsing the same
    // insert again.
    if (Result<> o =
            prepareBound(q, QStringLiteral("INSERT INTO USERRIGHTS (Userid, MenuName) VALUES (?, ?)"));
        !o)
        return whileDoing(doing, o);
    for (const QString &menu : menuNames) {
        if (Result<> o = runBound(q, {userid, menu}); !o)
            return whileDoing(doing, o);
    }
    return whileDoing(doing, tx.commit());
}

// An unknown name and a wrong old password are successful results with their own values; a failed
// Result is kept for database or hashing trouble. Both return without commit, having written
// nothing.
Result<PasswordChange> UserStore::changePassword(const QString &userName, const QString &oldPassword,
                                                 const QString &newPassword) const
{
    using R = Result<PasswordChange>;
    const QString doing = QStringLiteral("Changing the password");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    QSqlQuery q(m_db);
    // The name is trimmed as save() trims it before storing, so stray spaces around the typed name
    // do not hide the user.
    if (Result<> o = execBound(q, QStringLiteral("SELECT userid, password FROM USERS WHERE UserName = ?"),
                               {userName.trimmed()});
        !o)
        return whileDoing(doing, o);
    if (!q.next())
        return R(PasswordChange::UnknownUser);
    // The id is copied out because q is used again for the update, which discards the row it
    // stands on.
    const qint32 id = q.value(0).toInt();
    if (!verifyPassword(oldPassword, q.value(1).toString()))
        return R(PasswordChange::WrongOldPassword);
    const QString hash = hashPassword(newPassword);
    if (hash.isEmpty())
        return R::failed(QStringLiteral("The password could not be stored."));
    if (Result<> o =
            execBound(q, QStringLiteral("UPDATE USERS SET password = ? WHERE userid = ?"), {hash, id});
        !o)
        return whileDoing(doing, o);
    if (const Result<> o = tx.commit(); !o)
        return whileDoing(doing, o);
    return R(PasswordChange::Changed);
}

} // namespace orvane

// USERS and USERRIGHTS: list, fetch, save, delete, rights and password change.
#include "UserStore.h"

#include "Passwords.h"
#include "UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

QString UserStore::listSql()
{
    return QStringLiteral("SELECT userid,UserName FROM Users Order By UserName");
}

namespace {

Result<QList<UserEntry>> readUsers(QSqlDatabase db, const QString &sql)
{
    using R = Result<QList<UserEntry>>;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return R::failed(q.lastError().text());
    QList<UserEntry> users;
    while (q.next())
        users.append({q.value(0).toInt(), q.value(1).toString()});
    return users;
}

// Whether taking the administrator flag from this user would leave no administrator.
Result<bool> isLastAdministrator(QSqlDatabase db, qint32 userid)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT admin, (SELECT COUNT(*) FROM USERS WHERE admin = 1) FROM USERS "
                             "WHERE userid = ?"));
    q.addBindValue(userid);
    if (!q.exec())
        return Result<bool>::failed(q.lastError().text());
    return q.next() && q.value(0).toInt() == 1 && q.value(1).toInt() <= 1;
}

// The refusal checks, on whatever transaction the caller holds.
Result<std::optional<QString>> refusalFor(QSqlDatabase db, qint32 userid, qint32 loggedInUserId)
{
    using R = Result<std::optional<QString>>;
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
    return readUsers(m_db, QStringLiteral("SELECT userid,UserName FROM Users Order By UserName"));
}

Result<QList<UserEntry>> UserStore::ordinaryUsers() const
{
    return readUsers(m_db,
                     QStringLiteral("SELECT userid,UserName FROM Users Where admin = 0 Order by UserName"));
}

Result<std::optional<UserRecord>> UserStore::fetch(qint32 userid) const
{
    using R = Result<std::optional<UserRecord>>;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT userid, UserName, admin FROM USERS WHERE userid = ?"));
    q.addBindValue(userid);
    if (!q.exec())
        return R::failed(q.lastError().text());
    if (!q.next())
        return R(std::nullopt);
    return R(UserRecord{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() == 1});
}

Result<qint32> UserStore::save(qint32 userid, const QString &userName, const std::optional<QString> &password,
                               bool admin) const
{
    using R = Result<qint32>;
    const QString name = userName.trimmed();
    QString hash;
    if (password || userid == 0) {
        hash = hashPassword(password.value_or(QString()));
        if (hash.isEmpty())
            return R::failed(QStringLiteral("The password could not be stored."));
    }
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return R::failed(tx.message());

    // The column compares without letter case, so this finds "Admin" for "admin".
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UserName = ? AND userid <> ?"));
    q.addBindValue(name);
    q.addBindValue(userid);
    if (!q.exec() || !q.next())
        return R::failed(q.lastError().text());
    if (q.value(0).toInt() > 0)
        return R::failed(duplicateNameMessage(name));
    // Checked again here: another workstation may have taken the flag from the other one.
    if (userid != 0 && !admin) {
        const auto refusal = demotionRefusal(userid);
        if (!refusal)
            return R::failed(refusal.message());
        if (refusal.value())
            return R::failed(*refusal.value());
    }

    if (userid == 0) {
        q.prepare(QStringLiteral(
            "INSERT INTO USERS (UserName, password, admin) VALUES (?, ?, ?) RETURNING userid"));
        q.addBindValue(name);
        q.addBindValue(hash);
        q.addBindValue(admin ? 1 : 0);
    } else if (hash.isEmpty()) {
        q.prepare(QStringLiteral("UPDATE USERS SET UserName = ?, admin = ? WHERE userid = ?"));
        q.addBindValue(name);
        q.addBindValue(admin ? 1 : 0);
        q.addBindValue(userid);
    } else {
        q.prepare(QStringLiteral("UPDATE USERS SET UserName = ?, password = ?, admin = ? WHERE userid = ?"));
        q.addBindValue(name);
        q.addBindValue(hash);
        q.addBindValue(admin ? 1 : 0);
        q.addBindValue(userid);
    }
    if (!q.exec())
        return R::failed(q.lastError().text());
    if (userid != 0 && q.numRowsAffected() != 1)
        return R::failed(QStringLiteral("This user no longer exists."));
    // RETURNING serves both engines; a server's driver has no last insert id.
    const qint32 id = userid == 0 ? (q.next() ? q.value(0).toInt() : 0) : userid;
    // A RETURNING statement left open keeps its write pending, and the commit would fail.
    q.finish();
    if (const Result<> o = tx.commit(); !o)
        return R::failed(o.message());
    return id;
}

Result<std::optional<QString>> UserStore::deletionRefusal(qint32 userid, qint32 loggedInUserId) const
{
    return refusalFor(m_db, userid, loggedInUserId);
}

Result<> UserStore::remove(qint32 userid, qint32 loggedInUserId) const
{
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return Result<>::failed(tx.message());
    const auto refusal = refusalFor(m_db, userid, loggedInUserId);
    if (!refusal)
        return Result<>::failed(refusal.message());
    if (refusal.value())
        return Result<>::failed(*refusal.value());
    for (const char *sql :
         {"DELETE FROM USERRIGHTS WHERE Userid = ?", "DELETE FROM USERS WHERE userid = ?"}) {
        QSqlQuery q(m_db);
        q.prepare(QLatin1String(sql));
        q.addBindValue(userid);
        if (!q.exec())
            return Result<>::failed(q.lastError().text());
    }
    return tx.commit();
}

Result<> UserStore::setRights(qint32 userid, const QStringList &menuNames) const
{
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return Result<>::failed(tx.message());
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM USERRIGHTS WHERE Userid = ?"));
    q.addBindValue(userid);
    if (!q.exec())
        return Result<>::failed(q.lastError().text());
    q.prepare(QStringLiteral("INSERT INTO USERRIGHTS (Userid, MenuName) VALUES (?, ?)"));
    for (const QString &menu : menuNames) {
        q.addBindValue(userid);
        q.addBindValue(menu);
        if (!q.exec())
            return Result<>::failed(q.lastError().text());
    }
    return tx.commit();
}

Result<PasswordChange> UserStore::changePassword(const QString &userName, const QString &oldPassword,
                                                 const QString &newPassword) const
{
    using R = Result<PasswordChange>;
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return R::failed(tx.message());
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT userid, password FROM USERS WHERE UserName = ?"));
    q.addBindValue(userName.trimmed());
    if (!q.exec())
        return R::failed(q.lastError().text());
    if (!q.next())
        return R(PasswordChange::UnknownUser);
    const qint32 id = q.value(0).toInt();
    if (!verifyPassword(oldPassword, q.value(1).toString()))
        return R(PasswordChange::WrongOldPassword);
    const QString hash = hashPassword(newPassword);
    if (hash.isEmpty())
        return R::failed(QStringLiteral("The password could not be stored."));
    q.prepare(QStringLiteral("UPDATE USERS SET password = ? WHERE userid = ?"));
    q.addBindValue(hash);
    q.addBindValue(id);
    if (!q.exec())
        return R::failed(q.lastError().text());
    if (const Result<> o = tx.commit(); !o)
        return R::failed(o.message());
    return R(PasswordChange::Changed);
}

} // namespace orvane

// The users who may log in and the menu items granted to each: all SQL of USERS and USERRIGHTS.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

struct UserEntry
{
    qint32 userid = 0;
    QString UserName;
};

// A user as the edit screen shows it: never the password, only whether one is stored.
struct UserRecord
{
    qint32 userid = 0;
    QString UserName;
    bool admin = false;
};

enum class PasswordChange { Changed, UnknownUser, WrongOldPassword };

class UserStore
{
public:
    // The rows of the user list screen: key, then name.
    static QString listSql();
    explicit UserStore(QSqlDatabase db) : m_db(db) {}

    // Every user by name.
    Result<QList<UserEntry>> list() const;
    // The users who are not administrators, by name (the rights screen's tree).
    Result<QList<UserEntry>> ordinaryUsers() const;
    // The user of that id; nothing when there is none.
    Result<std::optional<UserRecord>> fetch(qint32 userid) const;

    // Adds a user (userid 0) or updates one; returns its userid. The name is stored without
    // the blanks around it, as the login looks it up, and must not be taken by another user
    // in any letter case. `password` nothing keeps the stored hash (update only). An update
    // that takes the administrator flag from the last administrator is refused.
    Result<qint32> save(qint32 userid, const QString &userName, const std::optional<QString> &password,
                        bool admin) const;

    // Why a user may not be deleted (the logged-in user, the last administrator); nothing
    // when the delete may go ahead.
    Result<std::optional<QString>> deletionRefusal(qint32 userid, qint32 loggedInUserId) const;
    // Deletes a user with its rights in one transaction, checking the refusals again inside it.
    Result<> remove(qint32 userid, qint32 loggedInUserId) const;
    // Why a user's administrator flag may not be taken away (the last administrator); nothing
    // when it may. The save checks it again inside its transaction.
    Result<std::optional<QString>> demotionRefusal(qint32 userid) const;

    // Replaces the menu items granted to a user in one transaction.
    Result<> setRights(qint32 userid, const QStringList &menuNames) const;

    // Checks the old password of the user of that name and stores the new one.
    Result<PasswordChange> changePassword(const QString &userName, const QString &oldPassword,
                                          const QString &newPassword) const;

    static QString duplicateNameMessage(const QString &userName);
    static QString loggedInUserMessage();
    static QString lastAdministratorMessage();
    static QString lastAdministratorDemotionMessage();

private:
    QSqlDatabase m_db;
};

} // namespace orvane

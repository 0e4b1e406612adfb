// The company list and the login attempt: files, connections and the user check.
#pragma once

#include "LoginState.h"
#include "platform/base/Result.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct CompanyEntry
{
    qint32 id = 0;
    QString name;
};

// The companies of "RerereRuzedor.mdb" in the order the database returns them.
Result<QList<CompanyEntry>> companyList(QSqlDatabase system);

enum class LoginStatus {
    Success,
    SelectCompanyFirst,
    DataDatabaseMissing,    // the setup window is offered
    SessionDatabaseMissing, // `path` names the expected file
    InvalidUser,
    InvalidPassword,
    DamagedDatabase, // `path` names the damaged data file
    Error,           // `message` carries the database's text
};

struct LoginAttempt
{
    LoginStatus status = LoginStatus::Error;
    QString message;
    QString path;
    LoginState state; // the state the login would switch to (filled as far as the attempt got)
};

// Checks a login without touching the running session: the new state is built aside and
// nothing is switched. `current` supplies what a login keeps (working period ...).
LoginAttempt attemptLogin(const QString &programFolder, qint32 companyId, const QString &companyName,
                          const QString &typedUserName, const QString &typedPassword,
                          const LoginState &current);

// Switches the login state and the three connections to a checked attempt. On failure
// the running session is left as it was.
Result<> activateLogin(const LoginState &state);

// Points the company's data and report folders at the program folder's "Templates" and
// "Reports" (the setup window's Automatic button).
Result<> setDefaultFolders(const QString &programFolder, qint32 companyId);

// The menu control names granted to a user.
Result<QSet<QString>> grantedMenuNames(qint32 userId, QSqlDatabase data);

// The SMS signature of the data database (empty when there is none).
QString smsSignature(QSqlDatabase data);

} // namespace orvane

// Opening the company program's database file, the same way the main program opens it.
#include "CompanyDatabase.h"

#include "core/Connections.h"
#include "core/LoginState.h"

#include <QFileInfo>

namespace company {

QString databasePath()
{
    return orvane::pathIn(orvane::programFolder(), QString::fromLatin1(DatabaseFileName));
}

orvane::Result<QSqlDatabase> openDatabase(const QString &path, const QString &connectionName)
{
    // isFile() is also false for a folder, so a folder at this path is reported as missing too.
    if (!QFileInfo(path).isFile())
        return orvane::Result<QSqlDatabase>::failed(QStringLiteral("%1 is missing").arg(path));
    if (const orvane::Result<> opened =
            orvane::openDatabaseFile(connectionName, path, orvane::DatabaseKind::System);
        !opened)
        return opened;
    // The false argument fetches the registered connection without trying to open it;
    // openDatabaseFile has just done that.
    return QSqlDatabase::database(connectionName, false);
}

// Creates the file first and then goes through openDatabase, so new and existing files are opened
// by the same steps.
orvane::Result<QSqlDatabase> createDatabase(const QString &path, const QString &connectionName)
{
    if (const orvane::Result<> created = orvane::createDatabaseFile(path, orvane::DatabaseKind::System);
        !created)
        return orvane::Result<QSqlDatabase>::failed(QStringLiteral("%1 exists already").arg(path));
    return openDatabase(path, connectionName);
}

void closeDatabase(const QString &connectionName)
{
    // The check makes closing a name that was not opened, or was closed before, do nothing.
    if (QSqlDatabase::contains(connectionName))
        orvane::dropConnection(connectionName);
}

} // namespace company

// Opening the company program's database file.
#include "CompanyDatabase.h"

#include "core/LoginState.h"
#include "schema/SchemaSteps.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace company {

QString databasePath()
{
    return orvane::pathIn(orvane::programFolder(), QString::fromLatin1(DatabaseFileName));
}

static orvane::Result<QSqlDatabase> openFile(const QString &path, const QString &connectionName)
{
    closeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // Other programs (the main program, a second workstation) use the same file.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return orvane::Result<QSqlDatabase>::failed(db.lastError().text());
    {
        // The pragma answers with a row; the statement must be finished before the upgrade commits.
        QSqlQuery wal(db);
        if (!wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return orvane::Result<QSqlDatabase>::failed(wal.lastError().text());
    }
    if (const orvane::Result<> upgraded = schema::upgrade(db, schema::DatabaseFile::System); !upgraded)
        return upgraded;
    return db;
}

orvane::Result<QSqlDatabase> openDatabase(const QString &path, const QString &connectionName)
{
    if (!QFileInfo(path).isFile())
        return orvane::Result<QSqlDatabase>::failed(QStringLiteral("%1 is missing").arg(path));
    return openFile(path, connectionName);
}

orvane::Result<QSqlDatabase> createDatabase(const QString &path, const QString &connectionName)
{
    if (QFileInfo::exists(path))
        return orvane::Result<QSqlDatabase>::failed(QStringLiteral("%1 exists already").arg(path));
    return openFile(path, connectionName);
}

void closeDatabase(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace company

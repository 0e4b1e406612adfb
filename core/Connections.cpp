// Named SQLite connections with open/close routines that never cut running work.
#include "Connections.h"

#include "schema/SchemaSteps.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace orvane {

namespace {

QHash<QString, int> &users()
{
    static QHash<QString, int> counts;
    return counts;
}

schema::DatabaseFile schemaOf(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::System:
        return schema::DatabaseFile::System;
    case DatabaseKind::Session:
        return schema::DatabaseFile::Session;
    case DatabaseKind::Data:
        break;
    }
    return schema::DatabaseFile::Data;
}

QSqlDatabase addSqlite(const QString &connectionName, const QString &path, bool mayCreate)
{
    if (QSqlDatabase::contains(connectionName))
        dropConnection(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    // mode=rw refuses to create a missing file, so a wrong folder is an error, not an empty database.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(mayCreate ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
    return db;
}

Result<> openAndUpgrade(QSqlDatabase db, DatabaseKind kind)
{
    if (!db.open())
        return Result<>::failed(db.lastError().text());
    QSqlQuery q(db);
    // The first statement is where SQLite notices a file that is not a database.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return Result<>::failed(q.lastError().text());
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return schema::upgrade(db, schemaOf(kind));
}

Result<> openIfClosed(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return Result<>::failed(
            QStringLiteral("The connection %1 does not exist: nobody has logged in.").arg(name));
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen())
        return {};
    if (!db.open())
        return Result<>::failed(db.lastError().text());
    return {};
}

void closeIfIdle(const QString &name)
{
    if (!QSqlDatabase::contains(name) || users().value(name) > 0)
        return;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen())
        db.close();
}

} // namespace

Result<> openDatabaseFile(const QString &connectionName, const QString &path, DatabaseKind kind)
{
    if (!QFileInfo::exists(path)) {
        if (QSqlDatabase::contains(connectionName))
            dropConnection(connectionName);
        return Result<>::failed(QStringLiteral("Could not find file '%1'.").arg(path));
    }
    Result<> outcome = openAndUpgrade(addSqlite(connectionName, path, false), kind);
    if (!outcome)
        QSqlDatabase::database(connectionName, false).close();
    return outcome;
}

Result<> createDatabaseFile(const QString &path, DatabaseKind kind)
{
    if (QFileInfo::exists(path))
        return Result<>::failed(QStringLiteral("The file '%1' exists already.").arg(path));
    const QString name = QStringLiteral("create:") + path;
    Result<> outcome = openAndUpgrade(addSqlite(name, path, true), kind);
    dropConnection(name);
    return outcome;
}

void dropConnection(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    users().remove(connectionName);
}

QSqlDatabase gDataConnection()
{
    return QSqlDatabase::database(QLatin1String(DataConnectionName), false);
}
QSqlDatabase gReportConnection()
{
    return QSqlDatabase::database(QLatin1String(ReportConnectionName), false);
}
QSqlDatabase gSystemConnection()
{
    return QSqlDatabase::database(QLatin1String(SystemConnectionName), false);
}
QSqlDatabase gSessionConnection()
{
    return QSqlDatabase::database(QLatin1String(SessionConnectionName), false);
}

Result<> OpenDataConnection()
{
    return openIfClosed(QLatin1String(DataConnectionName));
}

Result<> OpenReportConnection()
{
    return openIfClosed(QLatin1String(ReportConnectionName));
}

void CloseDataConnection()
{
    closeIfIdle(QLatin1String(DataConnectionName));
}

void CloseReportConnection()
{
    closeIfIdle(QLatin1String(ReportConnectionName));
}

int connectionUsers(const QString &connectionName)
{
    return users().value(connectionName);
}

namespace detail {
void retainConnection(const QString &connectionName)
{
    ++users()[connectionName];
}
void releaseConnection(const QString &connectionName)
{
    auto it = users().find(connectionName);
    if (it != users().end() && --it.value() <= 0)
        users().erase(it);
}
} // namespace detail

ConnectionUse::ConnectionUse(const QString &connectionName) : m_name(connectionName)
{
    m_outcome = openIfClosed(connectionName);
    if (m_outcome)
        detail::retainConnection(m_name);
}

ConnectionUse::~ConnectionUse()
{
    if (m_outcome)
        detail::releaseConnection(m_name);
}

QSqlDatabase ConnectionUse::database() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace orvane

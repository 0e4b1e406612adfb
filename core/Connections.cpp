// Named SQLite connections with open/close routines that never cut running work.
#include "Connections.h"

#include "BoundQuery.h"
#include "DataServer.h"
#include "platform/pgsql/PgDriver.h"
#include "schema/SchemaSteps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <unistd.h>

namespace orvane {

namespace {

DataDatabaseRedirect &redirect()
{
    static DataDatabaseRedirect r;
    return r;
}

// Where the tests' redirect puts the data file at `path`; empty: it stays a file.
QString redirectedLocation(const QString &path)
{
    return redirect() ? redirect()(QFileInfo(path).absoluteFilePath(), false) : QString();
}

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
    case DatabaseKind::Settings:
        return schema::DatabaseFile::Settings;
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
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    return db;
}

QString fileName(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString sqliteText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

Result<> faulty(DatabaseFileFault kind, const QString &message, DatabaseFileFault *fault)
{
    if (fault)
        *fault = kind;
    return Result<>::failed(message);
}

// SQLite's text alone ("file is not a database") leaves the user guessing which file and what next.
Result<> fromSqlError(const QSqlError &error, const QString &path, DatabaseFileFault *fault)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    const QString text = sqliteText(error);
    switch (code) {
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return faulty(DatabaseFileFault::Damaged,
                      QStringLiteral("The database file %1 is damaged (%2). Restore it from a backup.")
                          .arg(fileName(path), text),
                      fault);
    case 8: // SQLITE_READONLY
        return faulty(DatabaseFileFault::ReadOnly,
                      QStringLiteral("The database file %1 cannot be written (%2). Give the program's users "
                                     "write access to the file and its folder, then try again.")
                          .arg(fileName(path), text),
                      fault);
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return faulty(DatabaseFileFault::Other,
                      QStringLiteral("The database file %1 is locked by another program (%2). Try again when "
                                     "it has finished.")
                          .arg(fileName(path), text),
                      fault);
    default:
        break;
    }
    return faulty(DatabaseFileFault::Other,
                  QStringLiteral("The database file %1 could not be opened (%2). Check that the file and its "
                                 "folder exist and can be read and written.")
                      .arg(fileName(path), text),
                  fault);
}

} // namespace

// The page cache holds a month's list and its indexes (with SQLite's default of 2 MiB they are
// read again from the file system each time; measured on a laboratory of 1,000,000 patients,
// 64 MiB keeps them); memory is taken only as pages are read. They are set without waiting: behind
// a program that holds the file to itself each would wait the busy time-out before the action's own
// statement waits it again, and a connection without them is only slower.
void applyConnectionSettings(QSqlDatabase db)
{
    QSqlQuery q(db);
    const int busy =
        q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next() ? q.value(0).toInt() : BusyTimeoutMs;
    q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busy));
}

namespace {

SchemaUpgradeRunner &upgradeRunner()
{
    static SchemaUpgradeRunner runner;
    return runner;
}

} // namespace

void setSchemaUpgradeRunner(SchemaUpgradeRunner runner)
{
    upgradeRunner() = std::move(runner);
}

SchemaUpgradeRunner currentSchemaUpgradeRunner()
{
    return upgradeRunner();
}

Result<> upgradeSchema(QSqlDatabase db, schema::DatabaseFile file)
{
    const SchemaUpgradeRunner runner = upgradeRunner();
    if (!runner || schema::missingSteps(db, file) <= 0)
        return schema::upgrade(db, file);
    return runner([&](const schema::UpgradeHooks &hooks) { return schema::upgrade(db, file, hooks); });
}

namespace {

// A new file is laid out unseen: only an existing laboratory's data is "brought up to date".
enum class Opening { Existing, New };

Result<> openAndUpgrade(QSqlDatabase db, DatabaseKind kind, const QString &path, DatabaseFileFault *fault,
                        Opening opening = Opening::Existing)
{
    if (!db.open())
        return fromSqlError(db.lastError(), path, fault);
    QSqlQuery q(db);
    // The first statement is where SQLite notices a file that is not a database. The switch to
    // WAL needs the file to itself: when another program switches at the same moment, SQLite
    // answers one of them "locked" at once instead of waiting, so the switch waits here.
    QElapsedTimer waited;
    waited.start();
    while (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        if (!isBusyError(q.lastError()) || waited.elapsed() >= BusyTimeoutMs)
            return fromSqlError(q.lastError(), path, fault);
        QThread::msleep(5);
    }
    q.finish(); // its row left unread would keep a statement open through the upgrade
    applyConnectionSettings(db);
    const Result<> upgraded =
        opening == Opening::New ? schema::upgrade(db, schemaOf(kind)) : upgradeSchema(db, schemaOf(kind));
    if (!upgraded)
        return faulty(DatabaseFileFault::Other,
                      QStringLiteral("The database file %1 could not be brought up to date: %2")
                          .arg(fileName(path), upgraded.message()),
                      fault);
    return {};
}

// Checked before SQLite sees the file: SQLite takes an empty file for a new database and
// opens a write-protected one for reading without a word.
Result<> checkExistingFile(const QString &path, DatabaseFileFault *fault)
{
    const QFileInfo info(path);
    if (!info.exists())
        return faulty(
            DatabaseFileFault::Missing,
            QStringLiteral("The database file %1 is missing. Check the folders set for the company, "
                           "or restore the file from a backup.")
                .arg(fileName(path)),
            fault);
    if (!info.isFile())
        return faulty(DatabaseFileFault::Other,
                      QStringLiteral("%1 is not a database file but a folder or a device. Check the folders "
                                     "set for the company.")
                          .arg(fileName(path)),
                      fault);
    if (info.size() == 0)
        return faulty(
            DatabaseFileFault::Damaged,
            QStringLiteral("The database file %1 is empty: it is damaged. Restore it from a backup.")
                .arg(fileName(path)),
            fault);
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::access(native.constData(), W_OK) != 0 || ::access(folder.constData(), W_OK) != 0)
        return faulty(
            DatabaseFileFault::ReadOnly,
            QStringLiteral("The database file %1 is read-only. Give the program's users write access "
                           "to the file and to its folder, then try again.")
                .arg(fileName(path)),
            fault);
    return {};
}

} // namespace

Result<> openConnectionIfClosed(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return Result<>::failed(
            QStringLiteral("The connection %1 does not exist: nobody has logged in.").arg(name));
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen() && !serverSessionEnded(db))
        return {};
    if (pgsql::isServerConnection(db))
        return reopenServerConnection(name);
    if (!db.open())
        return fromSqlError(db.lastError(), QUrl(db.databaseName()).toLocalFile(), nullptr);
    applyConnectionSettings(db);
    return {};
}

namespace {

void closeIfIdle(const QString &name, bool evenOnServer = false)
{
    if (!QSqlDatabase::contains(name) || users().value(name) > 0)
        return;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // A server connection is a server process with its catalogue caches warmed: starting one
    // again for every action cost more than the action's statements (a day's work sheet spent
    // most of its time there). It stays open while the session lives; one the server ended
    // meanwhile is opened again at the next use.
    if (!evenOnServer && pgsql::isServerConnection(db) && !serverSessionEnded(db))
        return;
    if (db.isOpen())
        db.close();
}

} // namespace

Result<> openDatabaseFile(const QString &connectionName, const QString &path, DatabaseKind kind,
                          DatabaseFileFault *fault)
{
    if (fault)
        *fault = DatabaseFileFault::None;
    if (kind == DatabaseKind::Data && isServerLocation(path))
        return openServerDatabase(connectionName, path);
    if (Result<> checked = checkExistingFile(path, fault); !checked) {
        if (QSqlDatabase::contains(connectionName))
            dropConnection(connectionName);
        return checked;
    }
    if (kind == DatabaseKind::Data)
        if (const QString server = redirectedLocation(path); !server.isEmpty())
            return openServerDatabase(connectionName, server);
    Result<> outcome = openAndUpgrade(addSqlite(connectionName, path, false), kind, path, fault);
    if (!outcome)
        QSqlDatabase::database(connectionName, false).close();
    return outcome;
}

Result<> addDatabaseFile(const QString &connectionName, const QString &path, DatabaseKind kind)
{
    if (kind == DatabaseKind::Data && isServerLocation(path))
        return addServerDatabase(connectionName, path);
    if (kind == DatabaseKind::Data)
        if (const QString server = redirectedLocation(path); !server.isEmpty())
            return addServerDatabase(connectionName, server);
    addSqlite(connectionName, path, false);
    return {};
}

Result<> createDatabaseFile(const QString &path, DatabaseKind kind)
{
    if (QFileInfo::exists(path))
        return Result<>::failed(QStringLiteral("The file '%1' exists already.").arg(path));
    const QString name = QStringLiteral("create:") + path;
    Result<> outcome = openAndUpgrade(addSqlite(name, path, true), kind, path, nullptr, Opening::New);
    dropConnection(name);
    if (outcome && kind == DatabaseKind::Data && redirect())
        redirect()(QFileInfo(path).absoluteFilePath(), true);
    return outcome;
}

void setDataDatabaseRedirect(DataDatabaseRedirect r)
{
    redirect() = std::move(r);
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
    return openConnectionIfClosed(QLatin1String(DataConnectionName));
}

Result<> OpenReportConnection()
{
    return openConnectionIfClosed(QLatin1String(ReportConnectionName));
}

void CloseDataConnection()
{
    closeIfIdle(QLatin1String(DataConnectionName));
}

void CloseReportConnection()
{
    closeIfIdle(QLatin1String(ReportConnectionName));
}

void CloseConnectionsAtExit()
{
    closeIfIdle(QLatin1String(DataConnectionName), true);
    closeIfIdle(QLatin1String(ReportConnectionName), true);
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
void closeConnectionIfIdle(const QString &connectionName)
{
    closeIfIdle(connectionName);
}
} // namespace detail

ConnectionUse::ConnectionUse(const QString &connectionName) : m_name(connectionName)
{
    m_outcome = openConnectionIfClosed(connectionName);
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

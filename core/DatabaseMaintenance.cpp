// Compact and repair through VACUUM INTO a temporary file and an atomic rename.
#include "DatabaseMaintenance.h"

#include "Clock.h"
#include "ScratchConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvane {

namespace {

bool isBusyError(const QSqlError &error)
{
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6), extended codes included.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 5 || code == 6;
}

CompactOutcome failed(const QString &description, int number)
{
    return {CompactOutcome::Kind::Failed, description, number};
}

CompactOutcome fromSqlError(const QSqlError &error)
{
    const int number = error.nativeErrorCode().toInt();
    if (isBusyError(error))
        return {CompactOutcome::Kind::DatabaseInUse,
                error.databaseText().isEmpty() ? error.text() : error.databaseText(), number};
    return failed(error.databaseText().isEmpty() ? error.text() : error.databaseText(), number);
}

CompactOutcome inUse(const QString &description)
{
    return {CompactOutcome::Kind::DatabaseInUse, description, 5};
}

qint64 dataVersion(QSqlQuery &q)
{
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Checks the compacted copy and gives it the journal mode the program runs with.
CompactOutcome checkCopy(const QString &temporary)
{
    ScratchConnection copy(temporary);
    if (!copy.isOpen())
        return fromSqlError(copy.database().lastError());
    QSqlQuery q(copy.database());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
        return fromSqlError(q.lastError());
    if (q.value(0).toString() != QLatin1String("ok"))
        return failed(
            QStringLiteral("The compacted copy failed its integrity check: %1").arg(q.value(0).toString()),
            11);
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return fromSqlError(q.lastError());
    return {};
}

// Does the work while the original is held; the caller removes the copy on failure.
CompactOutcome compactHeld(QSqlDatabase source, const QString &databasePath, const QString &temporary)
{
    QSqlQuery q(source);
    // Leaving WAL needs the only connection to the file: this is where another user shows.
    // It also folds the WAL into the file, so nothing of the old file lives beside it.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
        return fromSqlError(q.lastError());
    if (!q.next() || q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return inUse(QStringLiteral("database is locked"));
    q.finish();
    const qint64 before = dataVersion(q);

    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(temporary);
    if (!q.exec())
        return fromSqlError(q.lastError());
    q.finish();
    if (CompactOutcome checked = checkCopy(temporary); !checked.ok())
        return checked;

    // Nobody may read or write the original from here until it is replaced.
    if (!q.exec(QStringLiteral("BEGIN EXCLUSIVE")))
        return fromSqlError(q.lastError());
    if (dataVersion(q) != before) {
        q.exec(QStringLiteral("ROLLBACK"));
        return inUse(
            QStringLiteral("The database was changed by another connection while it was compacted."));
    }
    QFile::setPermissions(temporary, QFile::permissions(databasePath));
    // rename(2) replaces the original in one step: there is no moment without a database.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(databasePath).constData()) !=
        0) {
        const int number = errno;
        q.exec(QStringLiteral("ROLLBACK"));
        return failed(
            QStringLiteral("Could not replace %1 with the compacted copy: %2")
                .arg(QDir::toNativeSeparators(databasePath), QString::fromLocal8Bit(std::strerror(number))),
            number);
    }
    q.exec(QStringLiteral("ROLLBACK"));
    return {};
}

} // namespace

bool isDamagedDatabaseError(const QString &nativeErrorCode)
{
    // SQLITE_CORRUPT (11) and SQLITE_NOTADB (26).
    const int code = nativeErrorCode.toInt() & 0xff;
    return code == 11 || code == 26;
}

Result<QString> CopyDamagedFileAside(const QString &databasePath)
{
    const QString copy =
        databasePath + QStringLiteral(".damaged-") + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFile::exists(copy) || !QFile::copy(databasePath, copy))
        return Result<QString>::failed(QStringLiteral("Could not copy %1 to %2.").arg(databasePath, copy));
    return copy;
}

CompactOutcome compactDatabaseFile(const QString &databasePath, int busyTimeoutMs)
{
    if (!QFileInfo(databasePath).isFile())
        return failed(QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(databasePath)),
                      ENOENT);
    const QString temporary = QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("chngMe.mdb"));
    // A copy left by an earlier failure is stale: the original was never given up for it.
    if (QFileInfo::exists(temporary) && !QFile::remove(temporary))
        return failed(QStringLiteral("Could not remove the old %1.").arg(QDir::toNativeSeparators(temporary)),
                      EEXIST);

    CompactOutcome outcome;
    {
        ScratchConnection source(databasePath, busyTimeoutMs);
        if (!source.isOpen())
            return fromSqlError(source.database().lastError());
        outcome = compactHeld(source.database(), databasePath, temporary);
        if (!outcome.ok()) {
            // Back to the program's journal mode (its connections would set it again anyway).
            QSqlQuery(source.database()).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
    }
    if (!outcome.ok())
        QFile::remove(temporary);
    return outcome;
}

Result<> CompactAndRepairDatabase(const QString &databasePath)
{
    const CompactOutcome outcome = compactDatabaseFile(databasePath);
    if (!outcome.ok())
        return Result<>::failed(outcome.description);
    return {};
}

} // namespace orvane

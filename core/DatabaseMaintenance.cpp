// Compact and repair through VACUUM INTO a temporary file and an atomic rename; recovery of a
// damaged file through the sqlite3 program.
#include "DatabaseMaintenance.h"

#include "BoundQuery.h"
#include "Clock.h"
#include "DataServer.h"
#include "DatabaseBackup.h"
#include "RunLock.h"
#include "ScratchConnection.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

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

QString damagedCopyName(const QString &databasePath)
{
    return databasePath + QStringLiteral(".damaged-") +
           Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// A copy kept earlier of the file as it is now: same size and time of change.
QString keptCopyOf(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    const QFileInfoList copies = info.absoluteDir().entryInfoList(
        QStringList{info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files, QDir::Name);
    for (const QFileInfo &copy : copies)
        if (copy.size() == info.size() &&
            copy.lastModified().toMSecsSinceEpoch() == info.lastModified().toMSecsSinceEpoch())
            return copy.absoluteFilePath();
    return {};
}

QString sqliteProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

// One short question to the sqlite3 program; empty on failure.
QString askSqlite(const QString &program, const QString &database, const QString &statement)
{
    QProcess p;
    p.start(program, {QStringLiteral("-batch"), database, statement});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Ends a child, and only that child, when the recovery gives up on it.
void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.kill();
    p.waitForFinished(2000);
}

// `sqlite3 source <command>` feeding `sqlite3 target`. A .dump that met damage ends in
// "ROLLBACK; -- due to errors"; that becomes COMMIT, so what could be read is kept.
QString transferSql(const QString &program, const QString &source, const QString &command,
                    const QString &target, const QString &afterwards, int timeoutMs)
{
    QProcess reader;
    QProcess writer;
    writer.setStandardOutputFile(QProcess::nullDevice());
    reader.start(program, {QStringLiteral("-batch"), source, command});
    writer.start(program, {QStringLiteral("-batch"), target});
    if (!reader.waitForStarted(10000) || !writer.waitForStarted(10000)) {
        stop(reader);
        stop(writer);
        return QStringLiteral("the sqlite3 program could not be started");
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray pending;
    QByteArray readerErrors;
    QByteArray writerErrors;
    auto collect = [](QProcess &p, QByteArray &into) {
        const QByteArray more = p.readAllStandardError();
        if (into.size() < 4096)
            into += more.left(4096 - into.size());
    };
    auto timedOut = [&] { return clock.elapsed() > timeoutMs; };
    for (;;) {
        if (timedOut()) {
            stop(reader);
            stop(writer);
            return QStringLiteral("the recovery did not finish within %1 minutes")
                .arg(timeoutMs / 60000.0, 0, 'f', 1);
        }
        reader.waitForReadyRead(100);
        pending += reader.readAllStandardOutput();
        collect(reader, readerErrors);
        collect(writer, writerErrors);
        // The last line is held back until the reader has finished: it may be the ROLLBACK.
        const qsizetype lastBreak = pending.lastIndexOf('\n');
        const qsizetype cut = lastBreak > 0 ? pending.lastIndexOf('\n', lastBreak - 1) : -1;
        if (cut >= 0) {
            writer.write(pending.left(cut + 1));
            pending.remove(0, cut + 1);
        }
        while (writer.bytesToWrite() > (1 << 20) && !timedOut())
            writer.waitForBytesWritten(100);
        if (reader.state() == QProcess::NotRunning && reader.bytesAvailable() == 0)
            break;
    }
    pending += reader.readAllStandardOutput();
    collect(reader, readerErrors);
    if (pending.trimmed().endsWith("ROLLBACK; -- due to errors"))
        pending.replace("ROLLBACK; -- due to errors", "COMMIT;");
    writer.write(pending + "\n" + afterwards.toUtf8());
    writer.closeWriteChannel();
    while (writer.state() != QProcess::NotRunning && !timedOut()) {
        writer.waitForFinished(100);
        collect(writer, writerErrors);
    }
    if (writer.state() != QProcess::NotRunning) {
        stop(writer);
        return QStringLiteral("the recovery did not finish within %1 minutes")
            .arg(timeoutMs / 60000.0, 0, 'f', 1);
    }
    collect(writer, writerErrors);
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        const QString text = QString::fromUtf8(readerErrors).trimmed().section(QLatin1Char('\n'), 0, 0);
        return text.isEmpty() ? QStringLiteral("SQLite could not read the file") : text;
    }
    // Single rows that do not fit are skipped, but a full disk loses rows silently.
    const QString written = QString::fromUtf8(writerErrors);
    if (written.contains(QLatin1String("disk is full")) || written.contains(QLatin1String("disk I/O error")))
        return written.trimmed().section(QLatin1Char('\n'), 0, 0);
    return {};
}

// A recovered copy is sound when SQLite finds it whole and it holds tables of a known version.
QString checkRecovered(const QString &path)
{
    ScratchConnection copy(path);
    if (!copy.isOpen())
        return copy.database().lastError().text();
    QSqlQuery q(copy.database());
    // The one value of a statement; a failed read is the copy's fault.
    const auto value = [&q](const QString &sql) -> Result<QVariant> {
        q.finish();
        if (!q.exec(sql))
            return Result<QVariant>::failed(q.lastError().text());
        const Result<bool> row = firstRow(q);
        if (!row)
            return row.outcome();
        return row.value() ? q.value(0) : QVariant();
    };
    const Result<QVariant> check = value(QStringLiteral("PRAGMA integrity_check"));
    if (!check)
        return check.message();
    if (check.value().toString() != QLatin1String("ok"))
        return QStringLiteral("the recovered copy failed its integrity check: %1")
            .arg(check.value().toString());
    if (const Result<QVariant> tables =
            value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
        !tables || tables.value().toInt() == 0)
        return QStringLiteral("no table could be recovered");
    if (const Result<QVariant> version = value(QStringLiteral("PRAGMA user_version"));
        !version || version.value().toInt() <= 0)
        return QStringLiteral("the version of the recovered tables is unknown");
    return {};
}

// Puts the recovered copy in place; the damaged file keeps its bytes under the kept name.
QString swapIn(const QString &databasePath, const QString &recovered, QString *kept)
{
    const QByteArray original = QFile::encodeName(databasePath);
    const QString copy = damagedCopyName(databasePath);
    const QByteArray aside = QFile::encodeName(copy);
    // A second name for the damaged file costs no room; the rename below frees the first.
    if (QFile::exists(copy) ||
        (::link(original.constData(), aside.constData()) != 0 && !QFile::copy(databasePath, copy)))
        return QStringLiteral("could not keep the damaged file as %1").arg(QDir::toNativeSeparators(copy));
    // An old log beside the file would be replayed into the recovered one.
    for (const char *suffix : {"-wal", "-journal"}) {
        const QString log = databasePath + QLatin1String(suffix);
        if (QFile::exists(log) && !QFile::rename(log, copy + QLatin1String(suffix)))
            return QStringLiteral("could not move %1 aside").arg(QDir::toNativeSeparators(log));
    }
    QFile::remove(databasePath + QStringLiteral("-shm"));
    QFile::setPermissions(recovered, QFile::permissions(databasePath));
    if (std::rename(QFile::encodeName(recovered).constData(), original.constData()) != 0)
        return QStringLiteral("could not put the recovered file in place: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    *kept = copy;
    return {};
}

// Tries ".recover", then ".dump" (the recovery of sqlite3 builds without it); returns why
// both failed, or sets `outcome` repaired.
QString recoverInto(const QString &databasePath, int timeoutMs, RepairOutcome &outcome)
{
    const QString program = sqliteProgram();
    if (program.isEmpty())
        return QStringLiteral("the sqlite3 program, which repairs database files, is not installed");
    const QString version = askSqlite(program, databasePath, QStringLiteral("PRAGMA user_version"));
    // .dump leaves the version out; without it the schema steps would run again.
    const QString afterwards =
        version.toInt() > 0 ? QStringLiteral("PRAGMA user_version = %1;\n").arg(version.toInt()) : QString();
    QString why;
    for (const QString &command : {QStringLiteral(".recover"), QStringLiteral(".dump")}) {
        QTemporaryFile target(databasePath + QStringLiteral(".recovered-XXXXXX"));
        if (!target.open())
            return QStringLiteral("could not write in the folder of the file: %1").arg(target.errorString());
        target.close();
        QString failure =
            transferSql(program, databasePath, command, target.fileName(), afterwards, timeoutMs);
        if (failure.isEmpty())
            failure = checkRecovered(target.fileName());
        if (failure.isEmpty()) {
            failure = swapIn(databasePath, target.fileName(), &outcome.keptCopy);
            if (failure.isEmpty()) {
                target.setAutoRemove(false); // it is the database now
                outcome.repaired = true;
                return {};
            }
            return failure;
        }
        why = failure; // .dump's reason is the plainer one
    }
    return why;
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

    if (!execBound(q, QStringLiteral("VACUUM INTO ?"), {temporary}))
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

QString compactCopyOf(const QString &databasePath)
{
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("chngMe.mdb"));
}

// The copy and what SQLite keeps beside it: a journal outliving its copy would be played back
// into the next compact's copy of the same name.
QStringList compactCopyFiles(const QString &databasePath)
{
    const QString copy = compactCopyOf(databasePath);
    return {copy, copy + QStringLiteral("-journal"), copy + QStringLiteral("-wal"),
            copy + QStringLiteral("-shm")};
}

// True when none is left.
bool removeCompactCopy(const QString &databasePath)
{
    bool gone = true;
    for (const QString &file : compactCopyFiles(databasePath))
        if (QFileInfo::exists(file) && !QFile::remove(file))
            gone = false;
    return gone;
}

// A compact holds a lock on the data folder while "chngMe.mdb" may exist: never one on the
// database file or the copy, whose SQLite locks a close of another descriptor would drop.
RunLock compactLock(const QString &databasePath, int waitMs)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        RunLock lock = RunLock::take(folder);
        if (lock.state() != RunLock::State::HeldByOther || clock.elapsed() >= waitMs)
            return lock;
        ::usleep(20 * 1000);
    }
}

} // namespace

void removeLeftoverCompactCopy(const QString &databasePath)
{
    const QStringList files = compactCopyFiles(databasePath);
    if (std::none_of(files.begin(), files.end(),
                     [](const QString &file) { return QFileInfo(file).isFile(); }))
        return;
    const RunLock lock = compactLock(databasePath, 0);
    if (lock.held())
        removeCompactCopy(databasePath);
}

bool isDamagedDatabaseError(const QString &nativeErrorCode)
{
    // SQLITE_CORRUPT (11) and SQLITE_NOTADB (26).
    const int code = nativeErrorCode.toInt() & 0xff;
    return code == 11 || code == 26;
}

Result<QString> CopyDamagedFileAside(const QString &databasePath, bool *madeNow)
{
    if (madeNow)
        *madeNow = false;
    if (const QString kept = keptCopyOf(databasePath); !kept.isEmpty())
        return kept;
    const QString copy = damagedCopyName(databasePath);
    const QString native = QDir::toNativeSeparators(databasePath);
    if (QFile::exists(copy) || !QFile::copy(databasePath, copy)) {
        QFile::remove(copy);
        return Result<QString>::failed(
            QStringLiteral("Could not copy %1 to %2.").arg(native, QDir::toNativeSeparators(copy)));
    }
    // The copy carries the file's time, which is how the next login knows it was kept.
    QFile file(copy);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QFileInfo(databasePath).lastModified(), QFileDevice::FileModificationTime)) {
        file.close();
        QFile::remove(copy);
        return Result<QString>::failed(QStringLiteral("Could not finish the copy of %1 as %2.")
                                           .arg(native, QDir::toNativeSeparators(copy)));
    }
    if (madeNow)
        *madeNow = true;
    return copy;
}

RepairOutcome RepairDamagedDatabase(const QString &databasePath, int timeoutMs)
{
    RepairOutcome outcome;
    if (isServerLocation(databasePath)) {
        outcome.description =
            QStringLiteral(
                "the repair of damaged files does not apply to a database on a server (%1): the server keeps "
                "it sound; its administrator restores it from a backup with pg_restore")
                .arg(describeServer(databasePath));
        return outcome;
    }
    const QFileInfo info(databasePath);
    if (const QString kept = keptCopyOf(databasePath); !kept.isEmpty()) {
        // Recovery of the same bytes gives the same result: say so again, try nothing.
        outcome.keptCopy = kept;
        outcome.metBefore = true;
        outcome.description = QStringLiteral("it was found damaged before and could not be repaired then");
        return outcome;
    }
    if (info.size() == 0)
        outcome.description = QStringLiteral("the file is empty: nothing is left in it to recover");
    else
        outcome.description = recoverInto(databasePath, timeoutMs, outcome);
    if (outcome.repaired)
        return outcome;
    bool made = false;
    const Result<QString> copy = CopyDamagedFileAside(databasePath, &made);
    if (copy)
        outcome.keptCopy = copy.value();
    else
        outcome.description += QStringLiteral("; ") + copy.message();
    return outcome;
}

QString damagedFileReport(const QString &databasePath, const RepairOutcome &outcome)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(databasePath).absoluteFilePath());
    if (outcome.repaired)
        return QStringLiteral(
                   "The database file %1 was damaged and has been repaired. The damaged file was kept "
                   "as %2.\nRows on the damaged parts of the file may be missing: check the latest "
                   "work.")
            .arg(file, QDir::toNativeSeparators(outcome.keptCopy));
    QString text = QStringLiteral("The database file %1 is damaged and cannot be repaired (%2).")
                       .arg(file, outcome.description);
    if (!outcome.keptCopy.isEmpty())
        text +=
            QStringLiteral("\nA copy of it was kept as %1.").arg(QDir::toNativeSeparators(outcome.keptCopy));
    const QString backup = lastKnownBackup(databasePath);
    if (backup.isEmpty())
        text +=
            QStringLiteral("\nNo backup of it is known here. Restore %1 from your newest backup, then start "
                           "the program again.")
                .arg(QFileInfo(databasePath).fileName());
    else
        text +=
            QStringLiteral("\nThe last backup is %1 (%2). Restore %3 from it, then start the program again.")
                .arg(QDir::toNativeSeparators(backup),
                     QFileInfo(backup).lastModified().toString(QStringLiteral("dd-MMM-yyyy HH:mm")),
                     QFileInfo(databasePath).fileName());
    return text;
}

// On a server the database is never swapped for a copy: VACUUM ANALYZE gives its free space back
// and refreshes the planner's figures while the other workstations go on working.
CompactOutcome compactServerDatabase(const QString &location)
{
    const QString name = QStringLiteral("orvane:compact");
    CompactOutcome outcome;
    if (const Result<> opened = openServerDatabase(name, location); !opened)
        return failed(opened.message(), 0);
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        if (!q.exec(QStringLiteral("VACUUM ANALYZE")))
            outcome = failed(QStringLiteral("%1 could not be compacted: %2")
                                 .arg(describeServer(location), q.lastError().text()),
                             0);
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    return outcome;
}

CompactOutcome compactDatabaseFile(const QString &databasePath, int busyTimeoutMs)
{
    if (isServerLocation(databasePath))
        return compactServerDatabase(databasePath);
    const QString file = QDir::toNativeSeparators(QFileInfo(databasePath).absoluteFilePath());
    if (!QFileInfo(databasePath).isFile())
        return failed(
            QStringLiteral("The database file %1 is missing. Check the data folder of the company, or "
                           "restore the file from a backup.")
                .arg(file),
            ENOENT);
    // SQLite would compact an empty file into an empty database and put that in place.
    if (QFileInfo(databasePath).size() == 0)
        return failed(
            QStringLiteral("The database file %1 is empty: it is damaged. Restore it from a backup.")
                .arg(file),
            11);
    const QString temporary = compactCopyOf(databasePath);
    const RunLock running = compactLock(databasePath, busyTimeoutMs);
    if (running.state() == RunLock::State::HeldByOther)
        return inUse(QStringLiteral("The database is being compacted by another program."));
    // A copy left by a failed or killed compact is stale: the original was never given up for it.
    if (!removeCompactCopy(databasePath))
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
        removeCompactCopy(databasePath);
    // SQLite's text alone does not say which file, nor what to do.
    const int code = outcome.errorNumber & 0xff;
    if (outcome.kind == CompactOutcome::Kind::Failed && (code == 11 || code == 26) &&
        !outcome.description.contains(file))
        outcome.description = QStringLiteral("The database file %1 is damaged (%2). Log in again to have it "
                                             "repaired, or restore it from a backup.")
                                  .arg(file, outcome.description);
    else if (outcome.kind == CompactOutcome::Kind::Failed && code == 8)
        outcome.description =
            QStringLiteral("The database file %1 cannot be written (%2). Give the program's "
                           "users write access to the file and its folder, then try again.")
                .arg(file, outcome.description);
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

// The backup: a VACUUM INTO snapshot of the live file in a private scratch folder, zipped by the
// platform layer, with progress and cancel.
#include "DatabaseBackup.h"

#include "BoundQuery.h"
#include "Clock.h"
#include "DataServer.h"
#include "DatabaseMaintenance.h"
#include "FileRows.h"
#include "LoginState.h"
#include "RunLock.h"
#include "SafeFileName.h"
#include "ScratchConnection.h"

#include "platform/zip/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// The folder of the last backup, in a small file beside the database, so every workstation
// on the same data knows where its backups went.
QString backupRecordOf(const QString &databasePath)
{
    return databasePath + QStringLiteral(".lastbackup");
}

void rememberBackupFolder(const QString &databasePath, const QString &folder)
{
    QSaveFile record(backupRecordOf(databasePath));
    // Only a hint for a later emergency: the backup itself has succeeded either way.
    if (record.open(QIODevice::WriteOnly) && record.write(QDir(folder).absolutePath().toUtf8()) >= 0)
        record.commit();
}

// The base of the scratch folders: the user's own, for nobody else to read.
Result<QString> privateScratchBase()
{
    const QString base = backupScratchFolder();
    const QByteArray native = QFile::encodeName(base);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Result<QString>::failed(
            QStringLiteral("Could not make the scratch folder %1: %2")
                .arg(QDir::toNativeSeparators(base), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st
    {
    };
    // Not a link, and ours: a folder someone else made in the shared temporary folder is not used.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        ::chmod(native.constData(), 0700) != 0)
        return Result<QString>::failed(
            QStringLiteral(
                "The scratch folder %1 is not a private folder of this user; remove it and try again.")
                .arg(QDir::toNativeSeparators(base)));
    return base;
}

bool processIsAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

constexpr const char *PartialPrefix = ".orvane-partial-";
constexpr const char *LockSuffix = ".lock";
constexpr const char *RunLockName = "run.lock";
constexpr const char *PartialNote = "partial";

QString hostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return QStringLiteral("host");
    // The name goes into a file name: only what is safe there.
    QString host = QString::fromLocal8Bit(name);
    for (QChar &c : host)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return host.isEmpty() ? QStringLiteral("host") : host;
}

// Without locks on the folder's file system, a partial's owner is known dead only when it ran
// on this machine: its name holds the machine and the process.
bool ownerIsGoneByName(const QString &token)
{
    const qsizetype dash = token.lastIndexOf(QLatin1Char('-'));
    const qsizetype before = dash > 0 ? token.lastIndexOf(QLatin1Char('-'), dash - 1) : -1;
    if (before <= 0)
        return false;
    bool ok = false;
    const qint64 pid = token.mid(before + 1, dash - before - 1).toLongLong(&ok);
    return ok && token.left(before) == hostName() && pid != ::getpid() && !processIsAlive(pid);
}

// The partial archives in a backup folder whose runs are gone: every file of a run's hidden
// name (the archive being written and libzip's temporary beside it), then the run's lock.
// A partial whose lock is held belongs to a live run, here or on another workstation.
void removeDeadPartials(const QString &folder)
{
    const QDir dir(folder);
    const QString prefix = QLatin1String(PartialPrefix);
    const QStringList names =
        dir.entryList(QStringList{prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    QStringList tokens;
    for (const QString &name : names) {
        const QString token = name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0);
        if (!token.isEmpty() && !tokens.contains(token))
            tokens << token;
    }
    for (const QString &token : tokens) {
        const QString lockPath = dir.filePath(prefix + token + QLatin1String(LockSuffix));
        RunLock lock;
        if (QFileInfo::exists(lockPath)) {
            lock = RunLock::take(lockPath);
            if (lock.state() == RunLock::State::HeldByOther)
                continue;
            if (lock.state() != RunLock::State::Held && !ownerIsGoneByName(token))
                continue;
        }
        // No lock file: a run makes it before anything else and removes it last, so its
        // owner has finished or died.
        for (const QString &name : names)
            if (name.startsWith(prefix + token + QLatin1Char('.')) || name == prefix + token)
                if (dir.filePath(name) != lockPath)
                    QFile::remove(dir.filePath(name));
        if (lock.held())
            lock.removeAndRelease(lockPath);
        else
            QFile::remove(lockPath);
    }
}

// The scratch folders of runs that were killed, with their copies, and the partial archives
// their notes name (a later backup may go to another folder).
void removeLeftovers(const QString &base)
{
    const QFileInfoList runs = QDir(base).entryInfoList(QStringList{QStringLiteral("backup-*")},
                                                        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &run : runs) {
        QDir dir(run.absoluteFilePath());
        const QString lockPath = dir.filePath(QLatin1String(RunLockName));
        RunLock lock;
        if (QFileInfo::exists(lockPath)) {
            lock = RunLock::take(lockPath);
            if (!lock.held())
                continue;
        } else {
            // Killed before its lock was made: its process tells.
            const qint64 pid = run.fileName().section(QLatin1Char('-'), 1, 1).toLongLong();
            if (pid == ::getpid() || processIsAlive(pid))
                continue;
        }
        QFile note(dir.filePath(QLatin1String(PartialNote)));
        if (note.open(QIODevice::ReadOnly)) {
            const QFileInfo partial(QString::fromUtf8(note.readAll()));
            note.close();
            if (partial.fileName().startsWith(QLatin1String(PartialPrefix)) && partial.absoluteDir().exists())
                removeDeadPartials(partial.absolutePath());
        }
        lock.release();
        dir.removeRecursively();
    }
}

// This run's hidden archive in the backup folder and the lock that shows it alive.
struct PartialArchive
{
    QString path;
    QString lockPath;
    RunLock lock;

    ~PartialArchive()
    {
        if (path.isEmpty())
            return;
        // libzip removes its own temporary on failure; this is the name it writes into.
        QFile::remove(path);
        lock.removeAndRelease(lockPath);
    }
};

Result<> makePartial(const QString &folder, PartialArchive &partial)
{
    const QString stem =
        QStringLiteral("%1%2-%3-").arg(QLatin1String(PartialPrefix), hostName()).arg(::getpid());
    QString why;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString random = QString::number(QRandomGenerator::system()->generate64(), 36);
        const QString path = QDir(folder).filePath(stem + random);
        RunLock lock = RunLock::create(path + QLatin1String(LockSuffix));
        if (lock.state() == RunLock::State::HeldByOther)
            continue; // taken for a dead run's in the moment before our lock: another name
        if (lock.state() == RunLock::State::Failed) {
            why = lock.error();
            break;
        }
        partial.path = path;
        partial.lockPath = path + QLatin1String(LockSuffix);
        partial.lock = std::move(lock);
        return {};
    }
    return Result<>::failed(
        QStringLiteral("Could not write in the folder %1: %2").arg(QDir::toNativeSeparators(folder), why));
}

// The partial starts as the day's archive when there is one, so its other entries stay; a
// second name costs no room and leaves the archive itself untouched.
Result<> startFromArchive(const QString &archive, const QString &partial)
{
    if (!QFileInfo::exists(archive))
        return {};
    if (::link(QFile::encodeName(archive).constData(), QFile::encodeName(partial).constData()) == 0 ||
        QFile::copy(archive, partial))
        return {};
    return Result<>::failed(
        QStringLiteral("Could not read the archive %1 to update it.").arg(QDir::toNativeSeparators(archive)));
}

// The share of one phase's work done so far (0 to 1); false stops it.
using PhaseProgress = std::function<bool(double share)>;

struct SnapshotWatch
{
    const PhaseProgress *report = nullptr;
    QString snapshot;
    qint64 expected = 0;
    QElapsedTimer clock;
    qint64 lastReport = -1000;
    bool stopped = false;
};

// Called by SQLite while it writes the snapshot; how far it is comes from the snapshot's size.
int onSnapshotProgress(void *state)
{
    auto *watch = static_cast<SnapshotWatch *>(state);
    const qint64 now = watch->clock.elapsed();
    if (now - watch->lastReport < 100)
        return 0;
    watch->lastReport = now;
    const qint64 written = QFileInfo(watch->snapshot).size();
    const double share =
        watch->expected > 0 ? qBound(0.0, double(written) / double(watch->expected), 1.0) : 0.0;
    if ((*watch->report)(share))
        return 0;
    watch->stopped = true;
    return 1; // SQLite stops the statement
}

// A consistent copy of the live file: VACUUM INTO runs in one read transaction, so the copy is
// the database as of one moment, never torn, while others go on writing.
Result<> takeSnapshot(const QString &databasePath, const QString &snapshot, const PhaseProgress &report,
                      bool *stopped)
{
    ScratchConnection source(databasePath);
    if (!source.isOpen())
        return Result<>::failed(
            QStringLiteral("The database file %1 could not be opened for the backup: %2")
                .arg(QDir::toNativeSeparators(databasePath), source.database().lastError().text()));
    QSqlQuery q(source.database());
    SnapshotWatch watch;
    watch.report = &report;
    watch.snapshot = snapshot;
    if (q.exec(QStringLiteral("SELECT (SELECT page_count FROM pragma_page_count()) - "
                              "(SELECT freelist_count FROM pragma_freelist_count()), "
                              "(SELECT page_size FROM pragma_page_size())")) &&
        q.next())
        watch.expected = q.value(0).toLongLong() * q.value(1).toLongLong();
    q.finish();
    sqlite3 *handle = sqliteHandle(source.database());
    if (handle) {
        watch.clock.start();
        sqlite3_progress_handler(handle, 1000, onSnapshotProgress, &watch);
    }
    const bool done = execBound(q, QStringLiteral("VACUUM INTO ?"), {snapshot}).ok();
    if (handle)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    *stopped = watch.stopped;
    if (!done)
        return Result<>::failed(QStringLiteral("The copy of %1 could not be taken: %2")
                                    .arg(QDir::toNativeSeparators(databasePath), q.lastError().text()));
    return {};
}

// The copy of a server database: pg_dump's custom format, which pg_restore reads back whole or
// table by table. The password comes from libpq's password file, as for the program's own
// connection; pg_dump takes one consistent snapshot while others write.
QString pgDumpProgram()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"),
                                          {QStringLiteral("/usr/lib/postgresql/15/bin")});
}

Result<> dumpServer(const QString &location, const QString &snapshot, const PhaseProgress &report,
                    bool *stopped)
{
    const QString program = pgDumpProgram();
    if (program.isEmpty())
        return Result<>::failed(
            QStringLiteral("The backup of a database on a server needs pg_dump, which is not "
                           "installed (Debian: postgresql-client)."));
    QProcess dump;
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.start(program, {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                         QStringLiteral("--file=") + snapshot, QStringLiteral("--dbname=") + location});
    if (!dump.waitForStarted(10000))
        return Result<>::failed(QStringLiteral("pg_dump could not be started: %1").arg(dump.errorString()));
    // pg_dump tells no progress: the bar moves slowly towards the end of its share while it runs.
    double share = 0;
    while (!dump.waitForFinished(100)) {
        share = share + (0.9 - share) * 0.02;
        if (report && !report(share)) {
            *stopped = true;
            dump.kill();
            dump.waitForFinished(5000);
            return Result<>::failed(QStringLiteral("cancelled"));
        }
    }
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        return Result<>::failed(QStringLiteral("The copy of %1 could not be taken: %2")
                                    .arg(describeServer(location), why.isEmpty() ? dump.errorString() : why));
    }
    return {};
}

// The archive's entry for a server database: its name with ".dump".
QString dumpEntryName(const QString &location)
{
    QString database;
    const QUrl url(location);
    if (url.isValid() && url.scheme().startsWith(QLatin1String("postgres")))
        database = url.path().mid(1);
    if (database.isEmpty())
        database = QStringLiteral("Quelvar");
    return safeFileName(database, QStringLiteral("Quelvar")) + QStringLiteral(".dump");
}

// Deflate's level: 6 (zlib's own default) keeps the archive within a few per cent of the
// smallest while it runs several times faster than 9; the archive stays a plain deflated zip
// that every unzip tool reads.
constexpr int CompressionLevel = 6;

// The share of the bar the copy takes; the rest is the archive, by the copy's bytes compressed.
// Measured on a big laboratory: the copy takes about a fifth of the time.
constexpr double SnapshotShare = 20;

// The percentage shown, rising by at least a tenth each time it is told, so the caller's events
// run often and each value it sees is new.
class BackupReport
{
public:
    explicit BackupReport(const BackupProgress &progress) : m_progress(progress) {}

    // False when cancelled.
    bool at(double percent, bool always = false)
    {
        if (!m_progress)
            return true;
        percent = qBound(0.0, percent, 100.0);
        if (percent <= m_last || (!always && percent < m_last + 0.1))
            return true;
        m_last = percent;
        return m_progress(percent);
    }
    PhaseProgress phase(double from, double span)
    {
        // The end of a phase is told by whoever comes next.
        return [this, from, span](double share) { return at(from + qBound(0.0, share, 1.0) * span * 0.999); };
    }

private:
    const BackupProgress &m_progress;
    double m_last = -1;
};

} // namespace

QString lastKnownBackup(const QString &databasePath)
{
    QFile record(backupRecordOf(databasePath));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    const QString folder = QString::fromUtf8(record.readAll()).trimmed();
    if (folder.isEmpty())
        return {};
    const QFileInfoList archives =
        QDir(folder).entryInfoList(QStringList{QStringLiteral("*_Brantoft.zip")}, QDir::Files, QDir::Time);
    const QString entry = QFileInfo(databasePath).fileName();
    for (const QFileInfo &archive : archives)
        if (zip::listEntries(archive.absoluteFilePath()).valueOr({}).contains(entry))
            return archive.absoluteFilePath();
    return {};
}

QString backupArchiveName(const QDate &day)
{
    return day.toString(QStringLiteral("MMddyyyy")) + QStringLiteral("_Brantoft.zip");
}

QString backupScratchFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("orvane-backup-%1").arg(::getuid()));
}

QString partialArchivePrefix()
{
    return QLatin1String(PartialPrefix);
}

Result<QString> BackupDatabase(const QString &databasePath, const QString &folder,
                               const BackupProgress &progress)
{
    using R = Result<QString>;
    const bool onServer = isServerLocation(databasePath);
    if (!onServer && !QFileInfo(databasePath).isFile())
        return R::failed(
            QStringLiteral("The database file %1 is missing: there is nothing to back up. Check the "
                           "data folder of the company.")
                .arg(QDir::toNativeSeparators(databasePath)));
    if (!QFileInfo(folder).isDir())
        return R::failed(
            QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
    BackupReport report(progress);
    const QString cancelled = QStringLiteral("The backup was cancelled; nothing was written.");
    if (!report.at(0, true))
        return R::failed(cancelled);

    const Result<QString> base = privateScratchBase();
    if (!base)
        return R::failed(base.message());
    removeLeftovers(base.value());
    removeDeadPartials(folder);
    if (!onServer)
        removeLeftoverCompactCopy(databasePath);

    // A private folder for the copy, removed on every way out of here; a killed run's is
    // removed next time.
    QTemporaryDir scratch(QDir(base.value()).filePath(QStringLiteral("backup-%1-XXXXXX").arg(::getpid())));
    if (!scratch.isValid())
        return R::failed(QStringLiteral("Could not make a scratch folder in %1: %2")
                             .arg(QDir::toNativeSeparators(base.value()), scratch.errorString()));
    const RunLock running = RunLock::create(scratch.filePath(QLatin1String(RunLockName)));
    PartialArchive partial;
    if (const Result<> made = makePartial(folder, partial); !made)
        return R::failed(made.message());
    {
        // Where this run's partial archive is, should the run be killed.
        QSaveFile note(scratch.filePath(QLatin1String(PartialNote)));
        if (!note.open(QIODevice::WriteOnly) || note.write(partial.path.toUtf8()) < 0 || !note.commit())
            return R::failed(QStringLiteral("Could not write in the scratch folder %1: %2")
                                 .arg(QDir::toNativeSeparators(scratch.path()), note.errorString()));
    }
    const QString archive = pathIn(folder, backupArchiveName(Clock::today()));
    const QString entryName = onServer ? dumpEntryName(databasePath) : QFileInfo(databasePath).fileName();

    // The copy: the part of the backup that knows the database engine.
    const QString snapshot = scratch.filePath(entryName);
    bool stopped = false;
    const PhaseProgress copying = report.phase(0, SnapshotShare);
    if (const Result<> taken = onServer ? dumpServer(databasePath, snapshot, copying, &stopped)
                                        : takeSnapshot(databasePath, snapshot, copying, &stopped);
        !taken)
        return R::failed(stopped ? cancelled : taken.message());
    if (!report.at(SnapshotShare, true))
        return R::failed(cancelled);

    // The archive, written under the partial's name and put in place when whole.
    if (const Result<> started = startFromArchive(archive, partial.path); !started)
        return R::failed(started.message());
    stopped = false;
    const PhaseProgress zipping = report.phase(SnapshotShare, 100 - SnapshotShare);
    const Result<> zipped = zip::addFile(
        partial.path, entryName, snapshot,
        [&](double done) {
            if (zipping(done))
                return true;
            stopped = true;
            return false;
        },
        CompressionLevel);
    if (!zipped)
        return R::failed(stopped ? cancelled : QString(zipped.message()).replace(partial.path, archive));
    if (std::rename(QFile::encodeName(partial.path).constData(), QFile::encodeName(archive).constData()) != 0)
        return R::failed(
            QStringLiteral("Could not put the archive %1 in place: %2")
                .arg(QDir::toNativeSeparators(archive), QString::fromLocal8Bit(std::strerror(errno))));
    if (!onServer)
        rememberBackupFolder(databasePath, folder);
    report.at(100, true);
    return archive;
}

} // namespace orvane

// The backup: a VACUUM INTO snapshot of the live file in a private scratch folder, zipped by the
// platform layer, with progress and cancel.
#include "DatabaseBackup.h"

#include "Clock.h"
#include "LoginState.h"
#include "ScratchConnection.h"

#include "platform/zip/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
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

constexpr const char *ArchiveNote = "archive";

// QtSql's SQLite driver hands out the sqlite3 handle of the same library the program links.
sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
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

// The scratch folders of runs that were killed, and the partial archives they left: libzip
// writes "<archive>.XXXXXX" beside the archive and renames it only at the end.
void removeLeftovers(const QString &base)
{
    const QFileInfoList runs = QDir(base).entryInfoList(QStringList{QStringLiteral("backup-*")},
                                                        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &run : runs) {
        const qint64 pid = run.fileName().section(QLatin1Char('-'), 1, 1).toLongLong();
        if (pid == ::getpid() || processIsAlive(pid))
            continue;
        QFile note(QDir(run.absoluteFilePath()).filePath(QLatin1String(ArchiveNote)));
        if (note.open(QIODevice::ReadOnly)) {
            const QFileInfo archive(QString::fromUtf8(note.readAll()));
            const QFileInfoList partials = archive.absoluteDir().entryInfoList(
                QStringList{archive.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
            // One still being written belongs to a backup of another workstation.
            const QDateTime quiet = QDateTime::currentDateTime().addSecs(-60);
            for (const QFileInfo &partial : partials)
                if (partial.lastModified() < quiet)
                    QFile::remove(partial.absoluteFilePath());
        }
        QDir(run.absoluteFilePath()).removeRecursively();
    }
}

struct SnapshotWatch
{
    const BackupProgress *report = nullptr;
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
    const int percent =
        watch->expected > 0 ? int(qBound(qint64(0), written * 49 / watch->expected, qint64(49))) : 0;
    if ((*watch->report)(percent))
        return 0;
    watch->stopped = true;
    return 1; // SQLite stops the statement
}

// A consistent copy of the live file: VACUUM INTO runs in one read transaction, so the copy is
// the database as of one moment, never torn, while others go on writing.
Result<> takeSnapshot(const QString &databasePath, const QString &snapshot, const BackupProgress &report,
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
    sqlite3 *handle = nativeHandle(source.database());
    if (handle) {
        watch.clock.start();
        sqlite3_progress_handler(handle, 1000, onSnapshotProgress, &watch);
    }
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(snapshot);
    const bool done = q.exec();
    if (handle)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    *stopped = watch.stopped;
    if (!done)
        return Result<>::failed(QStringLiteral("The copy of %1 could not be taken: %2")
                                    .arg(QDir::toNativeSeparators(databasePath), q.lastError().text()));
    return {};
}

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

Result<QString> BackupDatabase(const QString &databasePath, const QString &folder,
                               const BackupProgress &progress)
{
    using R = Result<QString>;
    if (!QFileInfo(databasePath).isFile())
        return R::failed(
            QStringLiteral("The database file %1 is missing: there is nothing to back up. Check the "
                           "data folder of the company.")
                .arg(QDir::toNativeSeparators(databasePath)));
    if (!QFileInfo(folder).isDir())
        return R::failed(
            QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
    const BackupProgress report = progress ? progress : BackupProgress([](int) { return true; });
    const QString cancelled = QStringLiteral("The backup was cancelled; nothing was written.");
    if (!report(0))
        return R::failed(cancelled);

    const Result<QString> base = privateScratchBase();
    if (!base)
        return R::failed(base.message());
    removeLeftovers(base.value());
    // A private folder, removed on every way out of here; a killed run's is removed next time.
    QTemporaryDir scratch(QDir(base.value()).filePath(QStringLiteral("backup-%1-XXXXXX").arg(::getpid())));
    if (!scratch.isValid())
        return R::failed(QStringLiteral("Could not make a scratch folder in %1: %2")
                             .arg(QDir::toNativeSeparators(base.value()), scratch.errorString()));
    const QString archive = pathIn(folder, backupArchiveName(Clock::today()));
    {
        // Where the partial archive of this run will be, should the run be killed.
        QSaveFile note(scratch.filePath(QLatin1String(ArchiveNote)));
        if (!note.open(QIODevice::WriteOnly) || note.write(archive.toUtf8()) < 0 || !note.commit())
            return R::failed(QStringLiteral("Could not write in the scratch folder %1: %2")
                                 .arg(QDir::toNativeSeparators(scratch.path()), note.errorString()));
    }
    const QString entryName = QFileInfo(databasePath).fileName();
    const QString snapshot = scratch.filePath(entryName);
    bool stopped = false;
    if (const Result<> taken = takeSnapshot(databasePath, snapshot, report, &stopped); !taken)
        return R::failed(stopped ? cancelled : taken.message());
    if (!report(50))
        return R::failed(cancelled);
    stopped = false;
    const Result<> zipped = zip::addFile(archive, entryName, snapshot, [&](double done) {
        if (report(50 + qBound(0, int(done * 50), 49)))
            return true;
        stopped = true;
        return false;
    });
    if (!zipped)
        return R::failed(stopped ? cancelled : zipped.message());
    rememberBackupFolder(databasePath, folder);
    report(100);
    return archive;
}

} // namespace orvane

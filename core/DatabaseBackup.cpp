// The backup: a VACUUM INTO snapshot of the live file, zipped by the platform layer.
#include "DatabaseBackup.h"

#include "Clock.h"
#include "LoginState.h"
#include "ScratchConnection.h"

#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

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
        if (zip::listEntries(archive.absoluteFilePath()).entries.contains(entry))
            return archive.absoluteFilePath();
    return {};
}

QString backupArchiveName(const QDate &day)
{
    return day.toString(QStringLiteral("MMddyyyy")) + QStringLiteral("_Brantoft.zip");
}

Result<QString> BackupDatabase(const QString &databasePath, const QString &folder)
{
    using R = Result<QString>;
    if (!QFileInfo(databasePath).isFile())
        return R::failure(
            QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(databasePath)));
    if (!QFileInfo(folder).isDir())
        return R::failure(
            QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));

    // The snapshot goes beside the archive: the chosen folder is where room was planned.
    QTemporaryDir scratch(QDir(folder).filePath(QStringLiteral(".backup-XXXXXX")));
    if (!scratch.isValid())
        return R::failure(QStringLiteral("Could not write in the folder %1: %2")
                              .arg(QDir::toNativeSeparators(folder), scratch.errorString()));
    const QString entryName = QFileInfo(databasePath).fileName();
    const QString snapshot = scratch.filePath(entryName);
    {
        ScratchConnection source(databasePath);
        if (!source.isOpen())
            return R::failure(source.database().lastError().text());
        // One read transaction: the copy is the database as of one moment, never torn.
        QSqlQuery q(source.database());
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(snapshot);
        if (!q.exec())
            return R::failure(q.lastError().text());
    }
    const QString archive = pathIn(folder, backupArchiveName(Clock::today()));
    if (const QString error = zip::addFile(archive, entryName, snapshot); !error.isEmpty())
        return R::failure(error);
    rememberBackupFolder(databasePath, folder);
    return archive;
}

} // namespace orvane

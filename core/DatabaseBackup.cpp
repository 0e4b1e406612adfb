// The backup: a VACUUM INTO snapshot of the live file, zipped by the platform layer.
#include "DatabaseBackup.h"

#include "Clock.h"
#include "LoginState.h"
#include "ScratchConnection.h"

#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace orvane {

QString backupArchiveName(const QDate &day)
{
    return day.toString(QStringLiteral("MMddyyyy")) + QStringLiteral("_Brantoft.zip");
}

Result<QString> BackupDatabase(const QString &databasePath, const QString &folder)
{
    using R = Result<QString>;
    if (!QFileInfo(databasePath).isFile())
        return R::failed(
            QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(databasePath)));
    if (!QFileInfo(folder).isDir())
        return R::failed(
            QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));

    // The snapshot goes beside the archive: the chosen folder is where room was planned.
    QTemporaryDir scratch(QDir(folder).filePath(QStringLiteral(".backup-XXXXXX")));
    if (!scratch.isValid())
        return R::failed(QStringLiteral("Could not write in the folder %1: %2")
                             .arg(QDir::toNativeSeparators(folder), scratch.errorString()));
    const QString entryName = QFileInfo(databasePath).fileName();
    const QString snapshot = scratch.filePath(entryName);
    {
        ScratchConnection source(databasePath);
        if (!source.isOpen())
            return R::failed(source.database().lastError().text());
        // One read transaction: the copy is the database as of one moment, never torn.
        QSqlQuery q(source.database());
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(snapshot);
        if (!q.exec())
            return R::failed(q.lastError().text());
    }
    const QString archive = pathIn(folder, backupArchiveName(Clock::today()));
    if (const QString error = zip::addFile(archive, entryName, snapshot); !error.isEmpty())
        return R::failed(error);
    return archive;
}

} // namespace orvane

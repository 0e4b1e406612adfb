// Backup of a database file into the day's zip archive.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QString>

#include <functional>

namespace orvane {

// The archive of a day: month, day and year in two, two and four digits, then "_Brantoft.zip".
QString backupArchiveName(const QDate &day);

// Told how far a backup has come (0 to 100, rising by at least a tenth between two calls, with
// the share of the copy's bytes compressed so far while the archive is written); returning
// false cancels it.
using BackupProgress = std::function<bool(double percent)>;

// Takes a consistent copy of the database (while its connections stay open and others may
// write) and stores it in folder/<today's archive> as one entry named like the file, without
// folder names. An archive of the same day is updated. Returns the archive's path.
// The copy is made in a private scratch folder of the program (backupScratchFolder()); the
// archive is written beside the backups under a hidden name (".orvane-partial-...", with a
// lock its run holds) and renamed into place when whole. Both are removed on every way out;
// what a killed run left, and a compact's "chngMe.mdb", go at the start of the next backup,
// never what a live run is still writing. A cancelled backup leaves an existing archive as
// it was and no partial one.
Result<QString> BackupDatabase(const QString &databasePath, const QString &folder,
                               const BackupProgress &progress = {});

// The hidden names a backup writes its archive under until it is whole.
QString partialArchivePrefix();

// The user's scratch folder for backups, in the temporary folder, readable by the user only.
QString backupScratchFolder();

// The newest backup archive known for a database file: the newest "*_Brantoft.zip" holding
// an entry named like the file in the folder the file's last backup went to (recorded beside
// the file). Empty when none is known.
QString lastKnownBackup(const QString &databasePath);

} // namespace orvane

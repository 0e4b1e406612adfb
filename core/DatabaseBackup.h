// Backup of a database file into the day's zip archive.
#pragma once

#include "Result.h"

#include <QDate>
#include <QString>

namespace orvane {

// The archive of a day: month, day and year in two, two and four digits, then "_Brantoft.zip".
QString backupArchiveName(const QDate &day);

// Takes a consistent copy of the database (while its connections stay open and others may
// write) and stores it in folder/<today's archive> as one entry named like the file, without
// folder names. An archive of the same day is updated. Returns the archive's path.
Result<QString> BackupDatabase(const QString &databasePath, const QString &folder);

// The newest backup archive known for a database file: the newest "*_Brantoft.zip" holding
// an entry named like the file in the folder the file's last backup went to (recorded beside
// the file). Empty when none is known.
QString lastKnownBackup(const QString &databasePath);

} // namespace orvane

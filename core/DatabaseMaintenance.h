// Compacting and repairing a database file in place without ever risking the original.
#pragma once

#include "platform/base/Result.h"

#include <QString>

namespace orvane {

struct CompactOutcome
{
    enum class Kind { Done, DatabaseInUse, Failed };
    Kind kind = Kind::Done;
    QString description;
    int errorNumber = 0; // SQLite's result code, or errno for a file operation
    bool ok() const { return kind == Kind::Done; }
};

// Compacts the file into "chngMe.mdb" beside it, checks the copy's integrity and puts it in
// place with one atomic rename. The file must be closed by every other connection: one that
// is still open, or another compact of the same folder, gives DatabaseInUse. On any failure
// the original keeps its content. A "chngMe.mdb" that a killed compact left is removed first,
// with its journal; the file it left in rollback-journal mode is back in WAL mode at its next
// open.
CompactOutcome compactDatabaseFile(const QString &databasePath, int busyTimeoutMs = 3000);

// Removes the "chngMe.mdb" that a killed compact left beside the file, with its journal, WAL and
// shared-memory files; one that a live compact (of any program on this machine) is writing stays.
void removeLeftoverCompactCopy(const QString &databasePath);

// The same, reduced to success or the description.
Result<> CompactAndRepairDatabase(const QString &databasePath);

// Copies a damaged file aside ("<name>.damaged-yyyyMMdd-HHmmss", with the file's own time of
// change) and returns the copy's path. A copy of the file as it is now that was kept before is
// returned instead of making another; `madeNow` tells which.
Result<QString> CopyDamagedFileAside(const QString &databasePath, bool *madeNow = nullptr);

struct RepairOutcome
{
    bool repaired = false;
    QString keptCopy;       // where the damaged file is kept; empty when it could not be kept
    bool metBefore = false; // this damaged file was met (and kept) before: not tried again
    QString description;    // why it could not be repaired, or could not be kept
};

// Repairs a damaged database file with SQLite's own recovery (the sqlite3 program's
// ".recover", else its ".dump", as a child process with a time-out) into a new file beside
// it, checks that file and puts it in place with one atomic rename; the damaged file is
// kept as "<name>.damaged-...". When that fails the file is copied aside once and stays.
// Every connection of this program to the file must be closed first.
RepairOutcome RepairDamagedDatabase(const QString &databasePath, int timeoutMs = 30 * 60 * 1000);

// What the user is told about a damaged database file after RepairDamagedDatabase.
QString damagedFileReport(const QString &databasePath, const RepairOutcome &outcome);

// True for the SQLite errors of a file that is damaged or not a database at all.
bool isDamagedDatabaseError(const QString &nativeErrorCode);

} // namespace orvane

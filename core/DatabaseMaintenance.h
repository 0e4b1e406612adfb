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
// is still open gives DatabaseInUse. On any failure the original keeps its content.
CompactOutcome compactDatabaseFile(const QString &databasePath, int busyTimeoutMs = 3000);

// The same, reduced to success or the description.
Result<> CompactAndRepairDatabase(const QString &databasePath);

// Copies a damaged file aside ("<name>.damaged-yyyyMMdd-HHmmss") before it is repaired;
// returns the copy's path.
Result<QString> CopyDamagedFileAside(const QString &databasePath);

// True for the SQLite errors of a file that is damaged or not a database at all.
bool isDamagedDatabaseError(const QString &nativeErrorCode);

} // namespace orvane

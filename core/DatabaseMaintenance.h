// Compacting and repairing a database file in place without ever risking the original.
#pragma once

#include "Result.h"

#include <QString>

namespace orvane {

// Compacts the file into "chngMe.mdb" beside it, checks the copy's integrity and puts it in
// place with one atomic rename. On any failure the original is left as it was.
Outcome CompactAndRepairDatabase(const QString &databasePath);

// Copies a damaged file aside ("<name>.damaged-yyyyMMdd-HHmmss") before it is repaired;
// returns the copy's path.
Result<QString> CopyDamagedFileAside(const QString &databasePath);

// True for the SQLite errors of a file that is damaged or not a database at all.
bool isDamagedDatabaseError(const QString &nativeErrorCode);

} // namespace orvane

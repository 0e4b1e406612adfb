// The backup and compact commands of the main window, with their messages.
#pragma once

#include <QString>

class QWidget;

namespace orvane {

// Asks for a folder and backs the data database up into today's archive there, showing its
// progress with a Cancel (BackupProgressWindow, through the modal seam). True when the
// archive was written.
bool RunDatabaseBackup(QWidget *mainWindow);

// Compacts a database file and tells the user the outcome; true when it was compacted.
// Every connection to the file must be closed first (the callers close their own).
bool CompactAndRepairWithMessages(const QString &databasePath, int busyTimeoutMs = 3000);

} // namespace orvane

// The maintenance commands: folder choice, progress or hourglass, and the messages around the core routines.
#include "MaintenanceCommands.h"

#include "BackupProgressWindow.h"
#include "BrowseForFolder.h"
#include "Seams.h"

#include "core/DataServer.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseMaintenance.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QDir>

namespace orvane {

namespace {
// Puts the dialogs and messages around two core routines, backup and compaction, and reduces each
// outcome to a bool. The backup goes from folder choice to progress window to one message for the
// way it ended. Compaction runs under the wait pointer and is then reported by its kind of
// outcome. True is returned only after the success message.
const QString BackupTitle = QStringLiteral("Brantoft Data Inc.");

// Qt keeps override cursors on a stack, so every set needs exactly one restore. Tying the pair to
// a scope keeps it balanced however the scope is left.
struct BusyPointer
{
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};
} // namespace

bool RunDatabaseBackup(QWidget *mainWindow)
{
    const QString folder = BrowseForFolder(mainWindow, QStringLiteral("Please select a folder backup"));
    if (folder.isEmpty()) {
        showMessage(QStringLiteral("No Folder Path Selected"), QMessageBox::Ok, MessageIcon::Information,
                    BackupTitle, mainWindow);
        return false;
    }
    const QString source = dataDatabaseOf(loginState());
    // The window runs the backup while it is shown, with its progress and Cancel.
    BackupProgressWindow progress(source, folder, mainWindow);
    showModal(&progress);
    // Tested before success or failure, since a cancelled run gets the titled information box
    // while a failed one gets a plain box without an icon.
    if (progress.cancelled()) {
        showMessage(progress.result().message(), QMessageBox::Ok, MessageIcon::Information, BackupTitle,
                    mainWindow);
        return false;
    }
    const Result<QString> &archive = progress.result();
    if (!archive) {
        showMessage(archive.message(), QMessageBox::Ok, MessageIcon::None, {}, mainWindow);
        return false;
    }
    showMessage(QDir::toNativeSeparators(archive.value()) + QStringLiteral(" is created Successfully"),
                QMessageBox::Ok, MessageIcon::Information, BackupTitle, mainWindow);
    return true;
}

bool CompactAndRepairWithMessages(const QString &databasePath, int busyTimeoutMs)
{
    CompactOutcome outcome;
    {
        // The inner block ends before any message is shown, so the boxes below appear with the
        // normal pointer; outcome is declared outside to outlive it.
        BusyPointer busy;
        outcome = compactDatabaseFile(databasePath, busyTimeoutMs);
    }
    switch (outcome.kind) {
    // A server location is named by describeServer; only a file path has its separators turned
    // into the platform's own.
    case CompactOutcome::Kind::Done:
        showMessage((isServerLocation(databasePath) ? describeServer(databasePath)
                                                    : QDir::toNativeSeparators(databasePath)) +
                    QStringLiteral(" is Compacted Successfully"));
        return true;
    case CompactOutcome::Kind::DatabaseInUse:
        showMessage(outcome.description);
        showMessage(QStringLiteral("The Orvane is ") +
                        QStringLiteral("running on some other Node Inform everbody to logout, ") +
                        QStringLiteral("Then Try Again!"),
                    QMessageBox::Ok, MessageIcon::Information, QStringLiteral("Logout"));
        return false;
    // Leaves the switch for the error message below, where a kind without a case of its own would
    // also end up.
    case CompactOutcome::Kind::Failed:
        break;
    }
    showMessage(QStringLiteral("Error Description :- ") + outcome.description + QLatin1Char('\n') +
                QStringLiteral("Error Number :- ") + QString::number(outcome.errorNumber));
    return false;
}

} // namespace orvane

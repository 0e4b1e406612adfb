// The registrations of the shell's services.
#include "ShellServices.h"

#include "MaintenanceCommands.h"
#include "ScreenRegistry.h"
#include "frmDeleteTransactions.h"
#include "frmcounter.h"

#include "core/LoginState.h"

namespace orvane {

// Registers two screens and two menu actions by name, each with a function that does the work when
// called; the screen functions make a new window on the given parent and ignore the QVariant.
void registerShellServices() {
  registerScreen(QStringLiteral("frmcounter"),
                 [](QWidget *parent, const QVariant &) -> QWidget * {
                   return new frmcounter(parent);
                 });
  registerScreen(QStringLiteral("frmDeleteTransactions"),
                 [](QWidget *parent, const QVariant &) -> QWidget * {
                   return new frmDeleteTransactions(parent);
                 });
  registerAction(QStringLiteral("mnuTorvikBackup"),
                 [](QWidget *mainWindow) { RunDatabaseBackup(mainWindow); });
  // The callers have closed this program's connections to the file first.
  registerAction(QStringLiteral("mnuCompactRepair"), [](QWidget *) {
    // The path is put together when the command runs, so it follows gDataLocation as it stands
    // then.
    CompactAndRepairWithMessages(
        pathIn(loginState().gDataLocation, QLatin1String(DataDatabaseName)));
  });
}

} // namespace orvane

// Registers the shell's service screens and commands with the main window's
// menu.
#pragma once

namespace orvane {

// "frmcounter" and "frmDeleteTransactions" as screens; "mnuTorvikBackup" (the
// backup) and "mnuCompactRepair" (compact and repair of the data database) as
// commands.
void registerShellServices();

} // namespace orvane

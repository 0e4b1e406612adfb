// The shell's screens and commands for the main window's menu, in one table.
#pragma once

#include "ScreenRegistry.h"

namespace orvane {

// Screens "frmcounter", "frmDeleteTransactions", "frmUserList", "frmChangePassword" and
// "frmUserRights"; commands "mnuTorvikBackup" (the backup), "mnuCompactRepair" (compact and repair
// of the data database) and "mnuEmployeeList" (the employee list in the report window).
const ScreenTable &shellScreens();

} // namespace orvane

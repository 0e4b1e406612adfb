// The table of the shell's screens and commands.
#include "ShellScreens.h"

#include "MaintenanceCommands.h"
#include "ReportWindow.h"
#include "frmChangePassword.h"
#include "frmDeleteTransactions.h"
#include "frmDesigner.h"
#include "frmUserList.h"
#include "frmUserRights.h"
#include "frmcounter.h"

#include "core/LoginState.h"

namespace orvane {

namespace {

// Ties screen and command names to the functions behind them: both arrays go into one table that
// shellScreens() hands out. A screen entry also fixes how it is shown, and frmDesigner is the only
// one that does not block the main window.
constexpr ScreenEntry screens[] = {
    {"frmcounter", ShowMode::Modal, makeScreen<frmcounter>},
    {"frmDeleteTransactions", ShowMode::Modal, makeScreen<frmDeleteTransactions>},
    {"frmUserList", ShowMode::Modal, makeScreen<frmUserList>},
    {"frmChangePassword", ShowMode::Modal, makeScreen<frmChangePassword>},
    {"frmUserRights", ShowMode::Modal, makeScreen<frmUserRights>},
    {"frmDesigner", ShowMode::Modeless, makeScreen<frmDesigner>},
};

void backUp(QWidget *mainWindow)
{
    RunDatabaseBackup(mainWindow);
}

// The callers have closed this program's connections to the file first.
void compactAndRepair(QWidget *)
{
    CompactAndRepairWithMessages(dataDatabaseOf(loginState()));
}

constexpr CommandEntry commands[] = {
    {"mnuTorvikBackup", backUp},
    {"mnuCompactRepair", compactAndRepair},
    {"mnuEmployeeList", printEmployeeList},
};

} // namespace

const ScreenTable &shellScreens()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const ScreenTable table{screens, commands};
    return table;
}

} // namespace orvane

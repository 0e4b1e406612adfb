// The table of the Tally, FTP and cell counter screens.
#include "ExchangeScreens.h"

#include "frmAutomation.h"
#include "frmConfigureFTP.h"
#include "frmExportToTally.h"
#include "frmT_TallyRep.h"
#include "frmTallySetting.h"
#include "frmUploadFTP.h"
#include "frmwebtransfer.h"

namespace orvane {

namespace {

// Ties the name of each exchange screen to how it is shown and to the function that makes it, and
// hands the list out as one shared table.
constexpr ScreenEntry screens[] = {
    {"frmAutomation", ShowMode::Modeless, makeScreen<frmAutomation>},
    {"frmConfigureFTP", ShowMode::Modal, makeScreen<frmConfigureFTP>},
    {"frmExportToTally", ShowMode::Modal, makeScreen<frmExportToTally>},
    {"frmT_TallyRep", ShowMode::Modal, makeScreen<frmT_TallyRep>},
    {"frmTallySetting", ShowMode::Modeless, makeScreen<frmTallySetting>},
    {"frmUploadFTP", ShowMode::Modal, makeScreen<frmUploadFTP>},
    {"frmwebtransfer", ShowMode::Modal, makeScreen<frmwebtransfer>},
};

} // namespace

const ScreenTable &exchangeScreens()
{
    // Built once, on the first call; callers may keep the reference for the rest of the program's
    // run.
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

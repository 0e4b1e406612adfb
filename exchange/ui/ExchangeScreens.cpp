// The table of the Tally, FTP and cell counter screens.
#include "ExchangeScreens.h"

#include "frmAutomation.h"
#include "frmExportToTally.h"
#include "frmT_TallyRep.h"
#include "frmTallySetting.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"frmAutomation", ShowMode::Modeless, makeScreen<frmAutomation>},
    {"frmExportToTally", ShowMode::Modal, makeScreen<frmExportToTally>},
    {"frmT_TallyRep", ShowMode::Modal, makeScreen<frmT_TallyRep>},
    {"frmTallySetting", ShowMode::Modeless, makeScreen<frmTallySetting>},
};

} // namespace

const ScreenTable &exchangeScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

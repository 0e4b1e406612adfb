// The table of the Tally and FTP screens.
#include "ExchangeScreens.h"

#include "frmExportToTally.h"
#include "frmT_TallyRep.h"
#include "frmTallySetting.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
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

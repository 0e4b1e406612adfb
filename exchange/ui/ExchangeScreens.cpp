// The table of the Tally, FTP and cell counter screens.
#include "ExchangeScreens.h"

#include "frmAutomation.h"

namespace orvane {

namespace {

constexpr ScreenEntry Screens[] = {
    {"frmAutomation", ShowMode::Modeless, makeScreen<frmAutomation>},
};

} // namespace

const ScreenTable &exchangeScreens()
{
    static const ScreenTable table{Screens, {}};
    return table;
}

} // namespace orvane

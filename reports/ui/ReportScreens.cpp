// The table of the register screens and the dashboard.
#include "ReportScreens.h"

#include "FrmDashBoard.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"FrmDashBoard", ShowMode::Modeless, makeScreen<FrmDashBoard>},
};

} // namespace

const ScreenTable &reportScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

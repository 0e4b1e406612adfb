// The table of the register screens and the dashboard.
#include "ReportScreens.h"

namespace orvane {

const ScreenTable &reportScreens()
{
    static const ScreenTable table{{}, {}}; // filled as the screens are built
    return table;
}

} // namespace orvane

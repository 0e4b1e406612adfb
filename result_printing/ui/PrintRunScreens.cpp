// The table of the period print run and the pending test register.
#include "PrintRunScreens.h"

#include "frmPendingTest.h"
#include "frmSmartReport.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"frmSmartReport", ShowMode::Modeless, makeScreen<frmSmartReport>},
    {"frmPendingTest", ShowMode::Modeless, makeScreen<frmPendingTest>},
};

} // namespace

const ScreenTable &printRunScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

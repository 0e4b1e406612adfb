// The table of the quick registration window.
#include "QuickRegistrationScreens.h"

#include "frmQuickPatient.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"frmQuickPatient", ShowMode::Modeless, &frmQuickPatient::open},
};

} // namespace

const ScreenTable &quickRegistrationScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

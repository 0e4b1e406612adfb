// The table of the registration's screens.
#include "RegistrationScreens.h"

#include "frmPatientLIst.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"frmPatientLIst", ShowMode::Modeless, &frmPatientLIst::open},
};

} // namespace

const ScreenTable &registrationScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

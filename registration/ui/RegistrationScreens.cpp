// The table of the registration's screens.
#include "RegistrationScreens.h"

#include "frmPatientLIst.h"
#include "frmQuickPatient.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"frmPatientLIst", ShowMode::Modeless, &frmPatientLIst::open},
    {"frmQuickPatient", ShowMode::Modeless, &frmQuickPatient::open},
};

} // namespace

const ScreenTable &registrationScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

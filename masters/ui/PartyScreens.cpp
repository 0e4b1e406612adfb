// The registrations of the party masters' screens.
#include "PartyScreens.h"

#include "frmCollectionCenterList.h"
#include "frmCollectionCenterRateList.h"
#include "frmDoctorList.h"
#include "frmEmployeeList.h"
#include "frmNarrations.h"
#include "frmRateList.h"

#include "core/ui/ScreenRegistry.h"

namespace orvane {

namespace {
// Registers the party masters' screens, each under its form name with a function that creates it.
// The name and the class are given separately, so each call must pair them correctly.
template <typename Screen> void add(const char *formName)
{
    // QLatin1String does not copy the characters, so pass string literals. Each call of the
    // function makes a new screen and ignores the QVariant.
    registerScreen(QLatin1String(formName),
                   [](QWidget *parent, const QVariant &) -> QWidget * { return new Screen(parent); });
}
} // namespace

void registerPartyScreens()
{
    add<frmDoctorList>("frmDoctorList");
    add<frmEmployeeList>("frmEmployeeList");
    add<frmCollectionCenterList>("frmCollectionCenterList");
    add<frmCollectionCenterRateList>("frmCollectionCenterRateList");
    add<frmNarrations>("frmNarrations");
    add<frmRateList>("frmRateList");
}

} // namespace orvane

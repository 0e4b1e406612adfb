// The table of the masters' screens.
#include "MasterScreens.h"

#include "frmCollectionCenterList.h"
#include "frmCollectionCenterRateList.h"
#include "frmDoctorList.h"
#include "frmEmployeeList.h"
#include "frmLabelGroupList.h"
#include "frmNarrations.h"
#include "frmProfileList.h"
#include "frmRateList.h"
#include "frmTestList.h"
#include "frmXTestList.h"

namespace orvane {

namespace {

// Lists the masters' screens as rows of form name, show mode and factory function, and hands them
// out as one shared table. The two rate list screens open modal and the others modeless. A new
// screen needs its include and a row here.
constexpr ScreenEntry screens[] = {
    {"frmDoctorList", ShowMode::Modeless, makeScreen<frmDoctorList>},
    {"frmEmployeeList", ShowMode::Modeless, makeScreen<frmEmployeeList>},
    {"frmCollectionCenterList", ShowMode::Modeless, makeScreen<frmCollectionCenterList>},
    {"frmCollectionCenterRateList", ShowMode::Modal, makeScreen<frmCollectionCenterRateList>},
    {"frmNarrations", ShowMode::Modeless, makeScreen<frmNarrations>},
    {"frmRateList", ShowMode::Modal, makeScreen<frmRateList>},
    {"frmTestList", ShowMode::Modeless, makeScreen<frmTestList>},
    {"frmProfileList", ShowMode::Modeless, makeScreen<frmProfileList>},
    {"frmLabelGroupList", ShowMode::Modeless, makeScreen<frmLabelGroupList>},
    {"frmXTestList", ShowMode::Modeless, makeScreen<frmXTestList>},
};

} // namespace

const ScreenTable &masterScreens()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The array it is built from has static storage too.
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

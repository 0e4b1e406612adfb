// The table of the bill list's and the outside-laboratory register's screens.
#include "BillListScreens.h"

#include "frmOutSource.h"
#include "frmPatientBillLIst.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"frmPatientBillLIst", ShowMode::Modal, makeScreen<frmPatientBillLIst>},
    {"frmOutSource", ShowMode::Modal, makeScreen<frmOutSource>},
};

} // namespace

const ScreenTable &billListScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

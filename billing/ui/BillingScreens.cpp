// The table of the billing screens.
#include "BillingScreens.h"

#include "frmPayments.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"frmPayments", ShowMode::Modeless, &frmPayments::open},
};

} // namespace

const ScreenTable &billingScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane

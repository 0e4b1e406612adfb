// The billing screens for the main window's menu, in one table.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

// The payment screen (Payments, and its toolbar button).
const ScreenTable &billingScreens();

} // namespace orvane

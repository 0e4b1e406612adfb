// the register screens and the dashboard for the main window's menu, in one table.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

const ScreenTable &reportScreens();

} // namespace orvane

// The masters' screens for the main window's menu, in one table.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

// Doctors, employees, collection centres and their rate lists, narrations, the rate list report,
// and the test catalogue's lists of tests, profiles, label groups and radiology tests.
const ScreenTable &masterScreens();

} // namespace orvane

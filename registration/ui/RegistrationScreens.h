// The registration's screens for the main window's menu, in one table.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

// The patient list (Patients, and its toolbar button).
const ScreenTable &registrationScreens();

} // namespace orvane

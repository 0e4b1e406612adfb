// The quick registration window for the main window's menu, in one table.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

// The quick registration window (the patient list's Quick Add).
const ScreenTable &quickRegistrationScreens();

} // namespace orvane

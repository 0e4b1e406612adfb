// The billing screens of the bill list and the outside-laboratory register, for the main menu.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

// Bill Details and Outsource Test.
const ScreenTable &billListScreens();

} // namespace orvane

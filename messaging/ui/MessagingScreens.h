// The SMS and e-mail screens for the main window's menu, in one table.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

const ScreenTable &messagingScreens();

} // namespace orvane

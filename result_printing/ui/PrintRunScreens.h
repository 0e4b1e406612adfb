// The period print run and the pending test register in one screen table.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

// frmSmartReport and frmPendingTest, both inside the main window.
const ScreenTable &printRunScreens();

} // namespace orvane

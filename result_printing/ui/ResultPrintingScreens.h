// The result printing screens in one table: the document lists and search and print.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

const ScreenTable &resultPrintingScreens();

} // namespace orvane

// The screen tables of every subsystem the main program carries.
#pragma once

#include "core/ui/ScreenRegistry.h"
#include "quick_registration/ui/QuickReportPrinting.h"

#include <QList>

namespace orvane {

// In the order of building; a subsystem with screens adds its table here.
const QList<const ScreenTable *> &programScreenTables();
// Registers them all (start-up, and the tests of the main window).
void registerProgramScreens();
// The quick registration window's reports through the result report printing.
QuickReportRoutines quickReportRoutines();

} // namespace orvane

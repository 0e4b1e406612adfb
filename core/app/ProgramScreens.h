// The screen tables of every subsystem the main program carries.
#pragma once

#include "core/ui/ScreenRegistry.h"

#include <QList>

namespace orvane {

// In the order of building; a subsystem with screens adds its table here.
const QList<const ScreenTable *> &programScreenTables();
// Registers them all (start-up, and the tests of the main window).
void registerProgramScreens();

} // namespace orvane

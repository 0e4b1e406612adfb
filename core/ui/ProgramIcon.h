// The icon of the main program and of the company program, for all their windows.
#pragma once

#include <QIcon>

namespace orvane {

// A laboratory flask, from the programs' resources.
QIcon programIcon();

} // namespace orvane

// The shell's own report, run by the menu's command "mnuEmployeeList" (ShellScreens).
#pragma once

class QWidget;

namespace orvane {

// Reports > Employee List: every employee by name, previewed modally.
void printEmployeeList(QWidget *mainWindow);

} // namespace orvane

// Registers the report window's commands with the main window's menu.
#pragma once

class QWidget;

namespace orvane {

// "mnuEmployeeList": the employee list in the report window.
void registerReportWindow();

// Reports > Employee List: every employee by name, previewed modally.
void printEmployeeList(QWidget *mainWindow);

} // namespace orvane

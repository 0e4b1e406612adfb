// The shell's own report: the employee list.
#include "ReportWindow.h"

#include "ReportPrinting.h"
#include "core/Connections.h"
#include "core/EmployeeListReport.h"

namespace orvane {

void printEmployeeList(QWidget *mainWindow)
{
    // The layout's letterhead reads the company row, so it is bound as table 2 like any other.
    ReportPrinting job(QStringLiteral("rptEmployees.rpt"), ReportKind::Register);
    job.bindQuery(1, QLatin1String(DataConnectionName), EmployeeListReport::sql());
    job.preview(mainWindow);
}

} // namespace orvane

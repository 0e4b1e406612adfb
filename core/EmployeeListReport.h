// The rows of the shell's employee list report.
#pragma once

#include <QString>

namespace orvane::EmployeeListReport {

// Every employee by name, all columns, as the layout reads them.
inline QString sql()
{
    return QStringLiteral("Select  * from Employee order by Employee_Name, Employee_id ");
}

} // namespace orvane::EmployeeListReport

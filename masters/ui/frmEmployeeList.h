// The list of the laboratory's employees.
#pragma once

#include "core/ui/MasterList.h"

namespace orvane {

class frmEmployeeList : public MasterList
{
    Q_OBJECT
public:
    explicit frmEmployeeList(QWidget *parent = nullptr);

    // Refills the grid from EMPLOYEE.
    void LoadEmployeelist() { load(); }

    QTableWidget *const grdEmployeeList;

private:
    static MasterListDeclaration declaration();
};

} // namespace orvane

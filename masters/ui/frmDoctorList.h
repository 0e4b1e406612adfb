// The list of referring doctors.
#pragma once

#include "core/ui/MasterList.h"

namespace orvane {

class frmDoctorList : public MasterList
{
    Q_OBJECT
public:
    explicit frmDoctorList(QWidget *parent = nullptr);

    // Refills the grid from DOCTOR.
    void LoadDoctorlist() { load(); }

    QTableWidget *const grdDoctorList;

private:
    static MasterListDeclaration declaration();
};

} // namespace orvane

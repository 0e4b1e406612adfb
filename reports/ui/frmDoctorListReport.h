// The doctor list labels: an address label per ticked doctor.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmDoctorListReport : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmDoctorListReport(QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
    QListWidget *lstDoctors = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    Result<TickEntries> listRows(const QSqlDatabase &db) const override;
    void printClicked() override;
};

} // namespace orvane

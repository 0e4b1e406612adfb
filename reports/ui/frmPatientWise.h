// The patient-wise collection report: what the ticked patients were charged, in detail or summed.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmPatientWise : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmPatientWise(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *cmdGo = nullptr;
    QListWidget *lstPatients = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QCheckBox *chkSummary = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    Result<TickEntries> listRows(const QSqlDatabase &db) const override;
    void printClicked() override;
};

} // namespace orvane

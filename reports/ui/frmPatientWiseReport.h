// The patient list labels: a label per ticked patient with the patient's tests.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmPatientWiseReport : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmPatientWiseReport(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *cmdGo = nullptr;
    QListWidget *lstPatients = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    Result<TickEntries> listRows(const QSqlDatabase &db) const override;
    void printClicked() override;
};

} // namespace orvane

// The result register: the register values of ticked patients, a line each.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmReportResultRegister : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmReportResultRegister(QWidget *parent = nullptr);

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

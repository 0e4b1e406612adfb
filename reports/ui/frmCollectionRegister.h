// The collection-centre register: the ticked centres' patients with their charges.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmCollectionRegister : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmCollectionRegister(QWidget *parent = nullptr);

    QDateEdit *dtStartDate = nullptr;
    QDateEdit *dtEndDate = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QListWidget *lstItem = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    Result<TickEntries> listRows(const QSqlDatabase &db) const override;
    void printClicked() override;
};

} // namespace orvane

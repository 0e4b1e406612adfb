// The collection-centre monthly bill: the ticked centres' registrations of a period.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmCollectionReport : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmCollectionReport(QWidget *parent = nullptr);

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

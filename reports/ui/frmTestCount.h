// The test count: how often the ticked items were ordered in a period.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmTestCount : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmTestCount(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QListWidget *lstTests = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    Result<TickEntries> listRows(const QSqlDatabase &db) const override;
    void printClicked() override;
};

} // namespace orvane

// The account book: every payment and refund entered in a period.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmDailyCollection : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmDailyCollection(QWidget *parent = nullptr);

    QDateEdit *dtStartDate = nullptr;
    QDateEdit *dtEndDate = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    void printClicked() override;
};

} // namespace orvane

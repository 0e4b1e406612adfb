// The daily entry register: the registrations of a period, day by day.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmDailyRegister : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmDailyRegister(QWidget *parent = nullptr);

    QDateEdit *dtStartDate = nullptr;
    QDateEdit *dtEndDate = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    void printClicked() override;
};

} // namespace orvane

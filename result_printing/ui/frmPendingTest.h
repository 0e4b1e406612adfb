// The pending test register screen: a date range and the register in the report window.
#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;

namespace orvane {

class frmPendingTest : public QWidget
{
    Q_OBJECT
public:
    explicit frmPendingTest(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QDateEdit *dtpStartdate = nullptr;
    QDateEdit *dtpEnddate = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOK_Click();
};

} // namespace orvane

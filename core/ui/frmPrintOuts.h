// The small window of a period for counting print-outs; nothing opens it yet.
#pragma once

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QPushButton;

namespace orvane {

class frmPrintOuts : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrintOuts(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QDateEdit *dtpStartDate = nullptr;
    QDateEdit *dtpEndDate = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOk_Click();
    void cmdCancel_Click();
};

} // namespace orvane

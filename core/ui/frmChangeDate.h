// The working period window.
#pragma once

#include <QDialog>

// Declares the dialog that edits the working period; its pickers and buttons are public, and the
// event filter lets Enter in a picker confirm.
class QDateEdit;
class QPushButton;

namespace orvane {

class frmChangeDate : public QDialog
{
    Q_OBJECT
public:
    explicit frmChangeDate(QWidget *parent = nullptr);

    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOk_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace orvane

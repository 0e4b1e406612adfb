// The screen on which a user changes a password, knowing the old one.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class frmChangePassword : public QDialog
{
    Q_OBJECT
public:
    explicit frmChangePassword(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtChangePassword = nullptr;
    QLineEdit *txtConfirmPassword = nullptr;
    QPushButton *cmdDone = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdDone_Click();
    void cmdCancel_Click();
};

} // namespace orvane

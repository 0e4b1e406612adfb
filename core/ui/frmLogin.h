// The login window with its company list.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class frmLogin : public QDialog
{
    Q_OBJECT
public:
    // `reLogin`: opened from the main window, where Cancel keeps the running session.
    explicit frmLogin(bool reLogin = false, QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QComboBox *cboCompany = nullptr;
    QLineEdit *txtusername = nullptr;
    QLineEdit *txtpassword = nullptr;
    QPushButton *cmdLogin = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *Image2 = nullptr;

    void cmdLogin_Click();
    void cmdCancel_Click();

    // True after a login that switched the session.
    bool loggedIn() const { return m_loggedIn; }

private:
    bool m_reLogin;
    bool m_loggedIn = false;
};

// (Re)creates gSystemConnection and fills the login window's company list from COMPANY.
// False (after a message) when the company list cannot be read.
bool FillCompanyList(frmLogin *login);

} // namespace orvane

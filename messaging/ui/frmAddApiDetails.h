// The SMS gateway settings: address, account, password, sender and the switch, and a test SMS
// through the stored settings.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace orvane {

class frmAddApiDetails : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddApiDetails(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QLineEdit *txtURL = nullptr;
    QLineEdit *txtusername = nullptr;
    QLineEdit *txtpassword = nullptr;
    QLineEdit *txtsend = nullptr;
    QCheckBox *chkEnableSMS = nullptr;
    QPushButton *btnSubmitt = nullptr;
    QPushButton *btnexit = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *txtMobileNo = nullptr;
    QLineEdit *txtMessage = nullptr;
    QPushButton *cmdTestSms = nullptr;

    void Form_Load();
    void chkEnableSMS_Click();
    void btnSubmitt_Click();
    void cmdTestSms_Click();
    void btnexit_Click();

private:
    qint32 m_id = 0;
};

} // namespace orvane

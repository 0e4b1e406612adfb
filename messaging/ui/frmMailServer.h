// The laboratory's mail server: host, port, security, login and sender, and a test mail.
#pragma once

#include "messaging/MailServerStore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orvane {

// The boxes are the working copy: LoadSettings fills them from the store, and Save and Test Mail
// each read them afresh through settings() and stop unless checked() agrees.
class frmMailServer : public QDialog
{
    Q_OBJECT
public:
    explicit frmMailServer(QWidget *parent = nullptr);

    QLineEdit *txtHost = nullptr;
    QLineEdit *txtPort = nullptr;
    QComboBox *cboSecurity = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtFromAddress = nullptr;
    QLineEdit *txtFromName = nullptr;
    QLineEdit *txtTestAddress = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdTest = nullptr;
    QPushButton *cmdExit = nullptr;

    void LoadSettings();
    void cmdSave_Click();
    void cmdTest_Click();

private:
    MailServerSettings settings() const;
    // Tells the user and sets the focus itself before returning false, so a caller just returns.
    bool checked(const MailServerSettings &s);
};

} // namespace orvane

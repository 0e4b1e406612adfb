// The SMS window: one message to one number through the gateway, filled by the screen that
// opens it; it also carries the GSM modem link when a modem is configured.
#pragma once

#include <QDialog>
#include <QVariant>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace orvane {

class GsmModem;

class frmSMSMain : public QDialog
{
    Q_OBJECT
public:
    explicit frmSMSMain(QWidget *parent = nullptr);
    ~frmSMSMain() override;

    // The screen table's factory: `argument` may map "lblname", "txtNumero" and "txtMessaggio"
    // to their texts.
    static QWidget *open(QWidget *parent, const QVariant &argument);

    QLabel *lblname = nullptr;
    QLineEdit *txtNumero = nullptr;
    QPlainTextEdit *txtMessaggio = nullptr;
    QLineEdit *counter = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *btnInvia = nullptr;
    QPushButton *Command1 = nullptr;
    QLineEdit *Text1 = nullptr; // hidden: a patient id a caller may leave here

    // The modem link's hidden status, log and settings panel.
    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QPlainTextEdit *txtLog = nullptr;
    QLineEdit *Text2 = nullptr; // "1" once the modem answered OK
    QTimer *Timer1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QGroupBox *Frame5 = nullptr;
    QComboBox *Combo1 = nullptr; // the serial devices, listed without opening them
    QComboBox *Combo2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;

    void btnInvia_Click();
    void Command1_Click();
    void Check1_Click();
    void Command5_Click();
    void Command6_Click();
    void EnableSettingsPanel();
    // Sends the window's message through the modem; nothing in the program calls it.
    void sendsms();

    // The device the opening sequence probed; empty when no modem is configured.
    const QString &modemDevice() const { return m_device; }

private:
    void Form_Load();
    void Timer1_Timer();
    void txtMessaggio_Change();
    void showLog();

    std::unique_ptr<GsmModem> m_modem;
    QString m_device;
    QString m_settings;
    bool m_blink = false;
};

} // namespace orvane

// The SMS settings: the signature every report-ready SMS ends with and the result e-mails' body;
// the modem's port, settings and message centre are kept as they are.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvane {

class frmSMSSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmSMSSettings(QWidget *parent = nullptr);

    QPlainTextEdit *Text1 = nullptr;
    QLabel *lblCharCount = nullptr;
    QPlainTextEdit *txtEmailBody = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command3 = nullptr;
    QComboBox *Combo1 = nullptr; // hidden
    QComboBox *Combo2 = nullptr; // hidden
    QLineEdit *Text3 = nullptr;  // hidden

    void Form_Load();
    void Command5_Click();
    void Command6_Click();
    void Command3_Click();

private:
    void Text1_Change();
};

} // namespace orvane

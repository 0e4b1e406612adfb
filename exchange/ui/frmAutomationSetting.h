// The cell counter link's serial setting: port, rate, data bits, parity and stop bits.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;

namespace orvane {

class frmAutomationSetting : public QDialog
{
    Q_OBJECT
public:
    // The stored setting is read and saved through the named connection.
    explicit frmAutomationSetting(const QString &connectionName, QWidget *parent = nullptr);

    void CmdOK_Click();

    QComboBox *CmbPort = nullptr;
    QComboBox *CmbBitPerSec = nullptr;
    QComboBox *CmbDataBits = nullptr;
    QComboBox *CmbParity = nullptr;
    QComboBox *CmbStopBit = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;

private:
    QString m_connectionName;
};

} // namespace orvane

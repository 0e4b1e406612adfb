// The accounting program's settings: its folder, the folder of the import files, its version.
#pragma once

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvane {

class frmTallySetting : public QDialog
{
    Q_OBJECT
public:
    explicit frmTallySetting(QWidget *parent = nullptr);

    // Reads the settings row into the boxes and the program-wide values.
    void LoadTallySetting();

    void Command1_Click();
    void Command2_Click();
    void CmdOK_Click();
    void CmdCancel_Click();

    QLineEdit *txtTallyPath = nullptr;
    QLineEdit *txtXML = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    std::array<QRadioButton *, 2> optTallyVersion{};
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;
};

} // namespace orvane

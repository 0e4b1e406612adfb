// The setup window offered when a company's data database cannot be found.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvane {

class FrmSetup : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSetup(qint32 companyId, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *CmdAuto = nullptr;
    QPushButton *cmdManual = nullptr;
    QPushButton *cmdExit = nullptr;

    // True when a button asked for the program to end (Automatic, Manual).
    bool endsProgram() const { return m_endsProgram; }

    void CmdAuto_Click();
    void cmdManual_Click();

private:
    qint32 m_companyId;
    bool m_endsProgram = false;
};

} // namespace orvane

// The about box: the program, its version, and the system-information program on request.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvane {

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *lblVersion = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    QPushButton *cmdOK = nullptr;

    // Finds and starts the desktop's system-information program, or says it is unavailable.
    void StartSysInfo();
    // The system-information program of this desktop: the first one installed, else empty.
    static QString systemInformationProgram();
};

} // namespace orvane

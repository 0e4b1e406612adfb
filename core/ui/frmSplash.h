// The splash window shown while the main window comes up.
#pragma once

#include <QDialog>

// Declares a frameless dialog that closes itself: a timer slot fills the bar, and the two event
// overrides let the user end it sooner.
class QGroupBox;
class QLabel;
class QProgressBar;
class QTimer;

namespace orvane {

class frmSplash : public QDialog
{
    Q_OBJECT
public:
    // The company name goes into the licence line; the user name is taken from the login state
    // instead.
    explicit frmSplash(const QString &companyName, QWidget *parent = nullptr);

    QLabel *imgLogo = nullptr;
    QLabel *lblProductName = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblWarning = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lblLicenseTo = nullptr;
    QGroupBox *Frame1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;

    void Timer1_Timer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace orvane

// The progress window: a short fixed delay that steps its bar and closes itself.
#pragma once

#include <QDialog>

class QProgressBar;
class QTimer;

namespace orvane {

class frmProcess : public QDialog
{
    Q_OBJECT
public:
    explicit frmProcess(QWidget *parent = nullptr);
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;

private:
    int m_ticks = 0;
};

} // namespace orvane

// The progress window: a short fixed delay that steps its bar and closes itself.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

namespace orvane {

// Shown modally before a long print or calculation; it closes itself on the eleventh tick of
// its 25 ms timer (about 275 ms), and the caller's work runs after it.
class frmProcess : public QDialog
{
    Q_OBJECT
public:
    explicit frmProcess(QWidget *parent = nullptr);

    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label1 = nullptr; // the red bar that grows with each tick
    QFrame *Shape1 = nullptr;
    QTimer *Timer1 = nullptr;

    // One tick of Timer1.
    void Timer1_Timer();
    // The red bar's width in twips, as it is drawn.
    int barWidthTwips() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setBarWidthTwips(int twips);
    int m_barTwips = 0;
    bool m_loaded = false;
};

} // namespace orvane

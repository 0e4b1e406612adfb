// Steps every 25 ms and closes itself on the eleventh tick.
#include "frmProcess.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace orvane {

namespace {

// Runs a frameless wait window on a timer. The first show paints the red bar and starts the timer;
// each tick then advances the progress bar and the red bar together until the dialog accepts
// itself. Sizes are kept in twips and turned into pixels only when a widget is placed.
constexpr int TwipsPerInch = 1440;
constexpr int StartTwips = 100;
constexpr int StepTwips = 200;
constexpr int FullTwips = 4500;

int pixels(const QWidget *w, int twips)
{
    // Multiplies before dividing, since 100 / 1440 alone would be 0; at 96 dpi, 4500 twips give
    // 300 pixels and 100 give 6.
    return twips * w->logicalDpiX() / TwipsPerInch;
}

} // namespace

frmProcess::frmProcess(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmProcess"));
    const int width = pixels(this, FullTwips + 600);
    setFixedSize(width, pixels(this, 1500));

    auto *text = new QLabel(QStringLiteral("Please wait..............."), this);
    text->setObjectName(QStringLiteral("lblWait"));
    text->setFont(QFont(QStringLiteral("Verdana"), 10, QFont::Bold));
    text->setGeometry(pixels(this, 300), pixels(this, 120), pixels(this, FullTwips), pixels(this, 360));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(pixels(this, 280), pixels(this, 540), pixels(this, FullTwips + 40),
                        pixels(this, 300));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Without this the label would not paint the red Window colour set in showEvent.
    Label1->setAutoFillBackground(true);
    Label1->move(pixels(this, 300), pixels(this, 560));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(pixels(this, 300), pixels(this, 960), pixels(this, FullTwips),
                              pixels(this, 240));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(25); // off until the window loads
    connect(Timer1, &QTimer::timeout, this, &frmProcess::Timer1_Timer);
}

void frmProcess::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show starts a run, so a further run needs a new dialog.
    if (m_loaded)
        return;
    m_loaded = true;
    QPalette red = Label1->palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    Label1->setPalette(red);
    setBarWidthTwips(StartTwips);
    Timer1->start();
}

void frmProcess::hideEvent(QHideEvent *event)
{
    // Also covers a dialog dismissed early, so no later tick calls accept() on a hidden window.
    Timer1->stop();
    QDialog::hideEvent(event);
}

void frmProcess::Timer1_Timer()
{
    // Ten ticks take the value from 0 to 100 and the red bar from 100 to 2100 twips; the next one
    // lands here and jumps it to 4500.
    if (ProgressBar1->maximum() <= ProgressBar1->value()) {
        setBarWidthTwips(FullTwips);
        Timer1->stop();
        accept();
        return;
    }
    ProgressBar1->setValue(ProgressBar1->value() + 10);
    QCoreApplication::processEvents();
    setBarWidthTwips(m_barTwips + StepTwips);
}

int frmProcess::barWidthTwips() const
{
    return m_barTwips;
}

void frmProcess::setBarWidthTwips(int twips)
{
    // Keeps the exact twips, so the rounding down to pixels does not add up over the steps.
    m_barTwips = twips;
    Label1->resize(pixels(this, twips), pixels(this, 260));
}

} // namespace orvane

// Steps every 25 ms and closes itself on the eleventh tick.
#include "frmProcess.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

frmProcess::frmProcess(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmProcess"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Processing, please wait..."), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(label);
    layout->addWidget(ProgressBar1);
    resize(320, 80);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (++m_ticks >= 11) {
            Timer1->stop();
            accept();
            return;
        }
        ProgressBar1->setValue(qMin(100, ProgressBar1->value() + 10));
    });
    Timer1->start();
}

} // namespace orvane

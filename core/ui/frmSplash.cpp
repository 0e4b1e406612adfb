// The splash: grows its bar by 10 every second and closes when full, or on a key or click.
#include "frmSplash.h"

#include "core/LoginState.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

// Shows the program, licence and user details above a bar that follows a timer, not the progress
// of any work. The constructor builds the labels, fills in the texts and starts the timer, and
// Timer1_Timer moves the bar until it can accept the dialog. A key press or a mouse press on the
// frame accepts it sooner, so the caller sees the same result in all three cases.
frmSplash::frmSplash(const QString &companyName, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    auto *layout = new QVBoxLayout(Frame1);

    // Takes the member pointer by reference, so one call both sets the member and returns the
    // label for use inside addWidget.
    auto named = [this](QLabel *&label, const char *name, const QString &text) {
        label = new QLabel(text, Frame1);
        label->setObjectName(QLatin1String(name));
        return label;
    };
    auto *top = new QHBoxLayout;
    named(imgLogo, "imgLogo", {});
    imgLogo->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(64, 64));
    top->addWidget(imgLogo);
    auto *titles = new QVBoxLayout;
    named(lblProductName, "lblProductName", {});
    QFont big = lblProductName->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    lblProductName->setFont(big);
    titles->addWidget(lblProductName);
    titles->addWidget(named(lblVersion, "lblVersion", {}));
    top->addLayout(titles, 1);
    layout->addLayout(top);
    layout->addWidget(
        named(Label1, "Label1",
              QStringLiteral("Make Easy Reports of Pathology, X-Ray, Sonography , Histopathology and  "
                             "many more...")));
    Label1->setWordWrap(true);
    layout->addWidget(named(lblLicenseTo, "lblLicenseTo", QStringLiteral(" LicenseTo : - ") + companyName));
    auto *user = new QHBoxLayout;
    user->addWidget(named(Label4, "Label4", QStringLiteral("User :")));
    user->addWidget(named(Label3, "Label3", {}), 1);
    layout->addLayout(user);
    layout->addWidget(
        named(lblWarning, "lblWarning", QStringLiteral("Please wait system logging on the database")));
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    // Labels and the bar leave mouse presses unhandled and Qt passes them up to the frame, so this
    // one filter covers the whole content.
    Frame1->installEventFilter(this);

    // Load.
    lblVersion->setText(QStringLiteral("Version 3.01"));
    lblProductName->setText(QStringLiteral("Orvane"));
    // Read once, so the login state must hold the user name before the splash is built.
    Label3->setText(loginState().gUserName);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Timer1->start();
    resize(460, 260);
}

void frmSplash::Timer1_Timer()
{
    // Tested before the step: ten ticks take the bar from 0 to 100, and the eleventh closes the
    // window, so the full bar stays visible for about a second.
    if (ProgressBar1->value() >= ProgressBar1->maximum()) {
        // accept only hides the dialog; a running timer would go on firing and accept it again.
        Timer1->stop();
        accept();
        return;
    }
    ProgressBar1->setValue(ProgressBar1->value() + 10);
}

void frmSplash::keyPressEvent(QKeyEvent *)
{
    // The base class is not called, so Escape accepts here too instead of rejecting.
    accept();
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Frame1 && event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvane

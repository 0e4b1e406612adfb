// The about box.
#include "frmAbout.h"

#include "Seams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

namespace orvane {

// Builds the about box in code and lets the user start a system-information tool from it. The
// constructor lays out an icon beside a column of texts and buttons, and takes the title from
// programTitle(), so a title set later does not reach an open box. The System Info button leads to
// StartSysInfo, which asks systemInformationProgram for a path and starts it through the seam.
frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + programTitle());
    auto *layout = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    layout->addWidget(picture);
    auto *texts = new QVBoxLayout;
    layout->addLayout(texts, 1);
    auto *title = new QLabel(programTitle(), this);
    QFont big = title->font();
    // Sized relative to the desktop's font, so a 10 point font gives a 16 point title.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    texts->addWidget(title);
    lblVersion = new QLabel(QStringLiteral("Version 3.0"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    texts->addWidget(lblVersion);
    // Adds one word-wrapped paragraph below those already there, so the order of the calls is the
    // order on screen.
    auto wrapped = [this, texts](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        texts->addWidget(label);
    };
    wrapped(QStringLiteral(
        "Congratulations ! By selecting this software you now have access to a complete selection "
        "of business forms"));
    wrapped(
        QStringLiteral("For technical support, contact the laboratory's system administrator or the supplier "
                       "of this installation."));
    wrapped(QStringLiteral("Warning: this program is protected by copyright law. Unauthorised copying or "
                           "distribution of it, or of any part of it, is not permitted."));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Click here to Quit."));
    // Makes Enter press OK rather than the system-information button.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info.."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setToolTip(QStringLiteral("Click here to display system information."));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    texts->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
    resize(460, 260);
}

// Looks each name up in the executable search path and stops at the first hit, so the order of the
// list decides when several tools are installed.
QString frmAbout::systemInformationProgram()
{
    // The desktop's own system-information tools, in the order a user would want them.
    static const char *const candidates[] = {"hardinfo", "kinfocenter", "gnome-system-monitor",
                                             "xfce4-taskmanager"};
    for (const char *name : candidates) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void frmAbout::StartSysInfo()
{
    const QString program = systemInformationProgram();
    // The empty check comes first, so startProgram is never called without a path; a tool that is
    // missing and one that fails to start give the same message.
    if (program.isEmpty() || !startProgram(program))
        showMessage(QStringLiteral("System Information Is Unavailable At This Time"), QMessageBox::Ok);
}

} // namespace orvane

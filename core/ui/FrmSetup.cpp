// Setup: point the company at the default folders, or hand over to the company program.
#include "FrmSetup.h"

#include "Seams.h"
#include "core/LoginService.h"
#include "core/LoginState.h"
#include "frmProcess.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvane {

// Offers three ways on when a company's database was not found: set the default folders for the
// given company id, start the separate company program, or leave. The two working buttons end
// alike: only after their step succeeded do they set m_endsProgram and accept, so a failure leaves
// the dialog open for another choice. Exit goes straight to reject with the flag still false,
// which is how endsProgram() tells the cases apart.
FrmSetup::FrmSetup(qint32 companyId, QWidget *parent) : QDialog(parent), m_companyId(companyId)
{
    setObjectName(QStringLiteral("FrmSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(Picture1);
    top->addWidget(Label1, 1);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference because the button is created in here. The row fills
    // from left to right in the order of the calls, and the & in a caption marks the access key,
    // so "E&xit" answers to Alt+X.
    auto button = [this, buttons](QPushButton *&b, const char *name, const QString &caption,
                                  const QString &tip) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        buttons->addWidget(b);
    };
    button(CmdAuto, "CmdAuto", QStringLiteral("&Automatic"),
           QStringLiteral("Click here to Automatic set the path of the datbase and report folder."));
    button(cmdManual, "cmdManual", QStringLiteral("&Manual"),
           QStringLiteral("Click here to Manually set the path of database and report folder."));
    button(cmdExit, "cmdExit", QStringLiteral("E&xit"), QStringLiteral("Click here to Quit."));
    layout->addLayout(buttons);

    Label1->setText(QStringLiteral("Database Not Found.\nDo You Want To Set Database ?"));
    connect(CmdAuto, &QPushButton::clicked, this, &FrmSetup::CmdAuto_Click);
    connect(cmdManual, &QPushButton::clicked, this, &FrmSetup::cmdManual_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmSetup::CmdAuto_Click()
{
    frmProcess process(this);
    showModal(&process);
    const Result<> outcome = setDefaultFolders(programFolder(), m_companyId);
    // Returning with the flag still false keeps the dialog up, so Automatic can be tried again or
    // Manual chosen instead.
    if (!outcome) {
        showMessage(outcome.message(), QMessageBox::Ok, MessageIcon::Critical);
        return;
    }
    showMessage(QStringLiteral("Database Path Set Successfully...\nPlease Login Again"), QMessageBox::Ok,
                MessageIcon::Information, QStringLiteral("Orvane"));
    // Set before accept(), which emits its signals at once; a slot on them already reads the final
    // value.
    m_endsProgram = true;
    accept();
}

void FrmSetup::cmdManual_Click()
{
    // The executables stand side by side; ORVANE_HOME, when set, passes on to the company program.
    const QString company = pathIn(QCoreApplication::applicationDirPath(), QStringLiteral("company"));
    if (!startProgram(company)) {
        showMessage(QStringLiteral("The company setup program %1 could not be started.").arg(company),
                    QMessageBox::Ok, MessageIcon::Critical);
        return;
    }
    m_endsProgram = true;
    accept();
}

} // namespace orvane

// Login: company, user and password; a new session is built aside and switched only when it checks out.
#include "frmLogin.h"

#include "FormUtilities.h"
#include "FrmSetup.h"
#include "Help.h"
#include "SchemaUpgradeWindow.h"
#include "Seams.h"
#include "core/Connections.h"
#include "core/DatabaseMaintenance.h"
#include "core/LoginService.h"
#include "core/LoginState.h"
#include "frmMainform.h"
#include "frmSplash.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvane {

namespace {
// Shows the login dialog and turns its three entries into a running session. FillCompanyList has
// to fill the company box before the dialog is shown, because the constructor leaves it empty.
// cmdLogin_Click hands the entries to attemptLogin and acts on the status: mistakes the user can
// correct leave the dialog open, while missing or damaged databases close it. Only a successful
// attempt goes on to activateLogin, the splash and the main window. When the dialog closes without
// a login, m_reLogin mostly decides whether the program ends or the earlier session goes on.
const QString LoginTitle = QStringLiteral("Brantoft Data Inc.");

// Ties the wait cursor to a scope. Qt stacks override cursors, so each set needs its restore, and
// the destructor gives it on every way out of the block.
struct BusyPointer
{
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};
} // namespace

frmLogin::frmLogin(bool reLogin, QWidget *parent) : QDialog(parent), m_reLogin(reLogin)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login "));
    auto *layout = new QHBoxLayout(this);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(64, 64));
    Image2->setAlignment(Qt::AlignTop);
    layout->addWidget(Image2);
    auto *right = new QVBoxLayout;
    layout->addLayout(right, 1);

    Frame1 = new QGroupBox(QStringLiteral("Enter Login Details"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setToolTip(QStringLiteral("Select company."));
    auto *form = new QFormLayout(Frame1);
    cboCompany = new QComboBox(Frame1);
    cboCompany->setObjectName(QStringLiteral("cboCompany"));
    cboCompany->setToolTip(QStringLiteral("Select the Name of the Company"));
    cboCompany->setMinimumWidth(240);
    txtusername = new QLineEdit(Frame1);
    txtusername->setObjectName(QStringLiteral("txtusername"));
    txtusername->setToolTip(QStringLiteral("Enter the User Name"));
    // QLineEdit cuts longer input, pasted text included, so a name or password of more than 20
    // characters cannot be entered here.
    txtusername->setMaxLength(20);
    txtpassword = new QLineEdit(Frame1);
    txtpassword->setObjectName(QStringLiteral("txtpassword"));
    txtpassword->setToolTip(QStringLiteral("Enter the Password"));
    txtpassword->setEchoMode(QLineEdit::Password);
    txtpassword->setMaxLength(20);
    form->addRow(QStringLiteral("Company Name"), cboCompany);
    form->addRow(QStringLiteral("User Name"), txtusername);
    form->addRow(QStringLiteral("Password"), txtpassword);
    right->addWidget(Frame1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdLogin = new QPushButton(QStringLiteral("&Login"), this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin->setToolTip(QStringLiteral("Click here to Login."));
    cmdLogin->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    buttons->addWidget(cmdLogin);
    buttons->addWidget(cmdCancel);
    right->addLayout(buttons);

    selectAllOnFocus(txtusername);
    selectAllOnFocus(txtpassword);
    installHelp(this, 1009);
    connect(cmdLogin, &QPushButton::clicked, this, &frmLogin::cmdLogin_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    setEnterAndEscapeButtons(this, cmdLogin, cmdCancel);
    setTabOrderByLayout(this);
}

void frmLogin::cmdCancel_Click()
{
    reject();
    // Only the first login ends the program; from the main window the session goes on.
    if (!m_reLogin)
        endProgram(0);
}

void frmLogin::cmdLogin_Click()
{
    // FillCompanyList leaves the index at -1, so this catches a click before any choice. Without
    // it the missing item data would turn into company id 0 below.
    if (cboCompany->currentIndex() < 0) {
        showMessage(QStringLiteral("Select Company First"), QMessageBox::Ok, MessageIcon::Information,
                    LoginTitle);
        return;
    }
    const qint32 companyId = cboCompany->currentData().toInt();
    // The data of an older version is brought up to date on the way in, in a window that says so.
    const SchemaUpgradeShown upgradeShown(this, cboCompany->currentText());
    // Which fields of the result matter depends on its status: path for a missing session database
    // or a damaged one, message for Error, and state for Success.
    const LoginAttempt attempt = attemptLogin(programFolder(), companyId, cboCompany->currentText(),
                                              txtusername->text(), txtpassword->text(), loginState());
    switch (attempt.status) {
    case LoginStatus::SelectCompanyFirst:
        showMessage(QStringLiteral("Select Company First"), QMessageBox::Ok, MessageIcon::Information,
                    LoginTitle);
        return;
    // The login closes whatever the setup screen achieved, so the user has to start a login again.
    // The program goes on only in a repeated login whose setup did not ask for the end.
    case LoginStatus::DataDatabaseMissing: {
        FrmSetup setup(companyId, this);
        showModal(&setup);
        reject();
        if (setup.endsProgram() || !m_reLogin)
            endProgram(0);
        return;
    }
    case LoginStatus::SessionDatabaseMissing:
        showMessage(QStringLiteral("Incomplete Setup,\n%1 is Missing").arg(attempt.path), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Contact Vendor"));
        reject();
        if (!m_reLogin)
            endProgram(0);
        return;
    case LoginStatus::InvalidUser:
        showMessage(QStringLiteral("Invalid user "), QMessageBox::Ok, MessageIcon::Information, LoginTitle);
        txtusername->setFocus();
        return;
    case LoginStatus::InvalidPassword:
        showMessage(QStringLiteral("Invalid user Password"), QMessageBox::Ok, MessageIcon::Information,
                    LoginTitle);
        txtpassword->setFocus();
        return;
    // Unlike the other failures this one ends the program in a repeated login too, since the
    // connections of the running session are closed here. They are closed before the repair so
    // that they do not hold the file while it is worked on.
    case LoginStatus::DamagedDatabase: {
        CloseDataConnection();
        CloseReportConnection();
        // Declared outside the inner block because the message needs it afterwards. The block ends
        // before that message, so the box appears with the normal pointer.
        RepairOutcome repair;
        {
            BusyPointer busy;
            repair = RepairDamagedDatabase(attempt.path);
        }
        showMessage(damagedFileReport(attempt.path, repair), QMessageBox::Ok,
                    repair.repaired ? MessageIcon::Exclamation : MessageIcon::Critical);
        showMessage(QStringLiteral("Please Login Again"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"));
        reject();
        endProgram(0);
        // Needed in case endProgram comes back: control would otherwise run on into the Error case
        // and show a second message.
        return;
    }
    case LoginStatus::Error:
        showMessage(attempt.message, QMessageBox::Ok, MessageIcon::Critical);
        return;
    case LoginStatus::Success:
        break;
    }

    // A failed switch leaves the dialog open with m_loggedIn still false, so the user can try
    // again or cancel.
    if (const Result<> switched = activateLogin(attempt.state); !switched) {
        showMessage(switched.message(), QMessageBox::Ok, MessageIcon::Critical);
        return;
    }
    m_loggedIn = true;
    accept();
    // The splash takes its company name from loginState(), so it has to come after activateLogin
    // or it would name the previous company. showAfterLogin then creates the main window the first
    // time, and later refreshes the existing one and applies the new user's rights.
    frmSplash splash(loginState().gCompanyName);
    showModal(&splash);
    frmMainform::showAfterLogin();
}

// Call it once for each dialog, before showing it: items are appended without clearing the box, so
// a second call would list each company twice. On false the box is still empty and the user has
// already seen the reason.
bool FillCompanyList(frmLogin *login)
{
    const QString path = pathIn(programFolder(), QLatin1String(SystemDatabaseName));
    DatabaseFileFault fault = DatabaseFileFault::None;
    if (const Result<> o =
            openDatabaseFile(QLatin1String(SystemConnectionName), path, DatabaseKind::System, &fault);
        !o) {
        QString text = o.message();
        // Kept once before anyone restores over it; the same damaged file is not copied again.
        if (fault == DatabaseFileFault::Damaged) {
            // The copy can fail as well. The user then reads both texts in one box: why the file
            // did not open, and why no copy was kept.
            const Result<QString> copy = CopyDamagedFileAside(path);
            text += copy ? QStringLiteral("\nA copy of it was kept as %1.")
                               .arg(QDir::toNativeSeparators(copy.value()))
                         : QStringLiteral("\n") + copy.message();
        }
        showMessage(text, QMessageBox::Ok, MessageIcon::Critical);
        return false;
    }
    const auto companies = companyList(gSystemConnection());
    if (!companies) {
        showMessage(companies.message(), QMessageBox::Ok, MessageIcon::Critical);
        return false;
    }
    // The id travels as item data next to the visible name, and cmdLogin_Click reads it back from
    // there, so two companies with the same name stay distinct.
    for (const CompanyEntry &c : companies.value())
        login->cboCompany->addItem(c.name, c.id);
    // QComboBox selects the first item added to an empty box by itself, so the selection has to be
    // cleared after the loop, not before it.
    login->cboCompany->setCurrentIndex(-1); // the user chooses; nothing is chosen for them
    return true;
}

} // namespace orvane

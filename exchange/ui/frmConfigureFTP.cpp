// Loads the FTP row into the boxes and saves them back, the password protected.
#include "frmConfigureFTP.h"

#include "core/Connections.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"
#include "exchange/FtpAccountStore.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Edits the one stored FTP account. The constructor builds the form and ends with Form_Load, which
// fills the boxes from FtpAccountStore and keeps the row's id in m_id. btnSubmitt_Click checks the
// boxes in order, saves them under that id and takes over the id the store returns. Both reach the
// database through withData and tell failures in a message while the dialog stays open.
QLineEdit *box(QWidget *parent, const char *name)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// Qt's parent tree owns the widgets, so the member pointers are plain handles and need no delete.
// Form_Load comes last because it writes to boxes that must exist by then.
frmConfigureFTP::frmConfigureFTP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfigureFTP"));
    setWindowTitle(QStringLiteral("Configure FTP"));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblURL = label(Frame1, "lblURL", QStringLiteral("URL"));
    txtURL = box(Frame1, "txtURL");
    lblusername = label(Frame1, "lblusername", QStringLiteral("User Name"));
    txtusername = box(Frame1, "txtusername");
    lblpassword = label(Frame1, "lblpassword", QStringLiteral("Password"));
    txtpassword = box(Frame1, "txtpassword");
    txtpassword->setEchoMode(QLineEdit::Password);
    Label1 = label(Frame1, "Label1", QStringLiteral("confirm Password"));
    txtConfirmPassword = box(Frame1, "txtConfirmPassword");
    txtConfirmPassword->setEchoMode(QLineEdit::Password);
    btnSubmitt = new QPushButton(QStringLiteral("&Save"), Frame1);
    btnSubmitt->setObjectName(QStringLiteral("btnSubmitt"));
    btnSubmitt->setToolTip(QStringLiteral("Click here to Cancel."));
    btnexit = new QPushButton(QStringLiteral("Exit"), Frame1);
    btnexit->setObjectName(QStringLiteral("btnexit"));
    btnexit->setToolTip(QStringLiteral("Click here to Cancel."));

    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(lblURL, 0, 0);
    grid->addWidget(txtURL, 0, 1);
    grid->addWidget(lblusername, 1, 0);
    grid->addWidget(txtusername, 1, 1);
    grid->addWidget(lblpassword, 2, 0);
    grid->addWidget(txtpassword, 2, 1);
    grid->addWidget(Label1, 3, 0);
    grid->addWidget(txtConfirmPassword, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSubmitt);
    buttons->addWidget(btnexit);
    // Row 4, spanning one row and both columns, so the buttons line up under labels and boxes
    // alike.
    grid->addLayout(buttons, 4, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    txtURL->setMinimumWidth(260);

    connect(btnSubmitt, &QPushButton::clicked, this, &frmConfigureFTP::btnSubmitt_Click);
    connect(btnexit, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrderByLayout(this);
    setEnterAndEscapeButtons(this, btnSubmitt, btnexit);
    Form_Load();
}

// The confirm box is not filled here, so a save needs the password entered there again, even when
// only the URL was changed.
void frmConfigureFTP::Form_Load()
{
    const Result<FtpAccount> account = withData([&](QSqlDatabase db) { return FtpAccountStore(db).load(); });
    if (!account) {
        showMessage(account.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        // After a failed read the boxes and m_id keep what they held, which is empty boxes and 0
        // when the constructor calls.
        return;
    }
    // Only the password may be lost: the rest is shown, and Save writes the same row again.
    m_id = account.value().id;
    txtURL->setText(account.value().url);
    txtusername->setText(account.value().userName);
    txtpassword->setText(account.value().password);
    // A password problem comes with a successful load, so it is told only after the other boxes
    // are filled.
    if (!account.value().passwordProblem.isEmpty())
        showMessage(account.value().passwordProblem, QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
}

// The first check that fails ends the save: with both URL and user name empty, only the URL is
// asked for and gets the focus.
void frmConfigureFTP::btnSubmitt_Click()
{
    const auto refuse = [this](const char *text, QLineEdit *focus) {
        showMessage(QLatin1String(text), QMessageBox::Ok, MessageIcon::Information, {}, this);
        focus->setFocus();
    };
    if (txtURL->text().isEmpty())
        return refuse("Please enter valid URL", txtURL);
    if (txtusername->text().isEmpty())
        return refuse("Please enter valid Username", txtusername);
    if (txtpassword->text().isEmpty())
        return refuse("Please enter valid Password", txtpassword);
    // The comparison is exact and case-sensitive: "abc" against "Abc" is refused, and the focus
    // goes to the first password box.
    if (txtpassword->text() != txtConfirmPassword->text())
        return refuse(" Password and Confirm Password not matched", txtpassword);

    FtpAccount account;
    account.id = m_id;
    account.url = txtURL->text();
    account.userName = txtusername->text();
    account.password = txtpassword->text();
    const Result<qint32> saved = withData([&](QSqlDatabase db) { return FtpAccountStore(db).save(account); });
    if (!saved) {
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // The next Save in this dialog passes the id the store gave back, not the one from the load. A
    // failed save returns earlier and leaves m_id alone.
    m_id = saved.value();
    showMessage(QStringLiteral("Record Saved"), QMessageBox::Ok, MessageIcon::None, {}, this);
}

} // namespace orvane

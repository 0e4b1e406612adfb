// The mail server settings screen over MailServerStore; Test Mail sends through the boxes' values.
#include "frmMailServer.h"

#include "core/Connections.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"
#include "platform/mail/SmtpMail.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

// LoadSettings comes last because it fills the boxes made above. If the read fails, the window
// still opens, with its boxes as they were built.
frmMailServer::frmMailServer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMailServer"));
    setWindowTitle(QStringLiteral("Mail Server Settings"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto box = [this](QLineEdit *&b, const char *name) {
        b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
    };
    box(txtHost, "txtHost");
    box(txtPort, "txtPort");
    // The validator lets an empty box stand while the user types, so settings() and checked()
    // still have to deal with a missing port.
    txtPort->setValidator(new QIntValidator(1, 65535, txtPort));
    cboSecurity = new QComboBox(this);
    cboSecurity->setObjectName(QStringLiteral("cboSecurity"));
    // The combo's texts come from mail::securityText, and the chosen text itself is what gets
    // saved. cmdTest_Click turns it back with securityFromText, so the two functions have to agree
    // on the wording.
    for (mail::Security s : {mail::Security::StartTls, mail::Security::SslTls, mail::Security::None})
        cboSecurity->addItem(mail::securityText(s));
    box(txtUserName, "txtUserName");
    box(txtPassword, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    box(txtFromAddress, "txtFromAddress");
    box(txtFromName, "txtFromName");
    box(txtTestAddress, "txtTestAddress");
    form->addRow(QStringLiteral("Mail Server"), txtHost);
    form->addRow(QStringLiteral("Port"), txtPort);
    form->addRow(QStringLiteral("Security"), cboSecurity);
    form->addRow(QStringLiteral("User Name"), txtUserName);
    form->addRow(QStringLiteral("Password"), txtPassword);
    form->addRow(QStringLiteral("From Address"), txtFromAddress);
    form->addRow(QStringLiteral("From Name"), txtFromName);
    form->addRow(QStringLiteral("Test Mail To"), txtTestAddress);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdTest = new QPushButton(QStringLiteral("Test Mail"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdTest);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    setTabOrderByLayout(this);
    connect(cmdSave, &QPushButton::clicked, this, &frmMailServer::cmdSave_Click);
    connect(cmdTest, &QPushButton::clicked, this, &frmMailServer::cmdTest_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    LoadSettings();
}

// Fills the boxes from the stored settings. The test address is not stored: it starts as the
// sender's own address, and the user may type over it.
void frmMailServer::LoadSettings()
{
    const Result<MailServerSettings> read =
        withData([](QSqlDatabase db) { return MailServerStore(db).read(); }, AfterData::LeaveOpen);
    if (!read) {
        showMessage(read.message());
        return;
    }
    const MailServerSettings &s = read.value();
    txtHost->setText(s.host);
    txtPort->setText(QString::number(s.port));
    // The combo is not editable, so a stored text that matches no entry changes nothing and the
    // current choice stays. On opening that is StartTls, the first one added.
    cboSecurity->setCurrentText(s.security);
    txtUserName->setText(s.userName);
    txtPassword->setText(s.password);
    txtFromAddress->setText(s.fromAddress);
    txtFromName->setText(s.fromName);
    txtTestAddress->setText(s.fromAddress);
    // Only the password is lost: typing it again and saving replaces it.
    if (!s.passwordProblem.isEmpty())
        showMessage(s.passwordProblem, QMessageBox::Ok, MessageIcon::Exclamation);
}

// Reads the boxes as they stand, saved or not. A port typed as " 587 " gives 587, and an empty box
// gives 0, which lies outside the range that checked() accepts for the focus.
MailServerSettings frmMailServer::settings() const
{
    MailServerSettings s;
    s.host = txtHost->text().trimmed();
    bool ok = false;
    s.port = txtPort->text().trimmed().toInt(&ok);
    if (!ok)
        s.port = 0;
    s.security = cboSecurity->currentText();
    s.userName = txtUserName->text().trimmed();
    // The password is the one text not trimmed, since a space at its start or end may belong to
    // it.
    s.password = txtPassword->text();
    s.fromAddress = txtFromAddress->text().trimmed();
    s.fromName = txtFromName->text().trimmed();
    return s;
}

// Shows what MailServerStore::check found and moves the focus to the box concerned. The store
// returns just a text, so the box is worked out again here: an empty host comes first, then a port
// outside 1 to 65535, and anything else goes to the From Address. With a host given and port 0,
// the focus lands on txtPort.
bool frmMailServer::checked(const MailServerSettings &s)
{
    const QString wrong = MailServerStore::check(s);
    if (wrong.isEmpty())
        return true;
    showMessage(wrong, QMessageBox::Ok, MessageIcon::Information);
    QLineEdit *field = s.host.isEmpty() ? txtHost : (s.port < 1 || s.port > 65535) ? txtPort : txtFromAddress;
    field->setFocus();
    return false;
}

// The same check guards Save and Test Mail, so neither goes on with values it refuses. After
// saving, the window stays open for a test.
void frmMailServer::cmdSave_Click()
{
    const MailServerSettings s = settings();
    if (!checked(s))
        return;
    const Result<> saved =
        withData([&](QSqlDatabase db) { return MailServerStore(db).save(s); }, AfterData::LeaveOpen);
    if (!saved) {
        showMessage(saved.message());
        return;
    }
    showMessage(QStringLiteral("Record Saved"), QMessageBox::Ok, MessageIcon::Information);
}

// Sends with the values in the boxes and saves nothing, so new settings can be tried before they
// replace the stored ones.
void frmMailServer::cmdTest_Click()
{
    const MailServerSettings s = settings();
    if (!checked(s))
        return;
    mail::Server server;
    server.host = s.host;
    server.port = s.port;
    server.security = mail::securityFromText(s.security);
    server.userName = s.userName;
    server.password = s.password;
    // The CA file has no box: it comes from the environment of the running program, so Save does
    // not store it.
    server.caFile = qEnvironmentVariable("ORVANE_MAIL_CA_FILE");
    mail::Message message;
    message.fromAddress = s.fromAddress;
    message.fromName = s.fromName;
    // An empty test box, or one with just spaces, sends the mail to the sender's own address.
    const QString to =
        txtTestAddress->text().trimmed().isEmpty() ? s.fromAddress : txtTestAddress->text().trimmed();
    message.to = {to};
    message.subject = QStringLiteral("Test Mail");
    message.body = QStringLiteral("This is a test mail from the laboratory's mail server settings.");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<> sent = mail::sendMail(server, message);
    // Restored before the result is looked at, so neither message appears under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!sent) {
        showMessage(sent.message(), QMessageBox::Ok, MessageIcon::Exclamation);
        return;
    }
    showMessage(QStringLiteral("Test mail sent to ") + to, QMessageBox::Ok, MessageIcon::Information);
}

} // namespace orvane

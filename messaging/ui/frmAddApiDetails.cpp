// The gateway settings screen over SmsGatewayStore.
#include "frmAddApiDetails.h"

#include "core/Connections.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"
#include "core/ui/SmsSenderMessages.h"
#include "messaging/SmsGatewayStore.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Builds the gateway settings dialog in code and moves the one settings record between the boxes
// and SmsGatewayStore. The constructor creates the widgets, connects them and then calls
// Form_Load, which fills the boxes and remembers the record's id. Saving checks the boxes, writes
// them under that id and keeps the id the store returns. The enable tick also shows or hides the
// test frame, whose button sends through the stored settings, so changed boxes must be saved
// before a test can use them.
QLineEdit *box(QWidget *parent, const char *name)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

frmAddApiDetails::frmAddApiDetails(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddApiDetails"));
    setWindowTitle(QStringLiteral("API DETAILS"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtURL = box(Frame1, "txtURL");
    txtusername = box(Frame1, "txtusername");
    txtpassword = box(Frame1, "txtpassword");
    txtpassword->setEchoMode(QLineEdit::Password);
    txtsend = box(Frame1, "txtsend");
    chkEnableSMS = new QCheckBox(QStringLiteral("Enable SMS"), Frame1);
    chkEnableSMS->setObjectName(QStringLiteral("chkEnableSMS"));
    btnSubmitt = namedButton(QStringLiteral("&Save"), "btnSubmitt", Frame1);
    btnexit = namedButton(QStringLiteral("Exit"), "btnexit", Frame1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("URL"), txtURL);
    form->addRow(QStringLiteral("User Name"), txtusername);
    form->addRow(QStringLiteral("Password"), txtpassword);
    form->addRow(QStringLiteral("Sender"), txtsend);
    form->addRow(QString(), chkEnableSMS);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSubmitt);
    buttons->addWidget(btnexit);
    auto *frame1Layout = new QVBoxLayout(Frame1);
    frame1Layout->addLayout(form);
    frame1Layout->addLayout(buttons);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtMobileNo = box(Frame2, "txtMobileNo");
    txtMessage = box(Frame2, "txtMessage");
    cmdTestSms = namedButton(QStringLiteral("Test SMS"), "cmdTestSms", Frame2);
    auto *testForm = new QFormLayout(Frame2);
    testForm->addRow(QStringLiteral("Mobile No"), txtMobileNo);
    testForm->addRow(QStringLiteral("Message"), txtMessage);
    testForm->addRow(QString(), cmdTestSms);
    testForm->addRow(
        new QLabel(QStringLiteral("Mobile should not be Registered as DND(Do Not Disturb)"), Frame2));
    // Hidden from the start, so it stays out of sight when the settings cannot be read; otherwise
    // chkEnableSMS_Click decides.
    Frame2->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addStretch(1);
    setMinimumWidth(460);

    setTabOrder(txtURL, txtusername);
    setTabOrder(txtusername, txtpassword);
    setTabOrder(txtpassword, txtsend);
    setTabOrder(txtsend, chkEnableSMS);

    connect(chkEnableSMS, &QCheckBox::toggled, this, &frmAddApiDetails::chkEnableSMS_Click);
    connect(btnSubmitt, &QPushButton::clicked, this, &frmAddApiDetails::btnSubmitt_Click);
    connect(cmdTestSms, &QPushButton::clicked, this, &frmAddApiDetails::cmdTestSms_Click);
    connect(btnexit, &QPushButton::clicked, this, &frmAddApiDetails::btnexit_Click);
    // Comes last, because it writes to the widgets made above and may show a message over the
    // dialog.
    Form_Load();
}

void frmAddApiDetails::Form_Load()
{
    Result<SmsGatewayRead> read =
        withData([&](QSqlDatabase db) { return SmsGatewayStore(db).load(); }, AfterData::LeaveOpen);
    // The boxes stay empty and m_id stays 0, but the dialog still opens.
    if (!read) {
        showMessage(read.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    const SmsGatewaySettings &s = read.value().settings;
    m_id = s.id;
    txtURL->setText(s.url);
    txtusername->setText(s.userName);
    txtpassword->setText(s.password);
    txtsend->setText(s.sender);
    // Only 1 counts as enabled. A stored 2 would show as unticked, and the next Save would write
    // it back as 0.
    chkEnableSMS->setChecked(s.enableSms == 1);
    // Qt emits toggled only when the state changes, so loading an unticked value into the unticked
    // box would not reach the slot; the direct call sets the frame in both cases.
    chkEnableSMS_Click();
    // A problem with the password does not stop the load: the other boxes are already filled when
    // this is shown.
    if (!read.value().passwordProblem.isEmpty())
        showMessage(read.value().passwordProblem, QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
}

void frmAddApiDetails::chkEnableSMS_Click()
{
    Frame2->setVisible(chkEnableSMS->isChecked());
}

void frmAddApiDetails::btnSubmitt_Click()
{
    const std::pair<QLineEdit *, const char *> checks[] = {
        {txtURL, "Please enter valid URL"},
        {txtusername, "Please enter valid Username"},
        {txtpassword, "Please enter valid Password"},
        {txtsend, "Please enter valid Senders Code"},
    };
    // Stops at the first empty box in the order above and puts the cursor there, so the user gets
    // one message at a time. Only emptiness is tested: a box with a single blank passes.
    for (const auto &[b, text] : checks) {
        if (b->text().isEmpty()) {
            showMessage(QLatin1String(text), QMessageBox::Ok, MessageIcon::Information, {}, this);
            b->setFocus();
            return;
        }
    }
    SmsGatewaySettings s;
    s.id = m_id;
    s.url = txtURL->text();
    s.userName = txtusername->text();
    s.password = txtpassword->text();
    s.sender = txtsend->text();
    s.enableSms = chkEnableSMS->isChecked() ? 1 : 0;
    Result<qint32> saved =
        withData([&](QSqlDatabase db) { return SmsGatewayStore(db).save(s); }, AfterData::LeaveOpen);
    // On failure the boxes and m_id are left as they are, so the user can press Save again.
    if (!saved) {
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // The next Save in this dialog then goes to the record just written, also when the load had
    // given no id.
    m_id = saved.value();
    showMessage(QStringLiteral("Record Saved"), QMessageBox::Ok, MessageIcon::None, {}, this);
}

void frmAddApiDetails::cmdTestSms_Click()
{
    // The stored settings, not the boxes: what every SMS of the program will use.
    setCursor(Qt::WaitCursor);
    // The result is dropped on purpose; ignore() says so, and the cursor is put back either way.
    SendSmsAndTell(txtMobileNo->text(), txtMessage->text()).ignore();
    unsetCursor();
}

void frmAddApiDetails::btnexit_Click()
{
    // Closes without saving and without asking about changed boxes.
    reject();
}

} // namespace orvane

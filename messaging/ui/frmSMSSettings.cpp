// The SMS settings screen over SmsSettingsStore. No serial port is opened here: the modem's port
// is only carried through.
#include "frmSMSSettings.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "messaging/SmsSettingsStore.h"
#include "messaging/SmsText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

// Builds the SMS settings window, fills it from the stored settings and writes the boxes back when
// Ok is clicked. The constructor creates the boxes, connects the signals and then loads, so the
// window already has its values when it is shown. Form_Load() also serves Refresh, where the
// stored values replace unsaved typing. The three hidden boxes take the modem values from load to
// save, because Ok builds its change from the boxes alone.
frmSMSSettings::frmSMSSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSMSSettings"));
    setWindowTitle(QStringLiteral("SMS Parameters Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame5"));
    Text1 = new QPlainTextEdit(frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Enter signature."));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);
    lblCharCount = new QLabel(frame);
    lblCharCount->setObjectName(QStringLiteral("lblCharCount"));
    lblCharCount->setAlignment(Qt::AlignCenter);
    lblCharCount->setAutoFillBackground(true);
    lblCharCount->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    lblCharCount->setMinimumWidth(60);
    txtEmailBody = new QPlainTextEdit(frame);
    txtEmailBody->setObjectName(QStringLiteral("txtEmailBody"));
    txtEmailBody->setToolTip(QStringLiteral("Enter signature."));
    txtEmailBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtEmailBody->setTabChangesFocus(true);
    Command5 = namedButton(QStringLiteral("&Ok"), "Command5", frame);
    Command6 = namedButton(QStringLiteral("&Cancel"), "Command6", frame);
    Command3 = namedButton(QStringLiteral("&Refresh"), "Command3", frame);

    // The hidden boxes belong to the window but to no layout. Both combos are editable because
    // setCurrentText() on a fixed list drops a text that is not among its items, and Combo1 has no
    // items at all.
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setToolTip(QStringLiteral("Select port number."));
    Combo1->hide();
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setToolTip(QStringLiteral("Select setting."));
    Combo2->hide();
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setToolTip(QStringLiteral("Enter message center number."));
    Text3->hide();

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("SMS Signature :"), frame), 0, 0, Qt::AlignTop);
    grid->addWidget(Text1, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Character Count :"), frame), 1, 0);
    grid->addWidget(lblCharCount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Email Body :"), frame), 2, 0, Qt::AlignTop);
    grid->addWidget(txtEmailBody, 2, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command5);
    buttons->addWidget(Command6);
    buttons->addWidget(Command3);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(grid);
    frameLayout->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    setMinimumSize(480, 360);

    setTabOrder(Text1, txtEmailBody);
    setTabOrder(txtEmailBody, Command5);
    setTabOrder(Command5, Command6);
    setTabOrder(Command6, Command3);

    connect(Text1, &QPlainTextEdit::textChanged, this, &frmSMSSettings::Text1_Change);
    connect(Command5, &QPushButton::clicked, this, &frmSMSSettings::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmSMSSettings::Command6_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSMSSettings::Command3_Click);
    installHelp(this, 1021);
    // Form_Load() leaves Text1 alone when the read fails or no settings exist, and then no
    // textChanged arrives. This call gives the count label its first number in those cases.
    Text1_Change();
    Form_Load();
}

void frmSMSSettings::Form_Load()
{
    Combo2->clear();
    Combo2->addItems({QStringLiteral("9600,n,8,1"), QStringLiteral("19200,n,8,1"),
                      QStringLiteral("38400,n,8,1"), QStringLiteral("57600,n,8,1")});
    // Adding items to an empty combo selects the first one. Without this line "9600,n,8,1" would
    // stand in the hidden box when nothing is stored, and Ok would save it as if it had been
    // chosen.
    Combo2->setCurrentText(QString());
    Combo1->clear();
    Result<SmsSettings> read =
        withData([&](QSqlDatabase db) { return SmsSettingsStore(db).load(); }, AfterData::LeaveOpen);
    if (!read) {
        showMessage(read.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    const SmsSettings &s = read.value();
    // Nothing stored yet is no error: the window opens without a message and Ok can save the first
    // values.
    if (!s.exists)
        return;
    Text1->setPlainText(s.sign);
    Combo1->setCurrentText(SmsSettingsStore::portText(s.port));
    Combo2->setCurrentText(s.settings);
    Text3->setText(s.msgcenter);
    txtEmailBody->setPlainText(s.emailbody);
}

// Runs on each change of the signature, including the one made by loading it. The count is
// SmsLength less what smsCharactersLeft() returns, so it follows that function's way of counting.
void frmSMSSettings::Text1_Change()
{
    lblCharCount->setText(QString::number(SmsLength - smsCharactersLeft(Text1->toPlainText())));
}

void frmSMSSettings::Command5_Click()
{
    // Stored with CR LF line breaks, as the messages that end with it are sent.
    auto stored = [](const QPlainTextEdit *box) {
        // toPlainText() returns a copy, so the box itself keeps its plain line feeds. "A", line
        // feed, "B" is three characters in the box and four when stored.
        return box->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    };
    SmsSettingsChange change;
    change.port = SmsSettingsStore::portOf(Combo1->currentText());
    // An empty box leaves change.settings unassigned, which differs from assigning an empty text.
    if (!Combo2->currentText().isEmpty())
        change.settings = Combo2->currentText();
    change.sign = stored(Text1);
    change.msgcenter = Text3->text();
    change.emailbody = stored(txtEmailBody);
    Result<> saved =
        withData([&](QSqlDatabase db) { return SmsSettingsStore(db).save(change); }, AfterData::LeaveOpen);
    // After a failed save the window stays open with the typed texts, and the signature in the
    // login state is still the old one.
    if (!saved) {
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
        return;
    }
    // Only what was written is used from now on.
    loginState().gSmsSignature = *change.sign;
    // Reached only after a successful save, with the login state already holding the CR LF form of
    // the signature.
    accept();
}

// Closes without touching the stored settings or the signature in the login state.
void frmSMSSettings::Command6_Click()
{
    reject();
}

void frmSMSSettings::Command3_Click()
{
    Form_Load();
}

} // namespace orvane

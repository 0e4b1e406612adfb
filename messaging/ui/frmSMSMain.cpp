// The SMS window: checks the number and the text, sends, and closes only once the gateway took it.
#include "frmSMSMain.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/ui/Seams.h"
#include "core/ui/SmsSenderMessages.h"
#include "messaging/GsmModem.h"
#include "messaging/SmsLogFile.h"
#include "messaging/SmsSettingsStore.h"
#include "messaging/SmsText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace orvane {

// Builds two sets of widgets: the visible ones for name, number and text, and hidden ones for the
// modem's state, log and settings. Form_Load runs after the connections, and the timer starts last
// because its slot reads Text2 and colours Label3.
frmSMSMain::frmSMSMain(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSMSMain"));
    setWindowTitle(QStringLiteral("SMS"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // The index goes into the object name, so 2 gives "Label2_2". It is independent of the row in
    // which the label is placed.
    auto caption = [this](const QString &text, int index) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("Label2_%1").arg(index));
        return l;
    };
    lblname = new QLabel(this);
    lblname->setObjectName(QStringLiteral("lblname"));
    QFont bold = lblname->font();
    bold.setBold(true);
    lblname->setFont(bold);
    lblname->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    txtNumero = new QLineEdit(this);
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->setToolTip(QStringLiteral("Enter contact number of the patient."));
    txtMessaggio = new QPlainTextEdit(this);
    txtMessaggio->setObjectName(QStringLiteral("txtMessaggio"));
    txtMessaggio->setToolTip(QStringLiteral("Enter the text to be send to the patient."));
    txtMessaggio->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the number box and does not put a tab character into the message.
    txtMessaggio->setTabChangesFocus(true);
    // For display only: txtMessaggio_Change writes it. It starts at 160 because an empty box emits
    // no change to set it.
    counter = new QLineEdit(QStringLiteral("160"), this);
    counter->setObjectName(QStringLiteral("counter"));
    counter->setEnabled(false);
    counter->setFocusPolicy(Qt::NoFocus);
    counter->setAlignment(Qt::AlignRight);
    counter->setMaximumWidth(60);
    Label4 = new QLabel(QStringLiteral("(Maximum 160 Characters)"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: grey;"));
    btnInvia = new QPushButton(QStringLiteral("&Send MSG"), this);
    btnInvia->setObjectName(QStringLiteral("btnInvia"));
    // Buttons in a dialog are autoDefault unless told otherwise. Turning that off on each button
    // here keeps Enter in the number box from sending the message or closing the window.
    btnInvia->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("E&xit"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();

    Label1 = new QLabel(QStringLiteral("Non connesso"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    Label3 = new QLabel(QStringLiteral("Device Not Connected!"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    txtLog = new QPlainTextEdit(this);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->hide();
    // Text2 keeps the modem's state as text: "0" until Form_Load's probe succeeds, then "1".
    // Timer1_Timer reads it to choose the colour of Label3.
    Text2 = new QLineEdit(QStringLiteral("0"), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(400);
    Check1 = new QCheckBox(QStringLiteral("Edit Parameter Settings"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setEnabled(false);
    Check1->hide();
    Frame5 = new QGroupBox(this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setEnabled(false);
    Frame5->hide();
    // The settings fields are children of Frame5, so enabling or hiding the frame does the same
    // for all of them.
    Combo1 = new QComboBox(Frame5);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Editable, so that a stored port can be shown even when it is not among those listed.
    Combo1->setEditable(true);
    Combo2 = new QComboBox(Frame5);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Text3 = new QLineEdit(Frame5);
    Text3->setObjectName(QStringLiteral("Text3"));
    Command5 = new QPushButton(QStringLiteral("Ok"), Frame5);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setAutoDefault(false);
    Command6 = new QPushButton(QStringLiteral("Cancel"), Frame5);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setAutoDefault(false);
    auto *panel = new QFormLayout(Frame5);
    panel->addRow(QStringLiteral("Port No."), Combo1);
    panel->addRow(QStringLiteral("Settings."), Combo2);
    panel->addRow(QStringLiteral("Msg Center No."), Text3);
    panel->addRow(Command5, Command6);

    auto *grid = new QGridLayout;
    grid->addWidget(caption(QStringLiteral("Contact Name :"), 2), 0, 0);
    grid->addWidget(lblname, 0, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("Contact Number :"), 1), 1, 0);
    grid->addWidget(txtNumero, 1, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("Message Body :"), 3), 2, 0, Qt::AlignTop);
    grid->addWidget(txtMessaggio, 2, 1, 1, 2);
    grid->addWidget(counter, 3, 1);
    grid->addWidget(Label4, 3, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnInvia);
    buttons->addWidget(Command1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumSize(420, 300);

    // The message box first, then the number.
    setTabOrder(txtMessaggio, txtNumero);
    setTabOrder(txtNumero, btnInvia);
    setTabOrder(btnInvia, Command1);
    txtMessaggio->setFocus();

    connect(txtMessaggio, &QPlainTextEdit::textChanged, this, &frmSMSMain::txtMessaggio_Change);
    connect(btnInvia, &QPushButton::clicked, this, &frmSMSMain::btnInvia_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSMSMain::Command1_Click);
    connect(Check1, &QCheckBox::clicked, this, &frmSMSMain::Check1_Click);
    connect(Command5, &QPushButton::clicked, this, &frmSMSMain::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmSMSMain::Command6_Click);
    connect(Timer1, &QTimer::timeout, this, &frmSMSMain::Timer1_Timer);
    Form_Load();
    Timer1->start();
}

frmSMSMain::~frmSMSMain() = default;

// Fills the settings panel and probes the modem if one is configured. Each early return leaves
// m_modem empty, and showLog and sendsms then do nothing, while sending through the gateway still
// works.
void frmSMSMain::Form_Load()
{
    Combo2->clear();
    Combo2->addItems({QStringLiteral("9600,n,8,1"), QStringLiteral("19200,n,8,1"),
                      QStringLiteral("38400,n,8,1"), QStringLiteral("57600,n,8,1")});
    Combo1->clear();
    Frame5->setEnabled(false);
    Result<SmsSettings> read =
        withData([&](QSqlDatabase db) { return SmsSettingsStore(db).load(); }, AfterData::LeaveOpen);
    // The window sends through the gateway whatever the modem's settings are.
    if (!read)
        return;
    m_device = read.value().modemdevice;
    // Settings left empty fall back to the first entry of Combo2, so the probe below gets a usable
    // line in either case.
    m_settings = read.value().settings.isEmpty() ? QStringLiteral("9600,n,8,1") : read.value().settings;
    Text3->setText(read.value().msgcenter);
    Combo1->setCurrentText(m_device);
    Combo2->setCurrentText(m_settings);
    // Without a modem of its own no port is touched: it may belong to an analyzer.
    if (m_device.isEmpty())
        return;
    // The modem object stays even when the probe fails. A set m_modem therefore means that a
    // device is configured, not that it answered, and its log can be shown either way.
    m_modem = std::make_unique<GsmModem>();
    if (m_modem->probe(m_device, m_settings)) {
        Label1->setText(QStringLiteral("Connesso"));
        Label1->setStyleSheet(QStringLiteral("background-color: rgb(192, 0, 0);"));
        Label3->setText(QStringLiteral("Device Connected!"));
        Text2->setText(QStringLiteral("1"));
    }
    showLog();
}

// Writes the modem's whole log anew, one entry a line, and moves the cursor to the end so that the
// latest entry is in view.
void frmSMSMain::showLog()
{
    if (!m_modem)
        return;
    txtLog->setPlainText(m_modem->log().join(u'\n'));
    txtLog->moveCursor(QTextCursor::End);
}

// Makes Label3 blink: white on one tick, the state's colour on the next. At 400 ms a tick a full
// blink takes 800 ms. Blue stands for a non-zero Text2 and red for 0.
void frmSMSMain::Timer1_Timer()
{
    QColor colour;
    if (m_blink)
        colour = QColor(255, 255, 255);
    else
        colour = Text2->text().toInt() != 0 ? QColor(0, 0, 255) : QColor(255, 0, 0);
    m_blink = !m_blink;
    QPalette p = Label3->palette();
    p.setColor(QPalette::WindowText, colour);
    Label3->setPalette(p);
}

// Shows or hides the settings panel to match the box and refits the window. It is also called
// directly by Command5_Click and Command6_Click, because setChecked emits no clicked.
void frmSMSMain::Check1_Click()
{
    Frame5->setEnabled(Check1->isChecked());
    Frame5->setVisible(Check1->isChecked());
    if (Check1->isChecked()) {
        // Listed by name only: opening a port to look at it would disturb what is attached.
        const QString current = Combo1->currentText();
        Combo1->clear();
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            Combo1->addItem(info.systemLocation());
        Combo1->setCurrentText(current);
    }
    adjustSize();
}

void frmSMSMain::EnableSettingsPanel()
{
    Frame5->setEnabled(true);
}

// Saves first and touches the modem only if that worked, so the window does not run on settings
// the database did not take. Afterwards the panel closes and the device is probed anew.
void frmSMSMain::Command5_Click()
{
    SmsSettingsChange change;
    change.modemdevice = Combo1->currentText().trimmed();
    // An empty settings text is left out of the change, and m_settings then keeps its earlier
    // value. An empty port does go in: it means no modem, and m_modem is dropped below.
    if (!Combo2->currentText().isEmpty())
        change.settings = Combo2->currentText();
    change.msgcenter = Text3->text();
    Result<> saved =
        withData([&](QSqlDatabase db) { return SmsSettingsStore(db).save(change); }, AfterData::LeaveOpen);
    if (!saved) {
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
        return;
    }
    Check1->setChecked(false);
    Check1_Click();
    // modemdevice was given a value above, even if an empty one, so it can be read without the
    // test that settings needs.
    m_device = *change.modemdevice;
    if (change.settings)
        m_settings = *change.settings;
    if (m_device.isEmpty()) {
        m_modem.reset();
        return;
    }
    if (!m_modem)
        m_modem = std::make_unique<GsmModem>();
    if (m_modem->probe(m_device, m_settings)) {
        Label1->setText(QStringLiteral("Connesso"));
        Label1->setStyleSheet(QStringLiteral("background-color: rgb(192, 0, 0);"));
    } else {
        Label1->setText(QStringLiteral("Non Connesso"));
        Label1->setStyleSheet(QString());
    }
    showLog();
}

void frmSMSMain::Command6_Click()
{
    Check1->setChecked(false);
    Check1_Click();
}

// Sends the message through the modem instead of the gateway. An empty status means that nothing
// was sent: the window stays open, and a message appears if there is a refusal to tell. Otherwise
// the send is logged and the window closes.
void frmSMSMain::sendsms()
{
    if (!m_modem)
        return;
    // Asked when the modem would have to change the text. No is the default button, so pressing
    // Enter by habit does not send altered words. Both texts go into one arg call, so a "%2" typed
    // by the user is not taken for a placeholder.
    const auto agree = [this](const QString &unsendable, const QString &changed) {
        return showQuestion(QStringLiteral("The modem cannot send these characters: %1\n\nThe message would "
                                           "go as:\n%2\n\nSend it so?")
                                .arg(unsendable, changed),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, MessageIcon::Exclamation, {},
                            this) == QMessageBox::Yes;
    };
    const GsmModem::Sent sent = m_modem->sendsms(txtNumero->text(), txtMessaggio->toPlainText(), agree);
    // Shown before the status is looked at, so a failed attempt also leaves its trace in the log
    // box.
    showLog();
    if (sent.status.isEmpty()) {
        if (!sent.refusal.isEmpty())
            showMessage(sent.refusal, QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    m_modem->close();
    // The log is the modem's own record of what went out; a file that cannot be written does not
    // undo the send.
    SmsLogFile::inProgramFolder().AppendSmsLog(txtNumero->text(),
                                               sent.text.isEmpty() ? txtMessaggio->toPlainText() : sent.text,
                                               sent.status, Clock::now());
    txtLog->appendPlainText(QStringLiteral("Fine Lavoro"));
    accept();
}

// Makes the window with its boxes filled from a map whose keys are the widgets' names, and returns
// it without showing it. A missing key gives an empty box. With no parent the caller has to delete
// the window.
QWidget *frmSMSMain::open(QWidget *parent, const QVariant &argument)
{
    auto *window = new frmSMSMain(parent);
    const QVariantMap boxes = argument.toMap();
    window->lblname->setText(boxes.value(QStringLiteral("lblname")).toString());
    window->txtNumero->setText(boxes.value(QStringLiteral("txtNumero")).toString());
    // Setting the text emits textChanged, so the counter is right from the start.
    window->txtMessaggio->setPlainText(boxes.value(QStringLiteral("txtMessaggio")).toString());
    return window;
}

void frmSMSMain::txtMessaggio_Change()
{
    counter->setText(QString::number(smsCharactersLeft(txtMessaggio->toPlainText())));
}

// Checks the number, then the text, and stops at the first problem with the focus in that box. The
// cleaned number is what gets sent, while the box keeps what the user typed.
void frmSMSMain::btnInvia_Click()
{
    const Result<QString> number = cleanSmsNumber(txtNumero->text());
    if (!number) {
        showMessage(number.message(), QMessageBox::Ok, MessageIcon::Information, {}, this);
        txtNumero->setFocus();
        return;
    }
    // The box keeps bare line feeds; a text message takes CR LF as the callers compose it.
    QString text = txtMessaggio->toPlainText();
    // Trimming is for this test alone: a text of blanks is refused, but the spaces around a real
    // message are sent.
    if (text.trimmed().isEmpty()) {
        showMessage(QStringLiteral("Please enter the Message Body."), QMessageBox::Ok,
                    MessageIcon::Information, {}, this);
        txtMessaggio->setFocus();
        return;
    }
    // Existing CR LF pairs become LF first, or they would end up as CR CR LF. "A", LF, "B" thus
    // goes from 3 characters to 4.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    setCursor(Qt::WaitCursor);
    const Result<> sent = SendSmsAndTell(number.value(), text);
    unsetCursor();
    // A message the gateway did not take stays in the window, to be sent again or changed.
    if (sent)
        accept();
}

void frmSMSMain::Command1_Click()
{
    reject();
}

} // namespace orvane

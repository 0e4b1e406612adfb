// The analyzer link window.
#include "frmAutomation.h"

#include "frmLabData.h"

#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/EventList.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane::hemalink {

namespace {

// Shows what the analyzer sends and hands it on to be written into documents. Bytes from the port
// gather in m_link and are echoed in the text box as they come; every TickMs, m_records cuts whole
// records out of those same bytes, and the results go to the value boxes and the event list. Loss
// and return of the port arrive as signals that change the status and the frame's title. The
// constructor's order matters: widgets, then connections, then attach, timer and port. Both the
// close event and the destructor close the port.
constexpr int TickMs = 5000;

// The position here is also the index into lblCap, lblCapVal and a record's `shown`, so the order
// must match the parser's. Both label arrays hold 20, which MekValueCount must not exceed.
const char *const Captions[MekValueCount] = {
    "WBC :",    "RBC :",    "HGB :",  "HCT :",   "MCV :",    "MCH :",         "MCHC :",
    "PLT :",    "LYMPH% :", "MXD% :", "NEUT% :", "LYMPH# :", "MXD# :",        "NEUT# :",
    "RDW-SD :", "RDW-CV :", "PDW :",  "MPV :",   "P-LCR :",  "HGB PER(CAL) :"};

// Text that a value box holds until a record fills it: its caption, except at indexes 14, 15 and
// 19. The index is not checked and must be below MekValueCount.
QString designText(int index)
{
    if (index == 14)
        return QStringLiteral("RDW-CV :");
    if (index == 15)
        return QStringLiteral("-- :");
    if (index == 19)
        return QStringLiteral("HGB PER :");
    return QLatin1String(Captions[index]);
}

// Time of day for the event lines, in 24 hours with leading zeros, such as 09:05:07.
QString now()
{
    return Clock::now().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// m_link is declared before m_records, so it is built first and destroyed last. The widgets are
// made before any signal is connected because the handlers write to them without a null check.
frmAutomation::frmAutomation(const LinkSettings &settings, const QString &programFolder, QWidget *parent)
    : QWidget(parent), m_programFolder(programFolder),
      m_records(QLatin1String(LabConnectionName), pathIn(programFolder, QLatin1String(RawRecordFolder)))
{
    setObjectName(QStringLiteral("frmAutomation"));
    setWindowTitle(QStringLiteral("Brantoft Data Integration With Nihon Kohden celltac alpha MEK 6420K"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Automation Processing"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setHeadingFont(Label1, 1.4);
    Label2 = new QLabel(QStringLiteral("Nihon Kohden celltac alpha MEK 6420K"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(Label1);
    layout->addWidget(Label2);

    Frame1 = new QGroupBox(QStringLiteral("Reading"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(Frame1);
    lblPatCap[0] = new QLabel(QStringLiteral("LAB NO :"), Frame1);
    lblPatCap[1] = new QLabel(QStringLiteral("DATE :"), Frame1);
    lblPatId = new QLabel(Frame1);
    lblPatId->setObjectName(QStringLiteral("lblPatId"));
    lblDate = new QLabel(Frame1);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    for (QLabel *label : {lblPatId, lblDate})
        label->setStyleSheet(QStringLiteral("background: #ccffcc"));
    grid->addWidget(lblPatCap[0], 0, 0);
    grid->addWidget(lblPatId, 0, 1);
    grid->addWidget(lblPatCap[1], 0, 2);
    grid->addWidget(lblDate, 0, 3);
    for (int i = 0; i < MekValueCount; ++i) {
        lblCap[size_t(i)] = new QLabel(QLatin1String(Captions[i]), Frame1);
        lblCap[size_t(i)]->setObjectName(QStringLiteral("lblCap_%1").arg(i));
        lblCapVal[size_t(i)] = new QLabel(designText(i), Frame1);
        lblCapVal[size_t(i)]->setObjectName(QStringLiteral("lblCapVal_%1").arg(i));
        lblCapVal[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblCapVal[size_t(i)]->setFrameShape(QFrame::Box);
        // Three pairs of columns hold indexes 0 to 7, 8 to 13 and 14 to 19, below the patient line
        // in row 0. Index 9 gives column 2 and row 1 + 9 - 8 = 2, with its value in column 3;
        // index 19 gives column 4 and row 6.
        const int column = i < 8 ? 0 : i < 14 ? 2 : 4;
        const int row = 1 + (i < 8 ? i : i < 14 ? i - 8 : i - 14);
        grid->addWidget(lblCap[size_t(i)], row, column);
        grid->addWidget(lblCapVal[size_t(i)], row, column + 1);
    }
    layout->addWidget(Frame1);

    lblError = new QLabel(QStringLiteral("ERROR :- "), this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // Stays hidden until show() meets a record whose document was not found.
    lblError->hide();
    layout->addWidget(lblError);
    txtCapData = new QPlainTextEdit(this);
    txtCapData->setObjectName(QStringLiteral("txtCapData"));
    txtCapData->setReadOnly(true);
    txtCapData->setMaximumHeight(txtCapData->fontMetrics().height() * 5);
    layout->addWidget(txtCapData);
    lblStatus = new EventList(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);
    lblJournal = troubleLine(this, QStringLiteral("lblJournal"));
    layout->addWidget(lblJournal);

    auto *buttons = new QHBoxLayout;
    cmdSend = new QPushButton(QStringLiteral("LAB DATA"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch(1);
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    connect(cmdSend, &QPushButton::clicked, this, &frmAutomation::cmdSend_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The cursor goes to the end first because insertPlainText writes where the cursor stands, and
    // a click may have moved it. Latin-1 makes one character of each byte, so no byte sequence
    // fails to decode.
    connect(&m_link, &serial::CaptureLink::appended, this, [this](const QByteArray &bytes) {
        txtCapData->moveCursor(QTextCursor::End);
        txtCapData->insertPlainText(QString::fromLatin1(bytes));
        showJournal();
    });
    connect(&m_link, &serial::CaptureLink::tick, this, &frmAutomation::tmrKX21_Timer);
    connect(&m_link, &serial::CaptureLink::portLost, this, [this](const QString &reason) {
        setStatus(QStringLiteral("%1  port lost (%2); trying again at every tick").arg(now(), reason));
        showReading();
    });
    connect(&m_link, &serial::CaptureLink::portBack, this, [this] {
        setStatus(QStringLiteral("%1  port %2 open again").arg(now(), m_link.port().device()));
        showReading();
    });

    // What the port delivers is on disk before a tick parses it; what a run that stopped had not
    // handled is handled first.
    m_records.attach(m_link);
    // Bytes kept from a run that stopped can be here before the port opens, so the whole buffer is
    // shown once.
    txtCapData->setPlainText(QString::fromLatin1(m_link.received()));
    showJournal();
    // Load: the RTS line stays off for this analyzer.
    m_link.start(TickMs);
    // The timer runs already, so a port that cannot be opened now does not keep the ticks from
    // coming.
    const Result<> opened = m_link.port().open(settings.comDevice, settings.gPortSettings, false);
    showReading();
    if (!opened) {
        // Only a port that counts as lost is tried again, so the promise in this line depends on
        // isLost().
        if (m_link.port().isLost())
            setStatus(QStringLiteral("%1  port %2 not open (%3); trying again at every tick")
                          .arg(now(), settings.comDevice, opened.message()));
        QString message = opened.message();
        // With no device name the bare error helps little, so the message adds which file to
        // change. hasComPort tells a COMPORT line with an unusable value from a missing line.
        if (settings.comDevice.trimmed().isEmpty()) {
            const QString file =
                QDir::toNativeSeparators(pathIn(programFolder, QLatin1String(SettingsFileName)));
            message += QLatin1Char('\n') +
                       (settings.hasComPort
                            ? QStringLiteral("The COMPORT value \"%1\" of %2 names no serial port: write "
                                             "its number (COMPORT=3 opens /dev/ttyS2) or its device "
                                             "(COMPORT=/dev/ttyUSB0).")
                                  .arg(settings.comPortValue, file)
                            : QStringLiteral("%1 has no COMPORT line: add one with the serial port's "
                                             "number or device, for example COMPORT=/dev/ttyUSB0.")
                                  .arg(file));
        }
        // This runs inside the constructor, so the message comes before main shows the window.
        showMessage(message, QMessageBox::Ok, MessageIcon::None, {}, this);
    } else {
        setStatus(
            QStringLiteral("%1  port %2 open, %3").arg(now(), settings.comDevice, settings.gPortSettings));
    }
}

// Covers a window destroyed without a close event. The port is closed in the body, while m_link,
// m_records and the labels still exist.
frmAutomation::~frmAutomation()
{
    m_link.port().close();
}

void frmAutomation::tmrKX21_Timer()
{
    QStringList notes;
    // tick() takes handled bytes out of this buffer by reference, so a changed size means that
    // something was cut. If nothing was, the text box is left alone and keeps its scroll position
    // and selection.
    const qsizetype before = m_link.received().size();
    const QList<HandledMekRecord> handled = m_records.tick(m_link.received(), &notes);
    if (m_link.received().size() != before)
        txtCapData->setPlainText(QString::fromLatin1(m_link.received()));
    for (const HandledMekRecord &record : handled)
        show(record);
    for (const QString &note : notes)
        setStatus(now() + QStringLiteral("  ") + note);
    showJournal();
}

// Passes on what m_records says about keeping bytes on disk: notes go to the event list, the
// standing state to the trouble line. It runs after each step here that can change this: bytes
// arriving, a tick, the load and a drop.
void frmAutomation::showJournal()
{
    for (const QString &note : m_records.journalNotes())
        setStatus(now() + QStringLiteral("  ") + note);
    showTrouble(lblJournal, m_records.journalStatus());
}

void frmAutomation::show(const HandledMekRecord &record)
{
    setStatus(record.statusText());
    // A refused record has a status line but no values, so the boxes keep what they showed.
    if (!record.parse.record)
        return;
    const MekRecord &r = *record.parse.record;
    lblPatId->setText(r.labNumberText);
    // The C locale keeps month names English whatever the system's language: 5 March 2024 reads
    // 05-Mar-2024.
    lblDate->setText(QLocale::c().toString(r.date, QStringLiteral("dd-MMM-yyyy")));
    for (int i = 0; i < MekValueCount; ++i)
        if (!r.shown[size_t(i)].isEmpty())
            lblCapVal[size_t(i)]->setText(r.shown[size_t(i)]);
    if (record.kind == AnalyzerRecordKind::NotFound) {
        lblError->setText(
            QStringLiteral("ERROR :- Lab No %1 not Found in Orvane Reporting Software").arg(r.labNumber));
        lblError->show();
    }
}

void frmAutomation::setStatus(const QString &text)
{
    lblStatus->add(text);
}

// Reads the port's state afresh instead of taking it as an argument, so it must be called after
// the open attempt and after each loss or return.
void frmAutomation::showReading()
{
    // The frame says "Reading" only while something can arrive.
    Frame1->setTitle(m_link.port().isOpen() ? QStringLiteral("Reading")
                                            : QStringLiteral("Not reading: the port is not open"));
}

void frmAutomation::cmdSend_Click()
{
    // The text box mirrors the received bytes, so both are emptied together, before the pending
    // data screen opens.
    m_records.drop(m_link.received());
    txtCapData->clear();
    showJournal();
    // Lives on the stack: when the modal call returns, its destructor drops the settings
    // connection that it opened.
    frmLabData pending(m_programFolder, this);
    showModal(&pending);
}

void frmAutomation::closeEvent(QCloseEvent *event)
{
    // Closed before the base class accepts the event, so the port is released even if the window
    // object lives on.
    m_link.port().close();
    QWidget::closeEvent(event);
}

} // namespace orvane::hemalink

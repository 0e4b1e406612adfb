// The cell counter link screen.
#include "frmAutomation.h"

#include "frmAutomationSetting.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LinkConnection.h"
#include "core/LoginState.h"
#include "core/ui/EventList.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "exchange/CellCounterStore.h"
#include "platform/serial/SerialSettings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The screen's own connection: its writing units never join one that a question holds open on the
// program's connection.
constexpr const char *LinkConnectionName = "cellCounterLink";
// Milliseconds between two ticks of the link, so received text is looked at every five seconds.
constexpr int TickMs = 5000;

// The first 19 captions belong to the measured values and the last three to the histograms. The
// index is shared with lblCap, lblCapVal, pochValueNames() and a record's `shown` texts, so the
// order must stay the same in all of them.
const char *const ValueCaptions[] = {
    "WBC :",    "RBC :",  "HGB :",   "HCT :",         "MCV :",         "MCH :",        "MCHC :",   "PLT :",
    "LYMPH% :", "MXD% :", "NEUT% :", "LYMPH# :",      "MXD# :",        "NEUT# :",      "RDW-SD :", "RDW-CV :",
    "PDW :",    "MPV :",  "P-LCR :", "WBC Histogram", "RBC Histogram", "PLT Histogram"};

QString notFoundMessage()
{
    return QStringLiteral("Communication Port Not Found\nPlease Set the Communication Setting...");
}

// Makes an empty, framed label for one histogram. Its fixed size keeps the layout still when
// show() puts a picture in, and the parent owns it.
QLabel *chart(QWidget *parent, const char *name, const char *tip)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(QLatin1String(tip));
    label->setFixedSize(HistogramWidth, HistogramHeight);
    label->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray"));
    return label;
}

} // namespace

// Builds the widgets, connects the signals and then loads. The order of the load matters: the
// record handler is attached before the ticks start, and the link's database connection is opened
// before the port, because openPort() reads the port's setting through it. When that connection
// fails, the screen stays up with its message but no port is opened.
frmAutomation::frmAutomation(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAutomation"));
    // Closing the window also destroys it, which is what runs the destructor and drops the link's
    // connection; the screen must therefore be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Automation Processing with Sysmex Poch - 100 i"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setHeadingFont(Label1, 1.4);
    layout->addWidget(Label1);

    auto *top = new QHBoxLayout;
    auto *patient = new QGroupBox(this);
    auto *patientGrid = new QGridLayout(patient);
    lblPatCap[0] = new QLabel(QStringLiteral("PATIENT LAB NO :"), patient);
    lblPatCap[1] = new QLabel(QStringLiteral("PATIENT DATE :"), patient);
    lblPatId = new QLabel(patient);
    lblPatId->setObjectName(QStringLiteral("lblPatId"));
    lblPatId->setToolTip(QStringLiteral("Lab No."));
    lblDate = new QLabel(patient);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setToolTip(QStringLiteral("Patient Date."));
    patientGrid->addWidget(lblPatCap[0], 0, 0);
    patientGrid->addWidget(lblPatId, 0, 1);
    patientGrid->addWidget(lblPatCap[1], 1, 0);
    patientGrid->addWidget(lblDate, 1, 1);
    top->addWidget(patient);
    txtCapData = new QPlainTextEdit(this);
    txtCapData->setObjectName(QStringLiteral("txtCapData"));
    txtCapData->setToolTip(QStringLiteral("Data from Sysmex Poch-100i"));
    txtCapData->setReadOnly(true);
    top->addWidget(txtCapData, 1);
    layout->addLayout(top);

    auto *values = new QGroupBox(this);
    auto *valueGrid = new QGridLayout(values);
    for (int i = 0; i < 22; ++i) {
        lblCap[size_t(i)] = new QLabel(QLatin1String(ValueCaptions[i]), values);
        lblCap[size_t(i)]->setObjectName(QStringLiteral("lblCap_%1").arg(i));
    }
    for (int i = 0; i < 19; ++i) {
        // The caption is only a first text; show() replaces it with the value of the first record
        // that could be read.
        lblCapVal[size_t(i)] = new QLabel(QLatin1String(ValueCaptions[i]), values);
        lblCapVal[size_t(i)]->setObjectName(QStringLiteral("lblCapVal_%1").arg(i));
        lblCapVal[size_t(i)]->setToolTip(
            QStringLiteral("%1 value.").arg(QLatin1String(pochValueNames()[size_t(i)])));
        lblCapVal[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblCapVal[size_t(i)]->setFrameShape(QFrame::Box);
        // Spreads the 19 values over three pairs of columns holding 7, 7 and 5 rows. Value 16, for
        // example, gets its caption in row 2, column 4 and its value in column 5.
        const int column = i < 7 ? 0 : i < 14 ? 2 : 4;
        const int row = i < 7 ? i : i < 14 ? i - 7 : i - 14;
        valueGrid->addWidget(lblCap[size_t(i)], row, column);
        valueGrid->addWidget(lblCapVal[size_t(i)], row, column + 1);
    }
    layout->addWidget(values);

    auto *charts = new QGroupBox(this);
    auto *chartGrid = new QGridLayout(charts);
    chartWBC = chart(charts, "chartWBC", "WCB Histogram.");
    chartRBC = chart(charts, "chartRBC", "RBC Histogram");
    chartPLT = chart(charts, "chartPLT", "PLT Histogram");
    // Captions 19 to 21 were made in the loop above but not placed there; here each goes over its
    // own chart.
    for (int i = 0; i < 3; ++i) {
        chartGrid->addWidget(lblCap[size_t(19 + i)], 0, i);
        chartGrid->addWidget(i == 0 ? chartWBC : i == 1 ? chartRBC : chartPLT, 1, i);
    }
    layout->addWidget(charts);

    lblStatus = new EventList(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);
    lblJournal = troubleLine(this, QStringLiteral("lblJournal"));
    layout->addWidget(lblJournal);

    auto *buttons = new QHBoxLayout;
    cmdSend = new QPushButton(QStringLiteral("Process"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    CmdSetting = new QPushButton(QStringLiteral("Setting"), this);
    CmdSetting->setObjectName(QStringLiteral("CmdSetting"));
    CmdSetting->setToolTip(QStringLiteral("Click here to Set communication setting."));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setToolTip(QStringLiteral("Click here to Quit"));
    buttons->addStretch(1);
    buttons->addWidget(cmdSend);
    buttons->addWidget(CmdSetting);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);

    // The record handler is created further down, but before the constructor shows a message or
    // returns, so it exists by the time a click can arrive.
    connect(cmdSend, &QPushButton::clicked, this, [this] {
        m_records->drop(m_link.received());
        txtCapData->clear();
        showJournal();
    });
    connect(CmdSetting, &QPushButton::clicked, this, &frmAutomation::CmdSetting_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_link, &serial::CaptureLink::appended, this, [this](const QByteArray &bytes) {
        // Text is inserted at the cursor, which the user may have moved by clicking in the box, so
        // it is first put back at the end.
        txtCapData->moveCursor(QTextCursor::End);
        // Latin-1 gives each byte exactly one character, so a piece that ends in the middle of a
        // record can be shown as it comes.
        txtCapData->insertPlainText(QString::fromLatin1(bytes));
        // This handler is connected before the record handler is created, hence the test.
        if (m_records)
            showJournal();
    });
    connect(&m_link, &serial::CaptureLink::tick, this, &frmAutomation::tmrKX21_Timer);
    connect(&m_link, &serial::CaptureLink::portLost, this, [this](const QString &reason) {
        QString status = QStringLiteral("%1  port lost (%2); trying again at every tick")
                             .arg(Clock::now().toString(QStringLiteral("HH:mm:ss")), reason);
        // The counter sends its next record afresh: what arrived whole is handled now, and a half
        // record left here would never end.
        QStringList notes;
        const QList<HandledPochRecord> handled = m_records->lineLost(m_link.received(), &notes);
        txtCapData->clear();
        // The notes are joined to the one status line, so a lost port appears as a single event,
        // followed by the events of the records that were complete.
        for (const QString &note : notes)
            status += QStringLiteral("; ") + note;
        setStatus(status);
        for (const HandledPochRecord &record : handled)
            show(record);
        showJournal();
    });
    connect(&m_link, &serial::CaptureLink::portBack, this, [this] {
        setStatus(QStringLiteral("%1  port %2 open again")
                      .arg(Clock::now().toString(QStringLiteral("HH:mm:ss")), m_link.port().device()));
    });
    installHelp(this, 1041);

    // Load.
    setWindowTitle(QStringLiteral("Brantoft Data Integration Utility"));
    m_records = std::make_unique<CellCounterLink>(QLatin1String(LinkConnectionName),
                                                  pathIn(programFolder(), QStringLiteral("Log")));
    // What the port delivers is on disk before a tick parses it; what a window that stopped had not
    // handled is handled first.
    m_records->attach(m_link);
    // Shows what the link already holds after attaching, such as text left over from an earlier
    // window.
    txtCapData->setPlainText(QString::fromLatin1(m_link.received()));
    // The ticks run whether or not the connection and the port open below; a port that could not
    // be opened for now depends on them to be tried again.
    m_link.start(TickMs);
    const Result<> opened =
        openLinkConnection(QLatin1String(LinkConnectionName), dataDatabaseOf(loginState()));
    // Called before the result is checked, so trouble with the journal is shown even when the
    // connection failed.
    showJournal();
    if (!opened) {
        showMessage(opened.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    openPort();
}

// The port is closed before the connection is dropped, so no new data comes in for a connection
// that is gone. The members are still alive here; afterwards m_records is destroyed before m_link,
// to which it was attached, because it is declared last.
frmAutomation::~frmAutomation()
{
    m_link.port().close();
    dropConnection(QLatin1String(LinkConnectionName));
}

// Reads the stored setting and opens the port with it. A missing setting or a port that does not
// exist leads to askForSetting(), which comes back here when a new setting is saved; the round
// ends when the port opens, another fault occurs or the user cancels the dialog.
void frmAutomation::openPort()
{
    // With `false`, Qt hands back the named connection as it is and does not try to open a closed
    // one itself. A closed connection then shows up as a failed read.
    const Result<std::optional<ComSetting>> setting =
        CellCounterStore::comSetting(QSqlDatabase::database(QLatin1String(LinkConnectionName), false));
    if (!setting) {
        showMessage(setting.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    if (!setting.value()) {
        askForSetting();
        return;
    }
    const ComSetting &row = *setting.value();
    // The result only says that opening failed; `fault` tells a port that is not there, which
    // needs another setting, from one that may open later.
    serial::OpenFault fault = serial::OpenFault::None;
    const Result<> opened =
        m_link.port().open(serial::portDevice(row.port), row.settingsText(), true, &fault);
    if (opened) {
        setStatus(QStringLiteral("%1  port %2 open, %3")
                      .arg(Clock::now().toString(QStringLiteral("HH:mm:ss")), m_link.port().device(),
                           row.settingsText()));
        return;
    }
    if (fault == serial::OpenFault::NotFound) {
        askForSetting();
        return;
    }
    // A port held by another program, or refused for now, is tried again as a lost one is.
    if (m_link.port().isLost())
        setStatus(QStringLiteral("%1  port %2 not open (%3); trying again at every tick")
                      .arg(Clock::now().toString(QStringLiteral("HH:mm:ss")), m_link.port().device(),
                           opened.message()));
    // Reached for each fault except a missing port, including one that will be tried again; in
    // that case the status line stays in the list after the message is dismissed.
    showMessage(opened.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

void frmAutomation::askForSetting()
{
    showMessage(notFoundMessage(), QMessageBox::Ok, MessageIcon::Information, QStringLiteral("Orvane"), this);
    CmdSetting_Click();
}

// Closes the port while its setting is edited. The dialog is given the connection's name, so it
// saves through the same connection from which openPort() then reads.
void frmAutomation::CmdSetting_Click()
{
    m_link.port().close();
    frmAutomationSetting setting(QLatin1String(LinkConnectionName), this);
    // A saved setting takes effect at once.
    if (showModal(&setting) == QDialog::Accepted)
        openPort();
}

// Passes the received text to the record handler and shows what came of it. Records are shown
// before the notes, so the notes of a tick stand after its records in the event list.
void frmAutomation::tmrKX21_Timer()
{
    QStringList notes;
    const qsizetype before = m_link.received().size();
    const QList<HandledPochRecord> handled = m_records->tick(m_link.received(), &notes);
    // The box is refilled only when the tick changed the length of the text. Setting the text anew
    // resets cursor and scroll position, which would disturb a user reading during a tick with
    // nothing to handle.
    if (m_link.received().size() != before)
        txtCapData->setPlainText(QString::fromLatin1(m_link.received()));
    for (const HandledPochRecord &record : handled)
        show(record);
    for (const QString &note : notes)
        setStatus(Clock::now().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + note);
    showJournal();
}

// Puts each journal note into the event list as an event with its time, while the lasting state
// goes to lblJournal. It is called wherever text arrives, is dropped or is handled, so that line
// follows the current state.
void frmAutomation::showJournal()
{
    for (const QString &note : m_records->journalNotes())
        setStatus(Clock::now().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + note);
    showTrouble(lblJournal, m_records->journalStatus());
}

// Shows one handled record. The status is added in every case; the fields and charts change only
// when the text could be parsed, so after an unreadable record they still show the one before.
void frmAutomation::show(const HandledPochRecord &record)
{
    setStatus(record.statusText());
    if (!record.parse.record)
        return;
    const PochRecord &r = *record.parse.record;
    lblPatId->setText(r.labNumberText);
    lblDate->setText(formatShortDate(r.date));
    // lblCapVal has 19 places, so PochValueCount must not exceed that; a further value needs
    // another label and caption as well.
    for (int i = 0; i < PochValueCount; ++i)
        lblCapVal[size_t(i)]->setText(r.shown[size_t(i)]);
    const PochCharts charts = pochCharts(r);
    chartWBC->setPixmap(QPixmap::fromImage(charts.wbc));
    chartRBC->setPixmap(QPixmap::fromImage(charts.rbc));
    chartPLT->setPixmap(QPixmap::fromImage(charts.plt));
    // The values and charts above are filled in for an unknown lab number too, so the user can see
    // which measurement found no document.
    if (record.kind == AnalyzerRecordKind::NotFound)
        setWindowTitle(QStringLiteral("Lab No %1 not Found in Orvane Reporting Software").arg(r.labNumber));
}

void frmAutomation::setStatus(const QString &text)
{
    lblStatus->add(text);
}

// Frees the port as soon as the window closes, because the destructor runs only later, from the
// event loop. The close in the destructor covers a window destroyed without having been closed.
void frmAutomation::closeEvent(QCloseEvent *event)
{
    m_link.port().close();
    QWidget::closeEvent(event);
}

} // namespace orvane

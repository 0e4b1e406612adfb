// The upload screen's controls and handlers; the run itself is UploadRun.
#include "frmUploadFTP.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"
#include "exchange/FtpAccountStore.h"
#include "exchange/UploadListStore.h"
#include "exchange/ui/UploadExports.h"
#include "result_printing/ui/DocumentGridModel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Runs the upload dialog from choosing a period to reporting what was sent. GO fills m_rows and
// the grid model from the store in the same order, so a tick on grid row r stands for m_rows[r].
// The upload button hands the ticked rows to m_run in two steps: PrepareUploadQueue first, then
// ProcessQueue, with the progress bar and queue list redrawn from callbacks in both. While that
// goes on, m_running blocks a second start and keeps the dialog from closing. Database calls leave
// the connection open, and the destructor closes it.
constexpr const char *NotSentTitle = "These reports were not uploaded:";
constexpr const char *HeldTitle =
    "These files were not sent and stay queued: the server refused their centre's folder.";

// The date is set here, before the constructor connects dateChanged, so opening the screen does
// not run the date check. Both boxes therefore start as a one-day period, today to today.
QDateEdit *datePicker(QWidget *parent, const char *name, const char *tip)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setToolTip(QLatin1String(tip));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QLatin1String(ShortDateFormat));
    d->setDate(Clock::today());
    return d;
}

} // namespace

void CentreComboBox::showPopup()
{
    // The signal must go out before the base call: the form's slot runs directly within this emit
    // and refills the items, so the popup opens with the new list. Emitted afterwards, it would
    // change the list under an open popup.
    emit dropDown();
    QComboBox::showPopup();
}

// Builds the controls, connects them, then creates the run and loads the FTP account. The account
// comes last so that its error messages have a finished window as parent.
frmUploadFTP::frmUploadFTP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUploadFTP"));
    setWindowTitle(QStringLiteral("Upload FTP"));
    dtpstartdate = datePicker(this, "dtpstartdate", "Select the Start Date");
    dtpenddate = datePicker(this, "dtpenddate", "Select the End Date");
    Combo1 = new CentreComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setMinimumWidth(200);
    Command1 = new QPushButton(QStringLiteral("&GO"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    // The headings follow the Column enum by position, 13 for columns 0 to 12, and Tick tells the
    // model which column holds the check marks. A column added to the enum needs a heading here
    // and a case in FillUploadGrid.
    m_model = new DocumentGridModel({QString(), QString(), QString(), QStringLiteral("Test Name"),
                                     QStringLiteral("Lab No."), QStringLiteral("Patient Name"),
                                     QStringLiteral("Date"), QString(), QString(), QString(), QString(),
                                     QString(), QString()},
                                    Tick, this);
    grdTests = new QTableView(this);
    grdTests->setObjectName(QStringLiteral("grdTests"));
    grdTests->setModel(m_model);
    grdTests->verticalHeader()->hide();
    grdTests->setAlternatingRowColors(true);
    grdTests->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTests->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTests->hideColumn(DocId);
    grdTests->hideColumn(PrintFormat);
    // Widths are counted in average characters so that they follow the font. With an average of 7
    // pixels, Test Name gets int(24.5 * 7) = 171 and the tick column int(3.5 * 7) + 16 = 40.
    const int em = fontMetrics().averageCharWidth();
    grdTests->setColumnWidth(Tick, int(3.5 * em) + 16);
    grdTests->setColumnWidth(TestName, int(24.5 * em));
    grdTests->setColumnWidth(LabNo, int(8.62 * em));
    grdTests->setColumnWidth(PatientName, int(24.25 * em));
    grdTests->setColumnWidth(Date, int(11 * em));

    chkSelectAll = new QCheckBox(QStringLiteral("Select &All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    cmdPrint = new QPushButton(QStringLiteral("&Upload To FTP"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    prgbar1 = new QProgressBar(this);
    prgbar1->setObjectName(QStringLiteral("prgbar1"));
    prgbar1->setValue(0);
    TxtTotalBytesQueued = new QLineEdit(QStringLiteral("0"), this);
    TxtTotalBytesQueued->setObjectName(QStringLiteral("TxtTotalBytesQueued"));
    TxtTotalBytesQueued->setReadOnly(true);
    Text1 = new QLineEdit(QStringLiteral("0"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    ListView3 = new QTreeWidget(this);
    ListView3->setObjectName(QStringLiteral("ListView3"));
    ListView3->setRootIsDecorated(false);
    ListView3->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Local Path"),
                                QStringLiteral("Remote Path"), QStringLiteral("Host"),
                                QStringLiteral("Size (Bytes)"), QStringLiteral("Command")});

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Start Date"), this), 0, 0);
    top->addWidget(dtpstartdate, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("End Date"), this), 0, 2);
    top->addWidget(dtpenddate, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Collection Center Group"), this), 1, 0);
    top->addWidget(Combo1, 1, 1, 1, 3);
    top->addWidget(Command1, 1, 4);
    auto *queueRow = new QHBoxLayout;
    queueRow->addWidget(new QLabel(QStringLiteral("Files Queued"), this));
    queueRow->addWidget(TxtTotalBytesQueued);
    queueRow->addWidget(Text1);
    queueRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkSelectAll);
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdTests, 3);
    layout->addLayout(buttons);
    layout->addWidget(prgbar1);
    layout->addLayout(queueRow);
    layout->addWidget(ListView3, 1);
    layout->addWidget(new QLabel(
        QStringLiteral("This process may take longer time as per the internet speed, please be patient"),
        this));
    resize(900, 620);

    connect(Combo1, &CentreComboBox::dropDown, this, &frmUploadFTP::Combo1_DropDown);
    connect(Command1, &QPushButton::clicked, this, &frmUploadFTP::Command1_Click);
    // clicked comes from the user's action and not from setChecked, so code may set the box
    // without touching the row ticks.
    connect(chkSelectAll, &QCheckBox::clicked, this, &frmUploadFTP::chkSelectAll_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmUploadFTP::cmdPrint_Click);
    // Goes to this class's reject, which refuses while a run is on.
    connect(cmdCancel, &QPushButton::clicked, this, &frmUploadFTP::reject);
    connect(dtpenddate, &QDateEdit::dateChanged, this, &frmUploadFTP::dtpenddate_Change);
    // Tab goes through the list as one stop, on to Select All and the buttons.
    setTabOrderByLayout(this);

    // m_ftp is declared before m_run in the class, so it is destroyed after the run that was built
    // with it. Keep that order.
    m_run = std::make_unique<UploadRun>(m_ftp, uploadExports(),
                                        QDir(programFolder()).filePath(QStringLiteral("PDF")));
    // On a load error or a password problem the message is shown and m_account keeps its default
    // value. The screen still opens, so reports can be listed.
    const Result<FtpAccount> account =
        withData([&](QSqlDatabase db) { return FtpAccountStore(db).load(); }, AfterData::LeaveOpen);
    if (!account)
        showMessage(account.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
    else if (!account.value().passwordProblem.isEmpty())
        showMessage(account.value().passwordProblem, QMessageBox::Ok, MessageIcon::None, {}, this);
    else
        m_account = account.value();
}

frmUploadFTP::~frmUploadFTP()
{
    // The withData calls of this form pass LeaveOpen, which spares reconnecting for each list, so
    // the connection is closed here once.
    CloseDataConnection();
}

// Only warns and moves the focus to the start date; both dates stay as entered. Equal dates pass,
// as a period of one day.
void frmUploadFTP::dtpenddate_Change()
{
    if (dtpstartdate->date() > dtpenddate->date()) {
        showMessage(QStringLiteral("Start date cannot be greater than end date"), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Message"), this);
        dtpstartdate->setFocus();
    }
}

void frmUploadFTP::Combo1_DropDown()
{
    // Clearing an editable box also wipes its edit text, so what the user typed is saved first.
    const QString typed = Combo1->currentText();
    Combo1->clear();
    const Result<QStringList> names = withData(
        [this](QSqlDatabase db) {
            return UploadListStore(db).centreNames(dtpstartdate->date(), dtpenddate->date());
        },
        AfterData::LeaveOpen);
    if (!names) {
        showMessage(names.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // The entry for all centres is offered only together with real names; a period without any
    // leaves the list empty.
    if (!names.value().isEmpty())
        Combo1->addItems(QStringList{QLatin1String(AllCentres)} + names.value());
    // Adding to an empty box makes the first item current and puts its text in the edit line. This
    // puts back what was typed, even if that was nothing.
    Combo1->setEditText(typed);
}

void frmUploadFTP::Command1_Click()
{
    // Grid and rows are emptied together before the query, so a failed listing leaves neither old
    // ticks nor old rows to upload.
    m_model->clear();
    m_rows.clear();
    FillUploadGrid(dtpstartdate->date(), dtpenddate->date());
}

void frmUploadFTP::FillUploadGrid(const QDate &from, const QDate &to)
{
    // The centre filter is the text in the box when GO is pressed, whether picked or typed.
    const Result<QList<UploadRow>> rows = withData(
        [&](QSqlDatabase db) { return UploadListStore(db).FillUploadGrid(from, to, Combo1->currentText()); },
        AfterData::LeaveOpen);
    if (!rows) {
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    m_rows = rows.value();
    // A cell's text is made when the grid shows it or a caller reads it.
    m_model->setRows(m_rows.size(), [rows = m_rows](int r, int column) -> QString {
        const UploadRow &row = rows.at(r);
        switch (column) {
        case DocId:
            return QString::number(row.documentId);
        case PrintFormat:
            return row.printFormat();
        case TestName:
            return row.testName();
        case LabNo:
            return row.labNo;
        case PatientName:
            return row.patientName;
        case Date:
            return formatShortDate(row.date);
        case PatientId:
            return QString::number(row.patientId);
        case Email:
            return row.email();
        case TestType:
            return row.testType();
        case Email1:
            return row.email1();
        case CentreName:
            return row.centreName();
        case Type:
            return row.type();
        // Tick ends up here: it has no text, its state being kept by the model.
        default:
            return QString();
        }
    });
}

void frmUploadFTP::chkSelectAll_Click()
{
    // Applies the box's new state to each row, so unchecking it also clears ticks set by hand.
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->setTicked(r, chkSelectAll->isChecked());
}

// Rebuilds the list and totals from the run's queue each time instead of patching them, so the
// screen cannot drift from what is queued. Both upload steps call it from their callbacks and once
// more when they return.
void frmUploadFTP::showQueue()
{
    ListView3->clear();
    for (const UploadQueueEntry &e : m_run->queue())
        ListView3->addTopLevelItem(new QTreeWidgetItem(
            QStringList{e.name, e.localPath, e.remotePath, e.host, QString::number(e.size), e.command}));
    TxtTotalBytesQueued->setText(QString::number(m_run->bytesQueued()));
    Text1->setText(QString::number(m_run->bytesQueued()));
}

// The flag and the buttons change together: the flag guards the handlers and closing, the disabled
// buttons show it. Each call with true needs one with false on every way out of cmdPrint_Click, or
// the dialog could no longer be closed.
void frmUploadFTP::setRunning(bool running)
{
    m_running = running;
    for (QWidget *w : std::initializer_list<QWidget *>{Command1, cmdPrint, cmdCancel, chkSelectAll, Combo1})
        w->setEnabled(!running);
}

void frmUploadFTP::cmdPrint_Click()
{
    if (m_running)
        return;
    setRunning(true);
    QList<UploadRow> ticked;
    // Checks both counts, so a row index never runs past m_rows. The rows are copied, so later
    // changes to the grid do not affect this run.
    for (int r = 0; r < m_model->rowCount() && r < m_rows.size(); ++r) {
        if (m_model->isTicked(r))
            ticked << m_rows.at(r);
    }
    // A range of 0 to 0 would turn the Qt bar into a busy indicator, so the upper end is at least
    // 1: no ticks give 0 to 1, five ticks give 0 to 5.
    prgbar1->setRange(0, std::max(1, int(ticked.size())));
    prgbar1->setValue(0);
    const UploadRun::Prepared prepared = m_run->PrepareUploadQueue(m_account, ticked, [this](int done) {
        prgbar1->setValue(done);
        showQueue();
    });
    showQueue();
    // Having nothing ticked does not end the handler: it goes on to ProcessQueue, which works on
    // whatever the queue still holds, such as files held back by an earlier run. Only a failed
    // login returns early, and it must free the controls itself.
    if (prepared.nothingTicked) {
        showMessage(QStringLiteral("No Record Selected."), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"), this);
    } else if (!prepared.loggedIn) {
        showMessage(prepared.loginError, QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
        setRunning(false);
        return;
    }

    // The bar starts again, now counting queued files instead of ticked reports, so its range is
    // taken after preparation has finished.
    prgbar1->setRange(0, std::max<int>(1, int(m_run->queue().size())));
    prgbar1->setValue(0);
    const UploadRun::SendOutcome sent = m_run->ProcessQueue([this](int done, int) {
        prgbar1->setValue(done);
        showQueue();
    });
    showQueue();
    switch (sent.sent) {
    case UploadRun::Sent::NothingQueued:
        showMessage(QStringLiteral("The are no files queued."), QMessageBox::Ok, MessageIcon::None, {}, this);
        break;
    case UploadRun::Sent::Completed:
        // Success only when every ticked report went; otherwise the list of those left out says what
        // became of the run.
        if (prepared.skipped.isEmpty())
            showMessage(QStringLiteral("Synchronize Completed Successfully"), QMessageBox::Ok,
                        MessageIcon::Information, QStringLiteral("Brantoft Data Inc"), this);
        // Runs after the last showQueue, which would otherwise write the byte total over it.
        Text1->setText(QStringLiteral("0"));
        break;
    // No message here, because the held files are named by the check after the switch.
    case UploadRun::Sent::Held:
        break;
    case UploadRun::Sent::Failed:
        showMessage(QStringLiteral("Check Internet Connection Unable To Complete Request.") + u'\n' +
                        sent.error,
                    QMessageBox::Ok, MessageIcon::None, {}, this);
        break;
    }
    // Held and skipped files are reported whatever the outcome above, so one run can show two or
    // three messages in a row.
    if (!sent.held.isEmpty())
        showMessage(QLatin1String(HeldTitle) + u'\n' + sent.held.join(u'\n'), QMessageBox::Ok,
                    MessageIcon::Exclamation, {}, this);
    if (!prepared.skipped.isEmpty())
        showMessage(QLatin1String(NotSentTitle) + u'\n' + prepared.skipped.join(u'\n'), QMessageBox::Ok,
                    MessageIcon::Information, {}, this);
    setRunning(false);
}

void frmUploadFTP::closeEvent(QCloseEvent *event)
{
    // Closing in mid-run would pull the screen from under the transfer.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and Cancel arrive here without a close event, so the guard in closeEvent alone would not
// stop them.
void frmUploadFTP::reject()
{
    if (!m_running)
        QDialog::reject();
}

} // namespace orvane

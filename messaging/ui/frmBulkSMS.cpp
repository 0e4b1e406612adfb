// The bulk SMS screen over BulkSmsStore and SendBulkSms; the hidden print over the result report
// printing.
#include "frmBulkSMS.h"

#include "BulkSmsListModel.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "messaging/BulkSmsRun.h"
#include "result_printing/BioChemGathering.h"
#include "result_printing/ui/DocumentListSupport.h"
#include "result_printing/ui/ResultReportPrinting.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Both date boxes are made here so that they look and start alike. Each opens on Clock::today(),
// so the first period is that single day until the user changes one of them.
QDateEdit *datePicker(const char *name, const QString &tip, QWidget *parent)
{
    auto *d = new QDateEdit(Clock::today(), parent);
    d->setObjectName(QLatin1String(name));
    d->setToolTip(tip);
    d->setDisplayFormat(QLatin1String(ShortDateFormat));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

// Widgets are made first, then laid out, then connected, so no slot runs while the screen is half
// built. The list starts empty, as nothing is read from the database until GO is pressed.
frmBulkSMS::frmBulkSMS(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBulkSMS"));
    setWindowTitle(QStringLiteral("Bulk SMS"));

    dtpstartdate = datePicker("dtpstartdate", QStringLiteral("Select the Start Date"), this);
    dtpenddate = datePicker("dtpenddate", QStringLiteral("Select the End Date"), this);
    Command1 = namedButton(QStringLiteral("&GO"), "Command1", this,
                           QStringLiteral("click here to Display patient  for the selected period."));
    m_model = new BulkSmsListModel(this);
    SSGrid = new QTableView(this);
    SSGrid->setObjectName(QStringLiteral("SSGrid"));
    SSGrid->setModel(m_model);
    SSGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SSGrid->setAlternatingRowColors(true);
    // A row is the font's height plus 6 pixels, so a 16 pixel font gives rows of 22 and a larger
    // font still fits.
    SSGrid->verticalHeader()->setDefaultSectionSize(SSGrid->fontMetrics().height() + 6);
    SSGrid->horizontalHeader()->setStretchLastSection(false);
    // Widths are set after setModel, because the header has no sections to size before it knows
    // the model's columns. These four add up to 700 of the dialog's 860 pixels.
    SSGrid->setColumnWidth(BulkSmsListModel::Select, 60);
    SSGrid->setColumnWidth(BulkSmsListModel::Name, 170);
    SSGrid->setColumnWidth(BulkSmsListModel::Contact, 140);
    SSGrid->setColumnWidth(BulkSmsListModel::Sms, 330);
    chkSelectAll = new QCheckBox(QStringLiteral("Select &All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    chkSelectAll->setToolTip(QStringLiteral("Select / Unselect all patient from list."));
    Check1 = new QCheckBox(QStringLiteral("Show All"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->hide();
    cmdSendSMS = namedButton(QStringLiteral("&Send SMS"), "cmdSendSMS", this,
                             QStringLiteral("Click here to Send SMS to patient"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdPrint = namedButton(QStringLiteral("&Print"), "cmdPrint", this, QStringLiteral("Click here to Print"));
    cmdPrint->hide();
    grdTests = new QTableWidget(0, TestColumnCount, this);
    grdTests->setObjectName(QStringLiteral("grdTests"));
    // The labels go by position, so their order has to follow TestColumn: the empty one is column
    // 0, "Doc Id" is DocumentId (1) and "Patient Id" is PatientId (8).
    grdTests->setHorizontalHeaderLabels({QString(), QStringLiteral("Doc Id"), QStringLiteral("Format"),
                                         QStringLiteral("Select"), QStringLiteral("Test Name"),
                                         QStringLiteral("Lab No."), QStringLiteral("Patient Name"),
                                         QStringLiteral("Date"), QStringLiteral("Patient Id")});
    grdTests->hide();
    cmdCancel =
        namedButton(QStringLiteral("&Cancel"), "cmdCancel", this, QStringLiteral("Click here to Cancel."));

    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Start Date"), this));
    dates->addWidget(dtpstartdate);
    dates->addSpacing(12);
    dates->addWidget(new QLabel(QStringLiteral("End Date"), this));
    dates->addWidget(dtpenddate);
    dates->addSpacing(12);
    dates->addWidget(Command1);
    dates->addStretch(1);
    dates->addWidget(chkSelectAll);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label1, 1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdSendSMS);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(SSGrid, 1);
    layout->addWidget(grdTests);
    layout->addLayout(buttons);
    resize(860, 520);

    connect(Command1, &QPushButton::clicked, this, &frmBulkSMS::Command1_Click);
    // clicked comes from the user and not from setChecked, so setting this box from code leaves
    // the ticks in the list alone.
    connect(chkSelectAll, &QCheckBox::clicked, this, &frmBulkSMS::chkSelectAll_Click);
    connect(dtpenddate, &QDateEdit::dateChanged, this, &frmBulkSMS::dtpenddate_Change);
    connect(cmdSendSMS, &QPushButton::clicked, this, &frmBulkSMS::cmdSendSMS_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmBulkSMS::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBulkSMS::cmdCancel_Click);
    installHelp(this, 1034);
    // Tab goes through the list as one stop, on to Send and Cancel.
    setTabOrderByLayout(this);
}

// Fetches the period's rows and hands them to the model together with the state of chkSelectAll,
// so that the box and the new list agree. The signature is taken from the login at this moment:
// rows already listed keep the message text they were loaded with, and that text is what gets
// sent.
void frmBulkSMS::LoadSmsList(const QDate &start, const QDate &end)
{
    Result<QList<BulkSmsRow>> rows = withData(
        [&](QSqlDatabase db) { return BulkSmsStore(db).LoadSmsList(start, end, loginState().gSmsSignature); },
        AfterData::LeaveOpen);
    if (!rows) {
        // The list stays as it was.
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
        return;
    }
    m_model->setRows(std::move(rows).value(), chkSelectAll->isChecked());
}

void frmBulkSMS::Command1_Click()
{
    LoadSmsList(dtpstartdate->date(), dtpenddate->date());
}

void frmBulkSMS::chkSelectAll_Click()
{
    m_model->setAllTicked(chkSelectAll->isChecked());
}

// Compares whole days whenever the end date changes: a start and an end on the 10th pass, while an
// end on the 9th brings the message. No date is altered here; the focus goes to the start box so
// that the user can change it.
void frmBulkSMS::dtpenddate_Change()
{
    if (dtpstartdate->date() <= dtpenddate->date())
        return;
    showMessage(QStringLiteral("Start date cannot be greater than end date"), QMessageBox::Ok,
                MessageIcon::Information, QStringLiteral("Message"), this);
    dtpstartdate->setFocus();
}

// Collects the ticked rows, sends them in one run and then reports. Rows that went out lose their
// tick and the others keep theirs, so another Send takes up the rest. The screen closes when the
// summary has nothing unsent.
void frmBulkSMS::cmdSendSMS_Click()
{
    QList<BulkSmsTarget> targets;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_model->isTicked(row))
            continue;
        const BulkSmsRow &r = m_model->row(row);
        // Each target carries its row number because the outcome answers in row numbers, and those
        // are used below to clear the ticks.
        targets.append({row, r.PATIENT_Name, r.PATIENT_Telno, r.sms});
    }
    BulkSmsOutcome outcome;
    if (!targets.isEmpty()) {
        // The progress callback runs the event loop, so the screen is disabled first. Otherwise a
        // second Send or a GO could come in during the run, and after a reload the row numbers
        // held in targets would point at other patients.
        setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Result<BulkSmsOutcome> sent = withData(
            [&](QSqlDatabase db) -> Result<BulkSmsOutcome> {
                return SendBulkSms(db, targets, [this](int sentSoFar, const QString &name) {
                    // sentSoFar counts from 0, so with 0 done the label says "Sending SMS 1 to"
                    // and the name. processEvents lets the label repaint while the run still holds
                    // the thread.
                    Label1->setText(QStringLiteral("Sending SMS %1 to %2").arg(sentSoFar + 1).arg(name));
                    QApplication::processEvents();
                });
            },
            AfterData::LeaveOpen);
        // A failed call leaves no outcome to read, so its message is stored as a refusal and is
        // told the same way as a refusal from the run itself.
        if (sent)
            outcome = sent.value();
        else
            outcome.settingsRefusal = sent.message();
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        Label1->clear();
    }
    for (const int row : outcome.sentRows)
        m_model->setTicked(row, false);
    // If some messages had already gone out before the refusal, this branch is passed over and the
    // summary reports them.
    if (!outcome.settingsRefusal.isEmpty() && outcome.sent() == 0) {
        // Nothing could go out at all: that is told once, and the list stays to be sent again.
        showMessage(outcome.settingsRefusal, QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
        return;
    }
    // A run that left rows unsent warns, as the mail screens do.
    showMessage(outcome.summary(), QMessageBox::Ok,
                outcome.notSent.isEmpty() ? MessageIcon::Information : MessageIcon::Exclamation, {}, this);
    if (outcome.notSent.isEmpty())
        accept();
}

// Walks grdTests from the top and handles one patient at a time. The first ticked row names the
// patient, that patient's documents for the period are fetched, and the ticked rows that match
// them are printed in one pass. The first failure or refusal ends the whole print.
void frmBulkSMS::cmdPrint_Click()
{
    HourGlass busy;
    // A missing cell reads as empty text, which toInt turns into 0, so such a row counts as not
    // ticked.
    auto text = [this](int row, int column) {
        const QTableWidgetItem *item = grdTests->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    auto ticked = [&](int row) { return text(row, Tick).toInt() == 1; };
    ResultPrintOptions options;
    options.lines = ResultLines::Valued;
    options.output = ResultOutput::Print;
    options.counted = false;
    options.parent = this;
    const int rows = grdTests->rowCount();
    int row = 0;
    while (row < rows) {
        if (!ticked(row)) {
            ++row;
            continue;
        }
        Result<QList<BulkSmsDocument>> documents = withData(
            [&](QSqlDatabase db) {
                return BulkSmsStore(db).patientDocuments(text(row, PatientId).toInt(), dtpstartdate->date(),
                                                         dtpenddate->date());
            },
            AfterData::LeaveOpen);
        if (!documents) {
            showMessage(documents.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
            return;
        }
        // The patient's documents match the ticked rows that follow, in order.
        int next = row;
        BioChemGathering bioChem;
        for (const BulkSmsDocument &d : documents.value()) {
            // With rows for documents 11, 12 and 13 where 12 is not ticked, the first pass prints
            // 11 and next stops at 12's row, so 13 finds no match. The outer loop then steps over
            // 12, starts again at 13's row and prints it in a second pass.
            if (next >= rows || d.DOCHDR_lDocumentId != text(next, DocumentId).toInt() || !ticked(next))
                continue;
            ++next;
            // A document that gather takes is not printed here but with the others gathered, after
            // the loop. One without a print format is passed over, though its row still counts as
            // handled because next has moved on.
            if (d.TESTMST_PrintFormat.isEmpty() || bioChem.gather(d.DOCHDR_lDocumentId, d.TESTMST_TestType))
                continue;
            // Refusals and failures have been shown; the run ends there.
            if (!PrintResultDocument(d.DOCHDR_lDocumentId, d.TESTMST_PrintFormat, options))
                return;
        }
        if (bioChem.any() && !PrintBioChemReport(bioChem.documentIds(), options))
            return;
        // When no document matched, next still equals row; taking at least row + 1 keeps the loop
        // from fetching the same patient forever.
        row = std::max(next, row + 1);
    }
}

void frmBulkSMS::cmdCancel_Click()
{
    reject();
}

} // namespace orvane

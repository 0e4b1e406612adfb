// The report e-mail screen: options, names, period, the list and the Email run.
#include "frmEmailSmartReport.h"

#include "DropDownCombo.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

const QString RangeMessage = QStringLiteral("Start date cannot be greater than end date");

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem *tickCell()
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

} // namespace

frmEmailSmartReport::frmEmailSmartReport(QWidget *parent)
    : frmEmailSmartReport(parent, ReportFamily::Pathology)
{
}

frmEmailSmartReport::frmEmailSmartReport(QWidget *parent, ReportFamily family)
    : QWidget(parent), m_family(family)
{
    setObjectName(QStringLiteral("frmEmailSmartReport"));
    setWindowTitle(QStringLiteral("Email Smart Report Expert"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
}

frmEmailSmartReport::~frmEmailSmartReport() = default;

void frmEmailSmartReport::build()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto option = [this](QRadioButton *&o, const char *name, const QString &caption) {
        o = new QRadioButton(caption, this);
        o->setObjectName(QLatin1String(name));
    };
    option(Option1, "Option1", QStringLiteral("Patient Wise"));
    option(Option2, "Option2", QStringLiteral("Docor Wise"));
    option(Option3, "Option3", QStringLiteral("Collection Center Wise"));
    auto *groupings = new QButtonGroup(this);
    for (QRadioButton *o : {Option1, Option2, Option3}) {
        groupings->addButton(o);
        top->addWidget(o);
    }
    auto *frame = new QGroupBox(this);
    auto *states = new QHBoxLayout(frame);
    option(Option4, "Option4", QStringLiteral("Pending"));
    option(Option5, "Option5", QStringLiteral("Already Sent"));
    auto *stateGroup = new QButtonGroup(this);
    for (QRadioButton *o : {Option4, Option5}) {
        o->setParent(frame);
        stateGroup->addButton(o);
        states->addWidget(o);
    }
    top->addWidget(frame);
    top->addStretch();
    layout->addLayout(top);

    auto *names = new DropDownCombo(this);
    names->setDropDown([this] { Combo1_DropDown(); });
    Combo1 = names;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(32);
    layout->addWidget(Combo1);

    auto *range = new QHBoxLayout;
    auto picker = [this](QDateEdit *&p, const char *name, const QString &tip) {
        p = new QDateEdit(this);
        p->setObjectName(QLatin1String(name));
        p->setToolTip(tip);
        p->setCalendarPopup(true);
        p->setDisplayFormat(QLatin1String(ShortDateFormat));
    };
    picker(dtpstartdate, "dtpstartdate", QStringLiteral("Select the Start Date"));
    picker(dtpenddate, "dtpenddate", QStringLiteral("Select the End Date"));
    auto *startLabel = new QLabel(QStringLiteral("Start Date"), this);
    startLabel->setBuddy(dtpstartdate);
    auto *endLabel = new QLabel(QStringLiteral("End Date"), this);
    endLabel->setBuddy(dtpenddate);
    Command1 = new QPushButton(QStringLiteral("&GO"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    range->addWidget(startLabel);
    range->addWidget(dtpstartdate);
    range->addSpacing(12);
    range->addWidget(endLabel);
    range->addWidget(dtpenddate);
    range->addSpacing(12);
    range->addWidget(Command1);
    range->addStretch();
    layout->addLayout(range);

    grdTests = new QTableWidget(0, ColumnCount, this);
    grdTests->setObjectName(QStringLiteral("grdTests"));
    QStringList headings(ColumnCount, QString());
    headings[TestNameColumn] = QStringLiteral("Test Name");
    headings[LabNoColumn] = QStringLiteral("Lab No.");
    headings[PatientNameColumn] = QStringLiteral("Patient Name");
    headings[DateColumn] = QStringLiteral("Date");
    grdTests->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < ColumnCount; ++c)
        grdTests->setColumnHidden(c, c < TickColumn || c > DateColumn);
    grdTests->verticalHeader()->hide();
    grdTests->setAlternatingRowColors(true);
    grdTests->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTests->setSelectionMode(QAbstractItemView::SingleSelection);
    const int ch = grdTests->fontMetrics().averageCharWidth();
    const QList<QPair<int, double>> widths{{TickColumn, 3.5},
                                           {TestNameColumn, 24.5},
                                           {LabNoColumn, 8.62},
                                           {PatientNameColumn, 24.25},
                                           {DateColumn, 8.75}};
    for (const auto &[column, chars] : widths)
        grdTests->setColumnWidth(column, int(chars * ch) + 8);
    int dateWidth = 0;
    for (int month = 1; month <= 12; ++month)
        dateWidth = std::max(
            dateWidth, grdTests->fontMetrics().horizontalAdvance(formatShortDate(QDate(2000, month, 28))));
    grdTests->setColumnWidth(DateColumn, std::max(grdTests->columnWidth(DateColumn), dateWidth + 16));
    layout->addWidget(grdTests, 1);

    auto *bottom = new QHBoxLayout;
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    cmdPrint = new QPushButton(QStringLiteral("&Email"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(chkSelectAll);
    bottom->addStretch();
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdCancel);
    layout->addLayout(bottom);
    resize(760, 540);
    setTabOrderByLayout(this);

    // As it opens: today's period, doctor-wise, pending, and an empty list.
    Option4->setChecked(true);
    Option2->setChecked(true);
    const QDate today = Clock::today();
    dtpstartdate->setDate(today);
    dtpenddate->setDate(today);
    for (QRadioButton *o : {Option1, Option2, Option3})
        connect(o, &QRadioButton::clicked, this, &frmEmailSmartReport::optionClicked);
    connect(dtpenddate, &QDateEdit::dateChanged, this, &frmEmailSmartReport::endDateChanged);
    connect(Command1, &QPushButton::clicked, this, &frmEmailSmartReport::Command1_Click);
    connect(chkSelectAll, &QCheckBox::clicked, this, &frmEmailSmartReport::chkSelectAll_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmEmailSmartReport::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

MailGrouping frmEmailSmartReport::grouping() const
{
    if (Option1->isChecked())
        return MailGrouping::Patients;
    return Option3->isChecked() ? MailGrouping::Centre : MailGrouping::Doctor;
}

MailState frmEmailSmartReport::state() const
{
    return Option5->isChecked() ? MailState::AlreadySent : MailState::Pending;
}

void frmEmailSmartReport::optionClicked()
{
    Combo1->setVisible(!Option1->isChecked());
}

void frmEmailSmartReport::endDateChanged()
{
    if (dtpstartdate->date() > dtpenddate->date()) {
        showMessage(RangeMessage, QMessageBox::Ok, MessageIcon::Information, QStringLiteral("Message"));
        dtpstartdate->setFocus();
    }
}

void frmEmailSmartReport::Combo1_DropDown()
{
    Combo1->clear();
    if (grouping() == MailGrouping::Patients)
        return;
    Result<QList<MailParty>> parties = withData(
        [&](QSqlDatabase db) {
            return EmailReportStore(db).parties(m_family, grouping(), dtpstartdate->date(),
                                                dtpenddate->date());
        },
        AfterData::LeaveOpen);
    if (!parties) {
        showMessage(parties.message());
        return;
    }
    // One entry per doctor or centre: the list goes by the id, never by the name.
    for (const MailParty &p : parties.value())
        Combo1->addItem(p.shown, p.id);
}

void frmEmailSmartReport::Command1_Click()
{
    if (m_running)
        return;
    LoadReportList(dtpstartdate->date(), dtpenddate->date());
}

void frmEmailSmartReport::LoadReportList(const QDate &startDate, const QDate &endDate)
{
    const qint32 party = Combo1->currentIndex() >= 0 ? Combo1->currentData().toInt() : 0;
    const Result<QList<EmailReportRow>> rows = withData([&](QSqlDatabase db) {
        return EmailReportStore(db).LoadReportList(m_family, grouping(), state(), party, startDate, endDate);
    });
    // Every refill starts without ticks: a tick stays with the document it was given to, or goes.
    m_rows.clear();
    grdTests->setRowCount(0);
    chkSelectAll->setChecked(false);
    if (!rows) {
        showMessage(rows.message());
        return;
    }
    m_rows = std::move(rows).value();
    grdTests->setUpdatesEnabled(false);
    grdTests->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const EmailReportRow &d = m_rows.at(r);
        grdTests->setItem(r, DocumentIdColumn, cell(QString::number(d.documentId)));
        grdTests->setItem(r, FormatColumn, cell(d.printFormat));
        grdTests->setItem(r, TickColumn, tickCell());
        grdTests->setItem(r, TestNameColumn, cell(d.testName));
        grdTests->setItem(r, LabNoColumn, cell(d.labNo));
        grdTests->setItem(r, PatientNameColumn, cell(d.patientName));
        grdTests->setItem(r, DateColumn, cell(d.date));
        grdTests->setItem(r, PatientIdColumn, cell(QString::number(d.patientId)));
        grdTests->setItem(r, EmailColumn, cell(d.email));
        grdTests->setItem(r, TestTypeColumn, cell(d.testType));
        grdTests->setItem(r, PartyEmailColumn, cell(d.partyEmail));
        grdTests->setItem(r, PartyNameColumn, cell(d.partyName));
        grdTests->setItem(r, ItemTypeColumn, cell(d.itemType));
    }
    grdTests->setUpdatesEnabled(true);
}

void frmEmailSmartReport::chkSelectAll_Click()
{
    const Qt::CheckState tick = chkSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int r = 0; r < grdTests->rowCount(); ++r)
        if (QTableWidgetItem *item = grdTests->item(r, TickColumn))
            item->setCheckState(tick);
}

QList<EmailReportRow> frmEmailSmartReport::tickedRows() const
{
    QList<EmailReportRow> ticked;
    for (int r = 0; r < grdTests->rowCount() && r < m_rows.size(); ++r) {
        const QTableWidgetItem *item = grdTests->item(r, TickColumn);
        if (item && item->checkState() == Qt::Checked)
            ticked << m_rows.at(r);
    }
    return ticked;
}

void frmEmailSmartReport::setRunning(bool running)
{
    // The run lets the window paint; its buttons wait until it is over.
    m_running = running;
    for (QWidget *w : {static_cast<QWidget *>(Command1), static_cast<QWidget *>(cmdPrint),
                       static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(chkSelectAll),
                       static_cast<QWidget *>(grdTests)})
        w->setEnabled(!running);
}

void frmEmailSmartReport::cmdPrint_Click()
{
    if (m_running)
        return;
    const MailGrouping kind = grouping();
    m_strMailType = QString(kindLetter(kind));
    EmailReportRun run(m_family, kind, state());
    run.setMailBody(m_mailBody);
    run.setYield([] { QApplication::processEvents(); });
    setRunning(true);
    m_lastRun = run.run(tickedRows());
    m_mailBody = run.mailBody();
    setRunning(false);
    Command1_Click();
}

void frmEmailSmartReport::closeEvent(QCloseEvent *event)
{
    // A run in progress finishes first.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace orvane

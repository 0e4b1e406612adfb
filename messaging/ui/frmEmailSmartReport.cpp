// The report e-mail screen: options, names, period, the list and the Email run.
#include "frmEmailSmartReport.h"

#include "DropDownCombo.h"

#include "core/Connections.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"
#include "messaging/MailScratchFolder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

frmEmailSmartReport::frmEmailSmartReport(QWidget *parent)
    : frmEmailSmartReport(parent, ReportFamily::Pathology)
{
}

// The family is fixed for the screen's life and goes into each query and each run.
// WA_DeleteOnClose means the screen has to be made with new, and a pointer to it is dead once it
// has closed.
frmEmailSmartReport::frmEmailSmartReport(QWidget *parent, ReportFamily family)
    : PeriodDocumentScreen(parent), m_family(family)
{
    setObjectName(QStringLiteral("frmEmailSmartReport"));
    setWindowTitle(QStringLiteral("Email Smart Report Expert"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // A killed run's patient files go now, not at the next run that mails.
    MailScratchFolder::removeLeftovers();
}

frmEmailSmartReport::~frmEmailSmartReport() = default;

void frmEmailSmartReport::build()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // Takes the member by reference, so the button is made and stored in one call. The loops below
    // copy these pointers, so they have to come after the calls.
    auto option = [this](QRadioButton *&o, const char *name, const QString &caption) {
        o = new QRadioButton(caption, this);
        o->setObjectName(QLatin1String(name));
    };
    option(Option1, "Option1", QStringLiteral("Patient Wise"));
    option(Option2, "Option2", QStringLiteral("Docor Wise"));
    option(Option3, "Option3", QStringLiteral("Collection Center Wise"));
    // Grouping and state have a button group each, so choosing "Already Sent" does not undo
    // "Doctor" and the other way round.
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

    layout->addLayout(periodRow());

    makeGrid(ColumnCount);
    // Columns outside TickColumn to DateColumn are hidden but still filled, so ids and addresses
    // stay readable from the grid.
    for (int c = 0; c < ColumnCount; ++c)
        grdTests->setColumnHidden(c, c < TickColumn || c > DateColumn);
    layout->addWidget(grdTests, 1);

    layout->addLayout(buttonRow(QStringLiteral("&Email")));
    resize(760, 540);
    setTabOrderByLayout(this);

    // As it opens: today's period, doctor-wise, pending, and an empty list.
    Option4->setChecked(true);
    // The starting choices are made before the signals are connected, so they set off neither
    // optionClicked nor clearList.
    Option2->setChecked(true);
    openOnToday();
    for (QRadioButton *o : {Option1, Option2, Option3})
        connect(o, &QRadioButton::clicked, this, &frmEmailSmartReport::optionClicked);
    // A list stays only while it is what the options show: another kind or state empties it
    // until GO lists again.
    for (QRadioButton *o : {Option1, Option2, Option3, Option4, Option5})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                clearList();
        });
    connect(Command1, &QPushButton::clicked, this, &frmEmailSmartReport::Command1_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmEmailSmartReport::cmdPrint_Click);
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

// Patients need no name to choose from, so the combo disappears for them. Clicking the option
// already chosen keeps the names.
void frmEmailSmartReport::optionClicked()
{
    Combo1->setVisible(!Option1->isChecked());
    // The names of one kind are no names of another: a doctor's id is not a centre's.
    if (grouping() != m_namesGrouping) {
        Combo1->clear();
        m_namesGrouping = grouping();
    }
}

void frmEmailSmartReport::clearList()
{
    if (m_rows.isEmpty() && grdTests->rowCount() == 0)
        return;
    m_rows.clear();
    grdTests->setRowCount(0);
    chkSelectAll->setChecked(false);
}

// Reads the names afresh at each opening, because they depend on the period as well as on the
// grouping. m_namesGrouping is set before the read, so even an empty or failed list is marked with
// its kind.
void frmEmailSmartReport::Combo1_DropDown()
{
    Combo1->clear();
    m_namesGrouping = grouping();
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
    if (running())
        return;
    LoadReportList(dtpstartdate->date(), dtpenddate->date());
}

// Reads first, then empties the grid, then fills it, so a failed read leaves an empty list and not
// the rows of an earlier choice.
void frmEmailSmartReport::LoadReportList(const QDate &startDate, const QDate &endDate)
{
    const MailGrouping kind = grouping();
    // The party is 0 when no name is chosen or when the names belong to another grouping. The
    // second test matters when an option is set from code: that emits no clicked, so optionClicked
    // has not emptied the combo.
    const qint32 party =
        kind == m_namesGrouping && Combo1->currentIndex() >= 0 ? Combo1->currentData().toInt() : 0;
    const Result<QList<EmailReportRow>> rows = withData([&](QSqlDatabase db) {
        return EmailReportStore(db).LoadReportList(m_family, kind, state(), party, startDate, endDate);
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
    // Kept apart from the option buttons, because cmdPrint_Click has to mail these rows as what
    // they were listed for.
    m_listedGrouping = kind;
    m_listedState = state();
    grdTests->setUpdatesEnabled(false);
    grdTests->setRowCount(int(m_rows.size()));
    // Grid row r and m_rows.at(r) are the same document. tickedRows relies on this, so the grid
    // must not be sorted or have rows removed on its own.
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

// Returns copies, so a run keeps its rows even if the list is emptied while it yields to the event
// loop.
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

// Mails the ticked rows and then lists again. The mail body is passed in and taken back, so a body
// settled in one run is there for the next one on this screen.
void frmEmailSmartReport::cmdPrint_Click()
{
    if (running())
        return;
    const MailGrouping kind = m_listedGrouping;
    m_strMailType = QString(kindLetter(kind));
    EmailReportRun run(m_family, kind, m_listedState);
    run.setMailBody(m_mailBody);
    // The yield keeps the window alive during a long run but also lets clicks through; running()
    // turns away a second Email or a GO meanwhile.
    run.setYield([] { QApplication::processEvents(); });
    setRunning(true);
    m_lastRun = run.run(tickedRows());
    m_mailBody = run.mailBody();
    // This has to come before the reload, since Command1_Click returns at once while running() is
    // true.
    setRunning(false);
    Command1_Click();
}

} // namespace orvane

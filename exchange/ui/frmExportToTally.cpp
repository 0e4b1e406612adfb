// The bill export screen.
#include "frmExportToTally.h"

#include "billing/BillListStore.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "exchange/TallyBillStore.h"
#include "exchange/TallySettingStore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Lists the bills of a category and period and writes the ticked ones to an XML file for Tally,
// with the ledger masters going to a second file. cmdGetData_Click fills m_bills and the grid row
// for row, and xmlBills later uses that match to turn ticks back into bills. Both exports take the
// folder from xmlFolder, place the file through placeTallyFile and report through tellOutcome. A
// bill list must be loaded before the bill export does anything, while the master file needs only
// the folder.
struct Hourglass
{
    // Qt stacks override cursors, so each set needs exactly one restore. Tying the pair to a scope
    // keeps them matched on every way out of it.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// One heading per Column value, in the same order; a new column needs a change in both, and in the
// column count given to the table.
const char *const Headings[] = {"Select",      "Bill No",    "Bill Date",       "Patient Name",
                                "Bill Amount", "Tally Date", "PatientBillDetId"};

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

} // namespace

frmExportToTally::frmExportToTally(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportToTally"));
    setWindowTitle(QStringLiteral("Transfer Bill Entry"));
    auto *layout = new QVBoxLayout(this);

    auto *options = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    // Addresses of the members, so the loop can create each button and store it. The order must
    // match tallyCategories(), as the button at index i takes its caption and name from entry i,
    // and chosenCategory relies on the same order.
    QRadioButton **buttons[] = {&optXray, &optSonography, &optHisto, &optPath, &optallinone};
    for (int i = 0; i < 5; ++i) {
        const TallyCategoryInfo &info = tallyCategories()[i];
        auto *b = new QRadioButton(QString::fromLatin1(info.caption), this);
        b->setObjectName(QLatin1String(info.objectName));
        group->addButton(b);
        options->addWidget(b);
        // Any click on a category, the chosen one too, empties the grid.
        connect(b, &QRadioButton::clicked, this, &frmExportToTally::emptyGrid);
        *buttons[i] = b;
    }
    options->addStretch(1);
    layout->addLayout(options);

    auto *dates = new QHBoxLayout;
    auto date = [&](QDateEdit *&d, const char *name, const char *label, const char *tip) {
        auto *l = new QLabel(QString::fromLatin1(label), this);
        d = new QDateEdit(this);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QLatin1String(ShortDateFormat));
        d->setToolTip(QString::fromLatin1(tip));
        l->setBuddy(d);
        dates->addWidget(l);
        dates->addWidget(d);
    };
    date(dtpstartdate, "dtpstartdate", "Start Date", "Select start date.");
    date(dtpenddate, "dtpenddate", "End Date", "Select end date.");
    auto button = [&](QPushButton *&b, const char *name, const char *caption, const char *tip) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QString::fromLatin1(tip));
        // Push buttons in a QDialog are auto-default, which would let Enter press one of them.
        b->setAutoDefault(false);
    };
    button(cmdGetData, "cmdGetData", "&Get Data",
           "Click here to Select bill details for the selected period.");
    dates->addWidget(cmdGetData);
    dates->addStretch(1);
    layout->addLayout(dates);

    grdBills = new QTableWidget(0, 7, this);
    grdBills->setObjectName(QStringLiteral("grdBills"));
    QStringList headings;
    for (const char *h : Headings)
        headings << QString::fromLatin1(h);
    grdBills->setHorizontalHeaderLabels(headings);
    // The bill's key is kept in the row without being shown.
    grdBills->setColumnHidden(ColBillDetId, true);
    grdBills->verticalHeader()->setDefaultSectionSize(grdBills->fontMetrics().height() + 6);
    grdBills->setColumnWidth(ColSelect, 50);
    grdBills->setColumnWidth(ColPatientName, 240);
    grdBills->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdBills->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBills->setAlternatingRowColors(true);
    layout->addWidget(grdBills, 1);

    fraPrg = new QGroupBox(QStringLiteral("Importing Bill Details From DB"), this);
    fraPrg->setObjectName(QStringLiteral("fraPrg"));
    auto *progress = new QVBoxLayout(fraPrg);
    prgBar = new QProgressBar(fraPrg);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setRange(0, 1);
    prgBar->setValue(0);
    lblScreen = new QLabel(QString(39, u'-'), fraPrg);
    lblScreen->setObjectName(QStringLiteral("lblScreen"));
    progress->addWidget(prgBar);
    progress->addWidget(lblScreen);
    // Hidden until xmlBills shows it.
    fraPrg->hide();
    layout->addWidget(fraPrg);

    auto *bottom = new QHBoxLayout;
    chkSelectAll = new QCheckBox(QStringLiteral("Select &All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    chkSelectAll->setToolTip(QStringLiteral("Select/Unselect all bill no. to export to tally."));
    bottom->addWidget(chkSelectAll);
    bottom->addStretch(1);
    button(cmdExport, "cmdExport", "&Export", "Click here to Export the selected data.");
    button(cmdMaster, "cmdMaster", "&Master", "Click here to Create master.xml file");
    button(cmdExit, "cmdExit", "E&xit", "Click here to Quit.");
    for (QPushButton *b : {cmdExport, cmdMaster, cmdExit})
        bottom->addWidget(b);
    layout->addLayout(bottom);

    connect(cmdGetData, &QPushButton::clicked, this, &frmExportToTally::cmdGetData_Click);
    connect(chkSelectAll, &QCheckBox::toggled, this, &frmExportToTally::chkSelectAll_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmExportToTally::cmdExport_Click);
    connect(cmdMaster, &QPushButton::clicked, this, &frmExportToTally::cmdMaster_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmExportToTally::cmdExit_Click);
    installHelp(this, 1038);
    setEnterAndEscapeButtons(this, nullptr, cmdExit);
    setTabOrderByLayout(this);
    resize(820, 560);

    // setChecked does not emit clicked, so this first choice does not run emptyGrid.
    optXray->setChecked(true);
    dtpstartdate->setDate(Clock::today());
    dtpenddate->setDate(Clock::today());
    // Loads the settings that xmlFolder reads later. A failure is told but the screen still opens,
    // since bills can be listed without an XML folder.
    if (const auto read = LoadTallySetting(); !read)
        showMessage(read.message(), QMessageBox::Ok, MessageIcon::Information, {}, this);
}

QString frmExportToTally::messageTitle()
{
    return QStringLiteral("Brantoft Softwares Data Integration");
}

// The array repeats the constructor's order: with optHisto checked, i is 2 and entry 2 of
// tallyCategories() is returned. With no option checked the answer is AllInOne.
TallyCategory frmExportToTally::chosenCategory() const
{
    const QRadioButton *buttons[] = {optXray, optSonography, optHisto, optPath, optallinone};
    for (int i = 0; i < 5; ++i)
        if (buttons[i]->isChecked())
            return tallyCategories()[i].category;
    return TallyCategory::AllInOne;
}

// The export takes its ledger from the category chosen at that moment, so rows listed under
// another category must not remain. Grid and m_bills are emptied together to keep them matched by
// row.
void frmExportToTally::emptyGrid()
{
    grdBills->setRowCount(0);
    m_bills.clear();
}

void frmExportToTally::cmdGetData_Click()
{
    // The lambda ends the wait cursor before a failure message can open, so the user does not face
    // an hourglass over a message box.
    Result<QList<TallyBill>> bills = [&] {
        Hourglass wait;
        return withData(
            [&](QSqlDatabase db) {
                return TallyBillStore(db).loadBills(tallyCategoryInfo(chosenCategory()).letter,
                                                    dtpstartdate->date(), dtpenddate->date());
            },
            AfterData::LeaveOpen);
    }();
    if (!bills) {
        showMessage(bills.message(), QMessageBox::Ok, MessageIcon::Information, {}, this);
        // A failed read leaves the earlier list, in both the grid and m_bills, as it was.
        return;
    }
    // From here until the rows are made, grid and m_bills differ; nothing may read ticks in
    // between.
    m_bills = std::move(bills).value();
    // Every row is made afresh, so no tick of an earlier list is carried onto another bill.
    grdBills->setUpdatesEnabled(false);
    grdBills->clearContents();
    grdBills->setRowCount(int(m_bills.size()));
    for (int r = 0; r < m_bills.size(); ++r) {
        const TallyBill &b = m_bills[r];
        auto *select = new QTableWidgetItem;
        // The tick box works although the table has no edit triggers, because checking depends on
        // the item's own flag.
        select->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        select->setCheckState(Qt::Unchecked);
        grdBills->setItem(r, ColSelect, select);
        // Texts for the columns after the tick box. A date of 5 March 2024 gives 20240305 as the
        // Tally date; an invalid bill date leaves both date cells empty.
        const QString cells[] = {QString::number(b.billNo),
                                 b.billDate.isValid() ? formatShortDate(b.billDate) : QString(),
                                 b.patientName,
                                 BillListStore::totalText(b.amount),
                                 b.billDate.isValid() ? b.billDate.toString(QStringLiteral("yyyyMMdd"))
                                                      : QString(),
                                 b.key};
        for (int c = ColBillNo; c <= ColBillDetId; ++c) {
            // The tick column has no text, so the index is one lower: ColBillNo (1) reads cells[0]
            // and ColBillDetId (6) reads cells[5].
            auto *item = new QTableWidgetItem(cells[c - 1]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == ColBillAmount)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdBills->setItem(r, c, item);
        }
    }
    grdBills->setUpdatesEnabled(true);
    // As a grid has its first cell active once it holds rows.
    if (!m_bills.isEmpty())
        grdBills->setCurrentCell(0, ColBillNo);
}

// Sets every row to the box's new state, overwriting single ticks. An empty grid is passed over
// silently. The current row is only tested for being present; cmdGetData_Click makes it valid by
// activating the first row.
void frmExportToTally::chkSelectAll_Click()
{
    const int rows = grdBills->rowCount();
    if (rows == 0)
        return;
    if (grdBills->currentRow() < 0) {
        showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information, {},
                    this);
        return;
    }
    const Qt::CheckState state = chkSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int r = 0; r < rows; ++r)
        grdBills->item(r, ColSelect)->setCheckState(state);
}

// A path of blanks counts as unset, but a usable path is returned untrimmed, just as the settings
// hold it. Callers stop on an empty result without a message of their own, because the user has
// already been told here.
QString frmExportToTally::xmlFolder()
{
    const QString folder = tallyState().gXmlPath;
    if (folder.trimmed().isEmpty())
        showMessage(
            QStringLiteral("No XML folder is set for the Tally files: set it in Set Tally Parameter, then "
                           "export again."),
            QMessageBox::Ok, MessageIcon::Information, messageTitle(), this);
    return folder.trimmed().isEmpty() ? QString() : folder;
}

// Gathers the ticked bills, has tallyBillsFile build the whole file in memory and then places it.
// With nothing ticked it still goes on, with an empty list.
bool frmExportToTally::xmlBills(const QString &path, QString *reason)
{
    QList<TallyBill> ticked;
    // Runs parallel to ticked: rows[i] is the grid row of ticked[i], which the progress display
    // needs.
    QList<int> rows;
    for (int r = 0; r < grdBills->rowCount() && r < m_bills.size(); ++r)
        if (grdBills->item(r, ColSelect)->checkState() == Qt::Checked) {
            ticked << m_bills[r];
            rows << r;
        }
    fraPrg->show();
    fraPrg->raise();
    // The maximum is at least 1 because a range of 0 to 0 turns a QProgressBar into a busy
    // indicator.
    prgBar->setRange(0, qMax(1, grdBills->rowCount()));
    prgBar->setValue(0);
    QElapsedTimer shown;
    shown.start();
    const auto progress = [&](int i) {
        // The bar follows grid rows, not the number of ticks: with 10 rows and ticks in rows 2 and
        // 7 (0-based) it goes to 3, then 8.
        prgBar->setValue(rows[i] + 1);
        lblScreen->setText(ticked[i].patientName);
        // A large export would spend its time painting: the label shows a name at least every 50 ms.
        if (shown.elapsed() >= 50 || i + 1 == ticked.size()) {
            // repaint draws at once, without returning to the event loop, so the display moves
            // while this call blocks and no click is handled midway.
            lblScreen->repaint();
            prgBar->repaint();
            shown.restart();
        }
    };
    const Result<QByteArray> bytes =
        tallyBillsFile(QLatin1String(tallyCategoryInfo(chosenCategory()).ledger), ticked, progress);
    // If building the bytes failed, placeTallyFile is not called and that failure is carried over,
    // so one check below covers both steps.
    Result<QString> placed = bytes ? placeTallyFile(folderOf(path), QFileInfo(path).fileName(), bytes.value())
                                   : Result<QString>(bytes.outcome());
    if (!placed && reason)
        *reason = placed.message();
    return placed.ok();
}

bool frmExportToTally::xmlMaster(const QString &path, QString *reason)
{
    const Result<QString> placed =
        placeTallyFile(folderOf(path), QFileInfo(path).fileName(), tallyMasterFile());
    if (!placed && reason)
        *reason = placed.message();
    return placed.ok();
}

// A success shows the full path. A failure adds the reason after a blank line, if there is one.
void frmExportToTally::tellOutcome(bool written, const QString &path, const QString &reason)
{
    const QString text = written ? path + QStringLiteral(" FILE CREATED")
                                 : QStringLiteral("FILE DOES NOT CREATED") +
                                       (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason);
    showMessage(text, QMessageBox::Ok, MessageIcon::Information, messageTitle(), this);
}

// An empty grid ends it before the folder is asked for. The inner block closes the wait cursor
// before tellOutcome opens its message.
void frmExportToTally::cmdExport_Click()
{
    if (grdBills->rowCount() == 0)
        return;
    const QString folder = xmlFolder();
    if (folder.isEmpty())
        return;
    const QString path = pathIn(folder, QLatin1String(TallyBillsFileName));
    cmdExport->setEnabled(false);
    QString reason;
    bool written = false;
    {
        Hourglass wait;
        written = xmlBills(path, &reason);
    }
    // Enabled again whatever came of it, so a mended folder can be tried at once.
    cmdExport->setEnabled(true);
    tellOutcome(written, path, reason);
}

void frmExportToTally::cmdMaster_Click()
{
    const QString folder = xmlFolder();
    if (folder.isEmpty())
        return;
    const QString path = pathIn(folder, QLatin1String(TallyMasterFileName));
    QString reason;
    bool written = false;
    {
        Hourglass wait;
        written = xmlMaster(path, &reason);
    }
    // A failed master file leaves the Export button's state untouched.
    if (written)
        cmdExport->setEnabled(true);
    tellOutcome(written, path, reason);
}

void frmExportToTally::cmdExit_Click()
{
    close();
}

} // namespace orvane

// The bill list's screen: tabs, grids and the handlers that call the bill list's store.
#include "frmPatientBillLIst.h"

#include "billing/BillExport.h"
#include "billing/ExportFiles.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/ReportRows.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/ReportPrinting.h"
#include "core/ui/Seams.h"
#include "platform/report/ReportTable.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Shows the bills of five categories on five tabs that share one set of code. The tab index, 0 to
// 4, runs through all of it: it picks the captions, the category character sent to the store, and
// the tab's grid, search box and total label. The constructor builds the tabs, then fills the
// totals and the grids from the database. After that the grid holds the working state: printing,
// deleting and exporting collect the ticked rows from its cells and pass them on with the
// category. A reload rebuilds the rows, so it drops the ticks.
const char *const TabCaptions[] = {"Pathalogy", "X Ray", "Sonography", "All-in-one", "HistoPathology"};
// Must stay in the same order as TabCaptions, because the constructor pairs the two by index.
const char *const TotalCaptions[] = {"Total Amount Bill Made in Current Fin Year For Pathology",
                                     "Total Amount Bill Made in Current Fin Year For X Ray",
                                     "Total Amount Bill Made in Current Fin Year For Sonography",
                                     "Total Amount Bill Made in Current Fin Year For All-In-One",
                                     "Total Amount Bill Made in Current Fin Year For HistoPathology"};

// Widths in the grid's character units, as the list was laid out.
const double ColumnChars[] = {0, 6, 21.25, 11.62, 12.25, 12.37, 10.37, 10, 8};

// The category is the one character of BillCategories at the tab's position, so the order of that
// string and the order of the tabs have to agree. A position past its end gives an empty text
// rather than an error.
QString categoryOf(int tab)
{
    return BillCategories.mid(tab, 1);
}

} // namespace

// Widgets come first, then the signal connections, then the data. The loads write into the grids
// and labels that buildTab appends to the member lists, so they cannot run any earlier.
frmPatientBillLIst::frmPatientBillLIst(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPatientBillLIst"));
    setWindowTitle(QStringLiteral("Patient Bill Details"));
    auto *layout = new QVBoxLayout(this);
    lblHeading = new QLabel(QStringLiteral("List of Bills"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    setHeadingFont(lblHeading, 1.4);
    layout->addWidget(lblHeading);

    lstCP1 = new QTabWidget(this);
    lstCP1->setObjectName(QStringLiteral("lstCP1"));
    lstCP1->setToolTip(QStringLiteral("Select the Number of Test for a Patient"));
    layout->addWidget(lstCP1, 1);
    // Has to run in ascending order, once per tab: buildTab appends to m_grids, m_searches and
    // m_totals, and the position in those lists is later used as the tab index.
    for (int tab = 0; tab < 5; ++tab)
        buildTab(tab, QString::fromLatin1(TabCaptions[tab]), QString::fromLatin1(TotalCaptions[tab]));
    // The named members are second pointers to the widgets already in the lists, not further
    // widgets. Moving an index here would make a name point to another category's grid.
    grdPatientList = m_grids[0];
    grdPatientListX = m_grids[1];
    grdPatientListS = m_grids[2];
    grdPatientListA = m_grids[3];
    grdPatientListH = m_grids[4];
    txtQs = m_searches[0];
    txtQsX = m_searches[1];
    txtQsS = m_searches[2];
    txtQsA = m_searches[3];
    txtQsH = m_searches[4];
    const char *const searchNames[] = {"txtQs", "txtQsX", "txtQsS", "txtQsA", "txtQsH"};
    const char *const totalNames[] = {"lblPathology", "lblXray", "lblSono", "lblAll", "lblHisto"};
    const char *const gridNames[] = {"grdPatientList", "grdPatientListX", "grdPatientListS",
                                     "grdPatientListA", "grdPatientListH"};
    for (int tab = 0; tab < 5; ++tab) {
        m_searches[tab]->setObjectName(QLatin1String(searchNames[tab]));
        m_totals[tab]->setObjectName(QLatin1String(totalNames[tab]));
        m_grids[tab]->setObjectName(QLatin1String(gridNames[tab]));
    }
    lblPathology = m_totals[0];
    lblXray = m_totals[1];
    lblSono = m_totals[2];
    lblAll = m_totals[3];
    lblHisto = m_totals[4];

    auto *buttons = new QHBoxLayout;
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    buttons->addWidget(chkSelectAll);
    buttons->addStretch();
    // Takes the member pointer by reference, so creating the button also sets the member.
    // Auto-default is switched off because a dialog would otherwise let Enter, for instance in a
    // search box, press one of these buttons.
    auto button = [&](QPushButton *&b, const char *name, const char *caption, const char *tip) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QString::fromLatin1(tip));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(cmdPrint, "cmdPrint", "&Print", "Click here to Print the selected Bill.");
    button(cmdDelete, "cmdDelete", "&Delete", "Click here to Delete the selected bill details.");
    button(LaVolpeButton1, "LaVolpeButton1", "Print to &Excel",
           "Click here to Export the selected bills to Excel sheet.");
    button(cmdRefresh, "cmdRefresh", "&Refresh", "Click here to Refresh the data.");
    button(cmdExit, "cmdExit", "E&xit", "Click here to Quit.");
    layout->addLayout(buttons);

    connect(chkSelectAll, &QCheckBox::clicked, this, &frmPatientBillLIst::chkSelectAll_Click);
    // Connected after the tabs are added and chkSelectAll exists. Adding the first tab to an empty
    // tab widget already emits currentChanged, and the handler uses the check box.
    connect(lstCP1, &QTabWidget::currentChanged, this, &frmPatientBillLIst::lstCP1_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPatientBillLIst::cmdPrint_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmPatientBillLIst::cmdDelete_Click);
    connect(LaVolpeButton1, &QPushButton::clicked, this, &frmPatientBillLIst::LaVolpeButton1_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmPatientBillLIst::cmdRefresh_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPatientBillLIst::cmdExit_Click);
    installHelp(this, 1027);

    // Opening: rights, totals, then the five lists.
    cmdDelete->setEnabled(loginState().gIsAdmin);
    ShowYearTotals();
    // Sort mode 0 is the order used on opening. A tab that fails to load shows its own message and
    // the loop goes on to the next.
    for (int tab = 0; tab < 5; ++tab)
        loadTab(tab, 0);
    resize(900, 560);
    // Subtracting the dialog's own centre from the screen's gives the top left corner, so the
    // resize has to come first. With 1920 x 1040 available at the origin, (959, 519) less (449,
    // 279) puts the dialog at (510, 240). Without a primary screen the position is left to the
    // window system.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Builds one page and appends its grid, search box and total label to the member lists. The page's
// handlers capture the tab number by value, so they keep addressing the same lists after this
// method has returned.
void frmPatientBillLIst::buildTab(int tab, const QString &caption, const QString &totalCaption)
{
    auto *page = new QWidget(lstCP1);
    auto *v = new QVBoxLayout(page);
    auto *search = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Quick &Search"), page);
    auto *box = new QLineEdit(page);
    label->setBuddy(box);
    search->addWidget(label);
    search->addWidget(box, 1);
    v->addLayout(search);

    auto *grid = new QTableWidget(0, 9, page);
    grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Select"), QStringLiteral("Patient Name"),
                                     QStringLiteral("Bill No"), QStringLiteral("Bill Date"),
                                     QStringLiteral("Bill Amount"), QStringLiteral("Amount Paid"),
                                     QStringLiteral("Bal. Amount"), QStringLiteral("PatientBillId")});
    grid->setColumnHidden(ColPatientId, true);
    // A column is as wide as its characters, and never narrower than its heading.
    const QFontMetrics metrics = grid->fontMetrics();
    // Starts at 1 because column 0 is hidden. The 16 pixels are added after the larger width is
    // chosen: with a zero 7 pixels wide, the patient name gets int(21.25 * 7) = 148, plus 16, so
    // 164, provided its heading is no wider than 148.
    for (int c = 1; c < 9; ++c)
        grid->setColumnWidth(c, std::max(int(ColumnChars[c] * metrics.horizontalAdvance(u'0')),
                                         metrics.horizontalAdvance(grid->horizontalHeaderItem(c)->text())) +
                                    16);
    grid->setWordWrap(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixes white and black whatever the desktop theme, since rows that get no brush in loadTab
    // show this base colour.
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    grid->setPalette(p);
    v->addWidget(grid, 1);

    auto *totals = new QHBoxLayout;
    auto *totalLabel = new QLabel(totalCaption, page);
    auto *total = new QLabel(QStringLiteral("0.00"), page);
    totals->addWidget(totalLabel);
    totals->addWidget(total);
    totals->addStretch();
    v->addLayout(totals);
    lstCP1->addTab(page, caption);

    // These three appends belong together: the same index must find the grid, box and label of one
    // page.
    m_grids << grid;
    m_searches << box;
    m_totals << total;
    connect(box, &QLineEdit::textChanged, this, [this, tab] { searchTab(tab); });
    // The header reports a 0-based column while the sort modes count from 1, so a double click on
    // Bill No, column 3, asks for mode 4. Mode 0 stays free for the order used on opening.
    connect(grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this, tab](int column) { loadTab(tab, column + 1); });
}

// Reads the category's bills for the login's working period and replaces the grid's rows with
// them. The read comes before the grid is touched, so a failure shows its message and leaves the
// former rows and ticks in place.
void frmPatientBillLIst::loadTab(int tab, int sortMode)
{
    QTableWidget *grid = m_grids[tab];
    const Result<QList<BillListLine>> lines = withData(
        [&](QSqlDatabase db) {
            return BillListStore(db).loadBills(categoryOf(tab), loginState().gFromDate, loginState().gToDate,
                                               sortMode);
        },
        AfterData::LeaveOpen);
    if (!lines) {
        showMessage(lines.message(), QMessageBox::Ok, MessageIcon::Critical, {}, this);
        return;
    }
    // Repainting is held back while the rows are replaced. The failure return lies above this
    // line, so the method cannot leave with updates switched off.
    grid->setUpdatesEnabled(false);
    grid->clearContents();
    grid->setRowCount(int(lines.value().size()));
    const QBrush odd(palette().color(QPalette::ToolTipBase));
    const QBrush red(QColor(255, 0, 0));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // A month has few bill days: each day's text is made once.
    QHash<QStringView, QString> days;
    int row = 0;
    for (const BillListLine &l : lines.value()) {
        // Lines 1, 3, 5 ... on the tooltip colour, the others white; cheque and cashless bills stand
        // out in red, the mode compared as written.
        const bool marked =
            l.paymentMode == QLatin1String("CHEQUE") || l.paymentMode == QLatin1String("CASHLESS");
        // The payment mode wins over the striping: a cheque bill in row 0 is red, not tooltip
        // coloured. The row counter starts at 0, so even values are the first, third and fifth
        // lines. A null pointer means no brush is set.
        const QBrush *background = marked ? &red : row % 2 == 0 ? &odd : nullptr;
        // Each item is complete before it goes into the grid, which then tells its view once.
        auto make = [&](const QString &text, Qt::Alignment align) {
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(align);
            if (background)
                item->setBackground(*background);
            return item;
        };
        const QString amount = moneyText(l.amount);
        // Takes the date part alone: "2024-03-05 10:20:00" gives "2024-03-05", which is also the
        // hash key. The key is a view into the loaded line's text, so the lines must outlive the
        // hash, as they do here.
        const QStringView day = QStringView(l.billDate).left(10);
        auto known = days.constFind(day);
        if (known == days.cend())
            known = days.insert(day, formatShortDate(QDate::fromString(day.toString(), Qt::ISODate)));
        // All nine entries have to be filled below, because tickedBills reads items back from the
        // grid without testing them for null.
        QTableWidgetItem *cells[9] = {};
        cells[ColPatientId] = make(QString::number(l.patientId), left);
        cells[ColSelect] = make(QString(), left);
        // The tick box works although the grid has no edit triggers, because ticking depends on
        // this flag and not on opening an editor. Setting the check state is what makes the box
        // appear.
        cells[ColSelect]->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        cells[ColSelect]->setCheckState(Qt::Unchecked);
        cells[ColName] = make(l.patientName, left);
        cells[ColBillNo] = make(QString::number(l.billNo), right);
        cells[ColBillDate] = make(*known, left);
        // The cell shows the short date, but tickedBills needs the full stored text, which could
        // not be rebuilt from the display once the time part is cut off.
        cells[ColBillDate]->setData(Qt::UserRole, l.billDate); // the stored text names the bill
        cells[ColAmount] = make(amount, right);
        cells[ColPaid] = make(moneyText(l.paid), right);
        // Nothing due shows as it always has.
        cells[ColBalance] =
            make(std::abs(l.balance) < 0.005 ? QStringLiteral("0") : moneyText(l.balance), right);
        // Read back by tickedBills as the bill's key, so the text must go in unformatted.
        cells[ColKey] = make(l.key, left);
        // setItem hands ownership to the grid, which deletes the items at the next clearContents.
        for (int c = 0; c < 9; ++c)
            grid->setItem(row, c, cells[c]);
        ++row;
    }
    // Makes the first row current without highlighting it. Select All and Delete treat a negative
    // current row as "No Record Selected", so without this a freshly loaded list could be refused
    // until a cell was clicked.
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, ColSelect, QItemSelectionModel::NoUpdate);
    grid->setUpdatesEnabled(true);
}

// This and the four methods after it tie one fixed tab to loadTab, whichever tab is on show, and
// pass the sort mode through unchanged.
void frmPatientBillLIst::LoadPatientlist(qint16 sortMode)
{
    loadTab(0, sortMode);
}
void frmPatientBillLIst::LoadPatientlistX(qint16 sortMode)
{
    loadTab(1, sortMode);
}
void frmPatientBillLIst::LoadPatientlistS(qint16 sortMode)
{
    loadTab(2, sortMode);
}
void frmPatientBillLIst::LoadPatientlistA(qint16 sortMode)
{
    loadTab(3, sortMode);
}
void frmPatientBillLIst::LoadPatientlistH(qint16 sortMode)
{
    loadTab(4, sortMode);
}

// The store works out the five totals from today's date. If the read fails, the labels keep the
// text they had, which is "0.00" after buildTab.
void frmPatientBillLIst::ShowYearTotals()
{
    const Result<QList<double>> totals = withData(
        [&](QSqlDatabase db) { return BillListStore(db).yearTotals(Clock::today()); }, AfterData::LeaveOpen);
    if (!totals) {
        showMessage(totals.message(), QMessageBox::Ok, MessageIcon::Critical, {}, this);
        return;
    }
    // value() yields 0 for a position the list does not have, so a short list of totals cannot
    // read out of range.
    for (int tab = 0; tab < 5; ++tab)
        m_totals[tab]->setText(BillListStore::totalText(totals.value().value(tab)));
}

// Runs at each change of the box's text. The names are taken from the grid in row order, so the
// index that comes back can be used directly as a row. A negative index means no match and leaves
// the current row and selection alone.
void frmPatientBillLIst::searchTab(int tab)
{
    QTableWidget *grid = m_grids[tab];
    QLineEdit *box = m_searches[tab];
    const int row = quickSearchBox(box, columnTexts(grid, ColName));
    if (row >= 0) {
        grid->clearSelection();
        grid->setCurrentCell(row, ColName);
        grid->selectRow(row);
    }
}

// Collects what print, delete and export work on. The ticks count here, not the highlighted row.
QList<TickedBill> frmPatientBillLIst::tickedBills(int tab) const
{
    QList<TickedBill> bills;
    // value() gives a null pointer for a tab number outside the list, such as the -1 of a tab
    // widget without a current page, and the result is then an empty list.
    const QTableWidget *grid = m_grids.value(tab);
    if (!grid)
        return bills;
    // Relies on loadTab having put an item in each of these cells. The date comes from the cell's
    // user data and not from its displayed text, so it matches what the store delivered.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, ColSelect)->checkState() == Qt::Checked)
            bills << TickedBill{grid->item(r, ColKey)->text(), grid->item(r, ColBillNo)->text().toInt(),
                                grid->item(r, ColBillDate)->data(Qt::UserRole).toString()};
    return bills;
}

// An empty grid returns silently, before the test of the current row, so switching to a tab
// without bills brings up no message.
void frmPatientBillLIst::selectAll(int tab, bool ticked)
{
    QTableWidget *grid = m_grids[tab];
    if (grid->rowCount() == 0)
        return;
    if (grid->currentRow() < 0) {
        showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information, {},
                    this);
        return;
    }
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->item(r, ColSelect)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void frmPatientBillLIst::chkSelectAll_Click()
{
    // isChecked() already holds the new state here, as the clicked signal comes after the box has
    // changed.
    selectAll(lstCP1->currentIndex(), chkSelectAll->isChecked());
}

void frmPatientBillLIst::lstCP1_Click()
{
    // setChecked does not emit clicked, so chkSelectAll_Click is not triggered and the ticks are
    // cleared once, by the next line. By the time this handler runs the current index is the tab
    // being opened. Ticks on the tab just left remain until it is opened again, when they are
    // cleared here.
    chkSelectAll->setChecked(false);
    selectAll(lstCP1->currentIndex(), false);
}

// Three conditions come before the deletion: a current row, at least one tick, and a Yes to the
// question. The ticked bills are what goes to the store, so a current row without a tick is not
// deleted. The login's admin right is passed along too, in addition to the button being disabled
// for others.
void frmPatientBillLIst::cmdDelete_Click()
{
    const int tab = lstCP1->currentIndex();
    QTableWidget *grid = m_grids[tab];
    if (grid->currentRow() < 0) {
        showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information, {},
                    this);
        return;
    }
    const QList<TickedBill> bills = tickedBills(tab);
    if (bills.isEmpty()) {
        showMessage(QStringLiteral(" No Record Selected"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"), this);
        return;
    }
    if (showMessage(QStringLiteral("Do you want to delete this record ?"), QMessageBox::Yes | QMessageBox::No,
                    MessageIcon::Question, {}, this) == QMessageBox::Yes) {
        const Result<int> removed = withData(
            [&](QSqlDatabase db) {
                return BillListStore(db).deleteBills(categoryOf(tab), bills, loginState().gIsAdmin);
            },
            AfterData::LeaveOpen);
        if (!removed)
            showMessage(removed.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
    }
    // Also runs after a No or a failed deletion. The reload unticks the rows and returns to sort
    // mode 0.
    loadTab(tab, 0);
}

void frmPatientBillLIst::cmdPrint_Click()
{
    PrintTickedBills(lstCP1->currentIndex());
}

// Fills one print job with the lines of all ticked bills and the patients they belong to, then
// previews it. An empty result from the inner function counts as success, so steps where the job
// has already shown its own message return that, and the user does not see a second one.
void frmPatientBillLIst::PrintTickedBills(int tab)
{
    const QList<TickedBill> bills = tickedBills(tab);
    if (bills.isEmpty()) {
        showMessage(QStringLiteral("No Records selected"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"), this);
        return;
    }
    // The job says itself why it cannot go on; the reads' failures are shown here.
    const Result<> printed = withData(
        [&](QSqlDatabase db) -> Result<> {
            ReportPrinting job(QStringLiteral("rptPathalogyBill.rpt"), ReportKind::OwnPage);
            if (!job.setFormula(QStringLiteral("PrintBy"),
                                QStringLiteral("Printed By : ") + loginState().gUserName.toUpper()))
                return {};
            const BillListStore bills_(db);
            QSqlQuery read;
            if (Result<> o = bills_.readPrintLines(read, categoryOf(tab), bills); !o)
                return o;
            const Result<ReportTable> read_ = reportRows(read);
            if (!read_)
                return read_.outcome();
            const ReportTable &lines = read_.value();
            // Empty rows are refused, which ends the job here before any patients are looked up.
            if (!job.bindRows(1, lines, ReportPrinting::EmptyRows::Refused))
                return {};
            // Every ticked bill's own patient, not only the most recent one's.
            QList<qint32> patients;
            QSet<qint32> seen;
            const int idColumn = lines.columnIndex(QStringLiteral("Patient_id"));
            // Collects each patient once, in order of first appearance: lines for patients 7, 7,
            // 3, 7 give the list 7, 3. The set makes the test for repeats quick, while the list
            // keeps the order.
            for (int r = 0; r < lines.rowCount(); ++r) {
                const qint32 id = lines.value(r, idColumn).toInt();
                if (!seen.contains(id)) {
                    seen.insert(id);
                    patients << id;
                }
            }
            QSqlQuery patientRows;
            if (Result<> o = bills_.readPatients(patientRows, patients); !o)
                return o;
            if (!job.bindQuery(3, patientRows))
                return {};
            job.usePrinter(QStringLiteral("Bill"));
            // Comes last, once the formula, both sets of rows and the printer choice are in place.
            job.preview(this);
            return {};
        },
        AfterData::LeaveOpen);
    if (!printed)
        showMessage(printed.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

void frmPatientBillLIst::LaVolpeButton1_Click()
{
    exportTab(lstCP1->currentIndex());
}

// This and the four methods after it export a fixed tab, while LaVolpeButton1_Click exports the
// tab on show.
void frmPatientBillLIst::Sub_PrintBillList()
{
    exportTab(0);
}
void frmPatientBillLIst::Sub_PrintBillListX()
{
    exportTab(1);
}
void frmPatientBillLIst::Sub_PrintBillListS()
{
    exportTab(2);
}
void frmPatientBillLIst::Sub_PrintBillListA()
{
    exportTab(3);
}
void frmPatientBillLIst::Sub_PrintBillListH()
{
    exportTab(4);
}

// Reads the ticked bills afresh from the database instead of copying the grid's texts, then writes
// and opens the sheet. Each failure before the file is saved shows a message and ends the export.
void frmPatientBillLIst::exportTab(int tab)
{
    // The ticks first: nothing is made for an export that has nothing to carry.
    const QList<TickedBill> bills = tickedBills(tab);
    if (bills.isEmpty()) {
        showMessage(QStringLiteral("Select Bill Details to Print"), QMessageBox::Ok, MessageIcon::Information,
                    {}, this);
        return;
    }
    const QString category = categoryOf(tab);
    const LoginState &s = loginState();
    QList<BillSheetLine> lines;
    {
        // The period and category used here go into the sheet below as well, so its heading data
        // and its lines describe the same bills.
        const Result<QList<BillSheetLine>> read = withData(
            [&](QSqlDatabase db) {
                return BillExport::readLines(db, category, s.gFromDate, s.gToDate, bills);
            },
            AfterData::LeaveOpen);
        if (!read) {
            showMessage(read.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
            return;
        }
        lines = read.value();
    }
    // Can happen despite the ticks, since the grid shows the data as it was at the last load and
    // the bills may have gone since.
    if (lines.isEmpty()) {
        showMessage(QStringLiteral("No Record Found"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"), this);
        return;
    }
    const Result<QString> saved = saveExport(BillExport::sheet(category, s.gFromDate, s.gToDate, lines),
                                             BillExport::sheetTitle(category), Clock::now());
    if (!saved) {
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Set only once the file is saved, so a failed export leaves the former path in place. It is
    // set before the opening is tried, because the file exists even if no program can show it.
    m_lastExport = saved.value();
    if (!openWithDesktop(m_lastExport))
        showMessage(QStringLiteral("The sheet is saved as %1 but could not be opened.").arg(m_lastExport),
                    QMessageBox::Ok, MessageIcon::Information, {}, this);
}

void frmPatientBillLIst::cmdRefresh_Click()
{
    loadTab(0, 0);
}

void frmPatientBillLIst::cmdExit_Click()
{
    close();
}

} // namespace orvane

// The dashboard screen: it reads its dates, asks the store for the figures and paints them.
#include "FrmDashBoard.h"

#include "ChartTable.h"

#include "billing/BillListStore.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/ui/GridKeys.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "core/ui/frmProcess.h"

#include <QChartView>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace orvane {

namespace {

// Builds the dashboard, has DashboardStore compute its figures for a day or a period, and paints
// them into labels, grids and charts. The constructor ends in Form_Load, which sets today's date
// and runs cmdOK_Click; that checks the dates, computes and passes the result to showFigures. A
// double click or Enter on a doctor's row leads to ShowBalanceDetails, which lists that doctor's
// patients in a floating panel. The click handlers count rows and columns from 1 and take row 0 as
// the heading. Both doctor grids must keep the doctor's id in their first column, where the panel
// looks it up.
const QColor TotalText(255, 0, 0);
// Tints every second row of the drill-down. The colour tells which grid the panel was opened from:
// this one for the pending balances, the next one for the doctor referrals.
const QColor PendRows(255, 192, 255);
const QColor ReferralRows(255, 255, 192);
const char DoubleClickHint[] = "Double Click on Doctor Name to display Balance Details.";

// A figure that is absent reads "0" in a label, whereas cellText leaves the grid cell blank for
// it.
QString shown(const std::optional<double> &v)
{
    return v ? BillListStore::totalText(*v) : QStringLiteral("0");
}

QString cellText(const std::optional<double> &v)
{
    return v ? BillListStore::totalText(*v) : QString();
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLabel *makeValue(QWidget *parent, const char *name, const QString &text)
{
    QLabel *l = makeLabel(parent, name, text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    l->setFrameShape(QFrame::StyledPanel);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

// Starts without rows; the callers set the row count when they have data. The default row height
// set here, one text line plus 6 pixels, is read back by NameColumn for rows that need no wrapping
// and by the constructor for the height of the test-count grid.
QTableWidget *makeGrid(QWidget *parent, const char *name, const QStringList &headings)
{
    auto *g = new QTableWidget(0, int(headings.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setHighlightSections(false);
    return g;
}

void setCell(QTableWidget *grid, int row, int column, const QString &text, bool number = false)
{
    // The grid takes ownership of the item and deletes the one that was in the cell, so a pointer
    // to the old item must not be kept across this call.
    auto *item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

// A name cell: a name cut to the column's width is read whole in its tool tip.
void setNameCell(QTableWidget *grid, int row, int column, const QString &name)
{
    setCell(grid, row, column, name);
    grid->item(row, column)->setToolTip(name);
}

// Enter on a grid's row does what a double click on it does.
class EnterOnRow : public QObject
{
public:
    // The grid is the parent, so the filter lives exactly as long as the grid it watches and
    // nobody has to delete it.
    EnterOnRow(QTableWidget *grid, std::function<void(int row)> open)
        : QObject(grid), m_grid(grid), m_open(std::move(open))
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_grid || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric keypad carries KeypadModifier, so that one is masked out. With
        // another modifier, such as Ctrl, the key goes on to the grid untouched.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // currentRow() is -1 when no cell is current. Nothing opens then, but the key is still
        // consumed by the return below.
        if (m_grid->currentRow() >= 0)
            m_open(m_grid->currentRow());
        return true;
    }

private:
    QTableWidget *m_grid;
    std::function<void(int row)> m_open;
};

// The last row of a grid as its total: the tool-tip background, red bold text; made current.
void markTotalRow(QTableWidget *grid, int row)
{
    const QBrush background(grid->palette().color(QPalette::ToolTipBase));
    for (int c = 0; c < grid->columnCount(); ++c) {
        QTableWidgetItem *item = grid->item(row, c);
        // The callers fill only the data rows, so the cells of the total row are usually created
        // here. That is why they call this function before they write texts with item(row,
        // c)->setText().
        if (!item) {
            item = new QTableWidgetItem;
            grid->setItem(row, c, item);
        }
        item->setBackground(background);
        item->setForeground(TotalText);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    // Current without being selected, so that its colours show.
    grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

// The other columns fit their contents; the name column takes the room left, and a name longer
// than that wraps onto more lines of its row, so that every column stays in sight. Only a grid too
// narrow for even a short name scrolls sideways.
class NameColumn : public QObject
{
public:
    // Takes over the column widths of the grid: it switches off the stretching that makeGrid
    // turned on, since a stretched last section would use up the room meant for the name column,
    // and then refits after changes to the rows, the cells or the viewport's size.
    NameColumn(QTableWidget *grid, int column) : QObject(grid), m_grid(grid), m_column(column)
    {
        QHeaderView *h = grid->horizontalHeader();
        h->setStretchLastSection(false);
        h->setSectionResizeMode(QHeaderView::Interactive);
        grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        grid->setTextElideMode(Qt::ElideRight);
        grid->setWordWrap(true);
        // The viewport is watched and not the grid, because its width is what the columns share;
        // it also changes when a vertical scroll bar comes or goes.
        grid->viewport()->installEventFilter(this);
        // Once after a fill, not for every cell written.
        m_later.setSingleShot(true);
        // A zero interval fires when control returns to the event loop. Starting the timer again
        // while it waits only restarts it, so filling a grid of hundreds of cells ends in a single
        // fit().
        m_later.setInterval(0);
        connect(&m_later, &QTimer::timeout, this, [this] {
            fit();
            // The rows' new heights would leave the current row (the total) where it was put.
            if (m_grid->currentIndex().isValid())
                m_grid->scrollTo(m_grid->currentIndex());
        });
        const auto later = [this] { m_later.start(); };
        connect(grid->model(), &QAbstractItemModel::modelReset, this, later);
        connect(grid->model(), &QAbstractItemModel::rowsInserted, this, later);
        connect(grid->model(), &QAbstractItemModel::rowsRemoved, this, later);
        // Covers texts and fonts changed after the cells exist, such as the totals written and set
        // in bold once the rows are filled.
        connect(grid->model(), &QAbstractItemModel::dataChanged, this, later);
    }

    // Sets each visible column other than the name column to its content width, gives the name
    // column what is left, and then settles the row heights, which depend on that final width.
    void fit()
    {
        // Setting widths and heights can make a scroll bar appear or vanish, which resizes the
        // viewport and calls fit() again through the event filter. The flag stops that recursion.
        if (m_fitting)
            return;
        m_fitting = true;
        int others = 0;
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            if (c == m_column || m_grid->isColumnHidden(c))
                continue;
            const int width = contentWidth(c);
            m_grid->setColumnWidth(c, width);
            others += width;
        }
        // The name column is kept at about 16 average characters, or at its own content width if
        // that is smaller.
        const int least = m_grid->fontMetrics().averageCharWidth() * 16;
        const int room = m_grid->viewport()->width() - others;
        const int wanted = contentWidth(m_column);
        // With a viewport of 600 and other columns of 250, the room is 350: a name of 420 gets 350
        // and wraps. With a viewport of 350 the room is only 100, so with a least width of 128 the
        // column gets 128 and the grid scrolls sideways. A name of 80 in a room of 350 still gets
        // all 350.
        const int width = std::max(room, std::min(wanted, least));
        m_grid->setColumnWidth(m_column, width);
        // Rows grow only when some name or the heading is wider than the column. Otherwise each
        // row is put back to one line, which also undoes the heights left by an earlier, narrower
        // fit.
        if (width < wanted) {
            m_grid->resizeRowsToContents();
        } else {
            const int line = m_grid->verticalHeader()->defaultSectionSize();
            for (int r = 0; r < m_grid->rowCount(); ++r)
                m_grid->setRowHeight(r, line);
        }
        m_fitting = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
            fit();
        // False lets the viewport handle its resize as usual; the filter only listens.
        return false;
    }

private:
    // The widest of the column's heading and cells, each in its own font.
    int contentWidth(int column) const
    {
        // The style's focus margin on both sides plus 12 pixels, so that a text measured without
        // its cell's borders is not cut.
        const int padding =
            2 * m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 12;
        // Starts from the heading, so a column without rows still shows its title. Cells are
        // measured in their own font because the bold total can be wider than the rows above it.
        int widest = m_grid->horizontalHeader()->sectionSizeHint(column);
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (const QTableWidgetItem *item = m_grid->item(r, column))
                widest =
                    std::max(widest, QFontMetrics(item->font()).horizontalAdvance(item->text()) + padding);
        return widest;
    }

    QTableWidget *m_grid;
    int m_column;
    bool m_fitting = false;
    QTimer m_later;
};

void stretchNames(QTableWidget *grid, int nameColumn)
{
    // The grid owns the object as its parent, so the pointer need not be kept.
    new NameColumn(grid, nameColumn);
}

QGroupBox *makeGroup(QWidget *parent, const char *name, const QString &title)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

} // namespace

FrmDashBoard::FrmDashBoard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmDashBoard"));
    setWindowTitle(QStringLiteral("Dash Board"));

    // Mode, dates and buttons.
    auto *modes = makeGroup(this, "fraMode", QString());
    OptDaywise = new QRadioButton(QStringLiteral("Day wise"), modes);
    OptDaywise->setObjectName(QStringLiteral("OptDaywise"));
    OptDaywise->setToolTip(QStringLiteral("Select to view Dash Board day wise."));
    OptPeriodically = new QRadioButton(QStringLiteral("Periodically"), modes);
    OptPeriodically->setObjectName(QStringLiteral("OptPeriodically"));
    OptPeriodically->setToolTip(QStringLiteral("Select to view Dash Board for a period."));
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->addWidget(OptDaywise);
    modeRow->addWidget(OptPeriodically);

    LblstartDate = makeLabel(this, "LblstartDate", QStringLiteral("Start Date"));
    dtStartDate = new QDateEdit(this);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtStartDate->setToolTip(QStringLiteral("Select the start date."));
    LblEndDate = makeLabel(this, "LblEndDate", QStringLiteral("End Date"));
    dtEndDate = new QDateEdit(this);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    dtEndDate->setToolTip(QStringLiteral("Select the end date"));
    for (QDateEdit *d : {dtStartDate, dtEndDate}) {
        d->setDisplayFormat(QLatin1String(ShortDateFormat));
        d->setCalendarPopup(true);
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Click here to Display details for the selected date."));
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setToolTip(QStringLiteral("Click here to Quit."));

    auto *top = new QHBoxLayout;
    top->addWidget(modes);
    top->addSpacing(12);
    top->addWidget(LblstartDate);
    top->addWidget(dtStartDate);
    top->addWidget(LblEndDate);
    top->addWidget(dtEndDate);
    top->addSpacing(12);
    top->addWidget(cmdOK);
    top->addWidget(cmdExit);
    top->addStretch();

    // Counts.
    auto *counts = makeGroup(this, "fraTests", QString());
    LblTotalPatient = makeValue(counts, "LblTotalPatient", QStringLiteral("0"));
    LblTestCount = makeValue(counts, "LblTestCount", QStringLiteral("0"));
    FgridTestCount = makeGrid(counts, "FgridTestCount",
                              {QStringLiteral("Test"), QStringLiteral("Routine"), QStringLiteral("Special"),
                               QStringLiteral("Total")});
    FgridTestCount->setRowCount(4);
    const QStringList categoryNames{QStringLiteral("Pathology"), QStringLiteral("X-Rays"),
                                    QStringLiteral("Sonography"), QStringLiteral("HistoPathology")};
    // These twelve count cells and four names are created once. showFigures only changes the texts
    // of existing items, and emptyGrids leaves this grid alone, so its rows must never be removed.
    for (int r = 0; r < 4; ++r) {
        setCell(FgridTestCount, r, 0, categoryNames[r]);
        for (int c = 1; c < 4; ++c)
            setCell(FgridTestCount, r, c, QStringLiteral("0"), true);
    }
    FgridTestCount->setSelectionMode(QAbstractItemView::NoSelection);
    // The heading, exactly four rows and 4 pixels to spare: the height is fixed because the scroll
    // bars are switched off below and a hidden row could not be reached.
    FgridTestCount->setFixedHeight(FgridTestCount->horizontalHeader()->sizeHint().height() +
                                   4 * FgridTestCount->verticalHeader()->defaultSectionSize() + 4);
    // Wide enough for its names and for counts of six digits, never squeezed by its neighbours.
    FgridTestCount->horizontalHeader()->setStretchLastSection(false);
    FgridTestCount->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FgridTestCount->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int countWidth = FgridTestCount->fontMetrics().horizontalAdvance(QStringLiteral("999999")) + 16;
    FgridTestCount->resizeColumnsToContents();
    // Each count column keeps the larger of its heading's width and the width of six digits, since
    // the cells hold just "0" when the columns are measured here.
    for (int c = 1; c < 4; ++c)
        FgridTestCount->setColumnWidth(c, std::max(FgridTestCount->columnWidth(c), countWidth));
    // Sums the final section widths and adds the frame on both sides, so it has to come after the
    // columns are sized.
    FgridTestCount->setFixedWidth(FgridTestCount->horizontalHeader()->length() +
                                  2 * FgridTestCount->frameWidth());
    auto *countGrid = new QGridLayout(counts);
    countGrid->addWidget(new QLabel(QStringLiteral("No. of Patient"), counts), 0, 0);
    countGrid->addWidget(LblTotalPatient, 0, 1);
    countGrid->addWidget(new QLabel(QStringLiteral("No. of Test"), counts), 0, 2);
    countGrid->addWidget(LblTestCount, 0, 3);
    countGrid->addWidget(FgridTestCount, 1, 0, 1, 4);

    // Account details: caption beside value, in three columns of four.
    auto *account = makeGroup(this, "fraAccount", QStringLiteral("Account Details"));
    auto *accountGrid = new QGridLayout(account);
    // Slots run down the columns, four to each, and every slot takes a caption cell and a value
    // cell. Slot 9 lands in row 9 % 4 = 1 and, with 9 / 4 = 2, in grid columns 4 and 5. The
    // optional last argument hands the caption label back to a caller that needs to change it
    // later.
    auto addAmount = [&](int slot, const QString &caption, const char *name, QLabel **caption_out = nullptr) {
        QLabel *c = new QLabel(caption, account);
        QLabel *v = makeValue(account, name, QStringLiteral("0.00"));
        accountGrid->addWidget(c, slot % 4, (slot / 4) * 2);
        accountGrid->addWidget(v, slot % 4, (slot / 4) * 2 + 1);
        if (caption_out)
            *caption_out = c;
        return v;
    };
    LblTotalTestRate = addAmount(0, QStringLiteral("Amount"), "LblTotalTestRate");
    LblTotalAmtRec = addAmount(1, QStringLiteral("Amount Collected"), "LblTotalAmtRec");
    LblEmergencyCharge = addAmount(2, QStringLiteral("Emergency Charges"), "LblEmergencyCharge");
    LblTotalDiscount = addAmount(3, QStringLiteral("Discount"), "LblTotalDiscount");
    LblTotalBalanceAmt = addAmount(4, QStringLiteral("Balance"), "LblTotalBalanceAmt");
    // The caption is kept as well, because showFigures shows or hides caption and value together.
    LblNotRefundAmt = addAmount(5, QStringLiteral("Excess Amount"), "LblNotRefundAmt", &LblExcessAmt);
    LblExcessAmt->setObjectName(QStringLiteral("LblExcessAmt"));
    LblRefundAmt = addAmount(6, QStringLiteral("Refund"), "LblRefundAmt");
    LblPendingBalance = addAmount(7, QStringLiteral("Pending Balance"), "LblPendingBalance");
    LblPathTestAmt = addAmount(8, QStringLiteral("Pathology Test"), "LblPathTestAmt");
    LblSonoAmt = addAmount(9, QStringLiteral("Sonography"), "LblSonoAmt");
    LblXraysAmt = addAmount(10, QStringLiteral("X-Rays"), "LblXraysAmt");
    lblHistoAmount = addAmount(11, QStringLiteral("HistoPathology"), "lblHistoAmount");
    LblExcessAmt->setVisible(false);
    LblNotRefundAmt->setVisible(false);
    // The hidden excess keeps its place, so the other amounts do not move.
    for (QLabel *l : {LblExcessAmt, LblNotRefundAmt}) {
        QSizePolicy keep = l->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        l->setSizePolicy(keep);
    }

    // Centres and referral.
    auto *centres = makeGroup(this, "fraCollectionCenter", QStringLiteral("Collection Center"));
    FGridCollectionCenter = makeGrid(centres, "FGridCollectionCenter",
                                     {QStringLiteral("Collection Center"), QStringLiteral("Amount"),
                                      QStringLiteral("Amount Received"), QStringLiteral("Balance")});
    stretchNames(FGridCollectionCenter, 0);
    (new QVBoxLayout(centres))->addWidget(FGridCollectionCenter);

    auto *referral = makeGroup(this, "fraReferral", QStringLiteral("Doctor Referral"));
    LblTestCost = makeValue(referral, "LblTestCost", QStringLiteral("0"));
    LblDCAmtRec = makeValue(referral, "LblDCAmtRec", QStringLiteral("0"));
    auto *referralGrid = new QGridLayout(referral);
    referralGrid->addWidget(new QLabel(QStringLiteral("Test Cost"), referral), 0, 0);
    referralGrid->addWidget(LblTestCost, 0, 1);
    referralGrid->addWidget(new QLabel(QStringLiteral(" Amount"), referral), 1, 0);
    referralGrid->addWidget(LblDCAmtRec, 1, 1);
    referralGrid->setRowStretch(2, 1);

    auto *doctors = makeGroup(this, "fraDoctorTest", QStringLiteral("Doctor wise Referral Details"));
    // The id comes first and the name second, which is why the name column passed to stretchNames
    // is 1 here and in the pending grid, but 0 for the centres.
    FGridDoctorTest =
        makeGrid(doctors, "FGridDoctorTest",
                 {QStringLiteral("Doctor_Id"), QStringLiteral("Doctor"), QStringLiteral("Patients"),
                  QStringLiteral("Tests"), QStringLiteral("Amount"), QStringLiteral("Balance")});
    stretchNames(FGridDoctorTest, 1);
    auto *doctorColumn = new QVBoxLayout(doctors);
    doctorColumn->addWidget(FGridDoctorTest);
    doctorColumn->addWidget(new QLabel(QLatin1String(DoubleClickHint), doctors));

    FramePendingDetails = makeGroup(this, "FramePendingDetails", QStringLiteral("Pending Balnce Details"));
    FGridPend_Bal =
        makeGrid(FramePendingDetails, "FGridPend_Bal",
                 {QStringLiteral("Doctor_Id"), QStringLiteral("Doctor"), QStringLiteral("Balance")});
    stretchNames(FGridPend_Bal, 1);
    auto *pendingColumn = new QVBoxLayout(FramePendingDetails);
    pendingColumn->addWidget(FGridPend_Bal);
    pendingColumn->addWidget(new QLabel(QLatin1String(DoubleClickHint), FramePendingDetails));

    // Charts.
    auto *testChart = makeGroup(this, "fraTestwiseGraph", QString());
    TestwiseGraph = new QChartView(testChart);
    TestwiseGraph->setObjectName(QStringLiteral("TestwiseGraph"));
    TestwiseGraph->setRenderHint(QPainter::Antialiasing);
    TestwiseGraph->setMinimumHeight(150);
    (new QVBoxLayout(testChart))->addWidget(TestwiseGraph);
    FrmPatientGraph = makeGroup(this, "FrmPatientGraph", QStringLiteral("Graph"));
    PatientwiseGraph = new QChartView(FrmPatientGraph);
    PatientwiseGraph->setObjectName(QStringLiteral("PatientwiseGraph"));
    PatientwiseGraph->setRenderHint(QPainter::Antialiasing);
    PatientwiseGraph->setMinimumHeight(150);
    (new QVBoxLayout(FrmPatientGraph))->addWidget(PatientwiseGraph);

    // Fits the free area of the main window on a 1366 x 768 screen: the figures in a band, the
    // grid with the most columns widest, and room for every day of a month in the patients' chart.
    auto *band = new QHBoxLayout;
    band->addWidget(counts);
    band->addWidget(account);
    band->addWidget(referral);
    band->addStretch();
    auto *grids = new QHBoxLayout;
    grids->addWidget(doctors, 6);
    grids->addWidget(centres, 4);
    grids->addWidget(FramePendingDetails, 4);
    auto *lower = new QHBoxLayout;
    lower->addWidget(testChart, 5);
    lower->addWidget(FrmPatientGraph, 9);
    auto *page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addLayout(band);
    page->addLayout(grids, 1);
    page->addLayout(lower, 1);

    // The drill-down floats over the grids until closed.
    FramePatientDetails = new QFrame(this);
    FramePatientDetails->setObjectName(QStringLiteral("FramePatientDetails"));
    FramePatientDetails->setFrameShape(QFrame::Box);
    // Without its own background the grids underneath would show through the panel.
    FramePatientDetails->setAutoFillBackground(true);
    // The panel has no layout: placeDetails gives the grid and the Close button their positions
    // each time the details are shown.
    FGridPatientDetails =
        makeGrid(FramePatientDetails, "FGridPatientDetails",
                 {QStringLiteral("Patient_Id"), QStringLiteral("Patient"), QStringLiteral("Date"),
                  QStringLiteral("Lab No"), QStringLiteral("Balance")});
    stretchNames(FGridPatientDetails, 1);
    LvClose = new QPushButton(QStringLiteral("Close"), FramePatientDetails);
    LvClose->setObjectName(QStringLiteral("LvClose"));
    FramePatientDetails->hide();

    // clicked is emitted for the user's clicks but not for setChecked(), so code that switches the
    // mode has to call the handler itself, as Form_Load does.
    connect(OptDaywise, &QRadioButton::clicked, this, &FrmDashBoard::OptDaywise_Click);
    connect(OptPeriodically, &QRadioButton::clicked, this, &FrmDashBoard::OptPeriodically_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FrmDashBoard::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmDashBoard::cmdExit_Click);
    connect(LvClose, &QPushButton::clicked, this, &FrmDashBoard::LvClose_Click);
    // Qt counts cells from 0 while the handlers count from 1, so both indexes go up by one. The
    // heading is reported by its own signals and passed on as row 0.
    connect(FGridPend_Bal, &QTableWidget::cellClicked, this,
            [this](int row, int column) { FGridPend_Bal_Click(row + 1, column + 1); });
    connect(FGridPend_Bal->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { FGridPend_Bal_Click(0, column + 1); });
    connect(FGridPend_Bal, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { FGridPend_Bal_DblClick(row + 1); });
    connect(FGridPend_Bal->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int) { FGridPend_Bal_DblClick(0); });
    connect(FGridDoctorTest, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { FGridDoctorTest_DblClick(row + 1); });
    connect(FGridDoctorTest->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int) { FGridDoctorTest_DblClick(0); });

    // The balance details open from the keyboard too; the focus goes with them and comes back.
    new EnterOnRow(FGridPend_Bal, [this](int row) { openDetailsByKey(FGridPend_Bal, row + 1); });
    new EnterOnRow(FGridDoctorTest, [this](int row) { openDetailsByKey(FGridDoctorTest, row + 1); });
    // Tab rests once on each grid and goes on.
    for (QTableWidget *grid :
         {FgridTestCount, FGridCollectionCenter, FGridDoctorTest, FGridPend_Bal, FGridPatientDetails})
        setGridTabKeys(grid, GridCells::Listed);

    installHelp(this, 1042);
    // Comes last because it runs a whole computation and writes into the labels, grids and charts
    // made above.
    Form_Load();
}

QSize FrmDashBoard::sizeHint() const
{
    // As much of the main window as it will give: the grids and charts read best wide.
    return QWidget::sizeHint().expandedTo(QSize(1600, 1000));
}

// There are 1440 twips to an inch, so at 96 dots per inch 900 twips make 60 pixels. The panel's
// sizes are kept in twips and converted only when it is placed.
int FrmDashBoard::pixels(int twips) const
{
    return qRound(twips * logicalDpiY() / 1440.0);
}

// Returns the screen to its opening state: today in both dates, day mode, empty chart values and
// empty grids, followed by a fresh computation. It serves the constructor and openedAgain, so it
// must not rely on the screen being new.
void FrmDashBoard::Form_Load()
{
    dtStartDate->setDate(Clock::today());
    dtEndDate->setDate(Clock::today());
    OptDaywise->setChecked(true);
    // setChecked() does not emit clicked, so the start date is hidden by calling the handler
    // directly.
    OptDaywise_Click();
    ChartValues = emptyChartValues();
    SetChartLabels();
    emptyGrids();
    HeaderClicks = 0;
    cmdOK_Click();
}

void FrmDashBoard::openedAgain()
{
    Form_Load();
}

// Clears the three grids that showFigures refills. The test counts keep their fixed rows, and the
// patient details are cleared by ShowBalanceDetails.
void FrmDashBoard::emptyGrids()
{
    FGridDoctorTest->setRowCount(0);
    FGridPend_Bal->setRowCount(0);
    FGridCollectionCenter->setRowCount(0);
}

void FrmDashBoard::SetChartLabels()
{
    setChartLabels(ChartValues);
}

// In day mode the end date alone chooses the day; cmdOK_Click copies it into the hidden start
// date.
void FrmDashBoard::OptDaywise_Click()
{
    LblstartDate->hide();
    dtStartDate->hide();
}

void FrmDashBoard::OptPeriodically_Click()
{
    LblstartDate->show();
    dtStartDate->show();
}

void FrmDashBoard::cmdExit_Click()
{
    // Inside the main window the frame goes with the screen.
    if (QWidget *frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        close();
}

// Resets the sort state and chart values, checks the dates, computes, and paints only if the
// computation succeeded.
void FrmDashBoard::cmdOK_Click()
{
    // Together with SortDescending below, this starts the pending grid's sorting afresh, so that
    // the next click on its doctor heading sorts descending.
    HeaderClicks = 0;
    ChartValues = emptyChartValues();
    SortDescending = false;
    // Refused dates empty the grids and end the call before any data is read; the labels and the
    // drawn charts are not touched.
    if (!DashboardStore::datesValid(dtStartDate->date(), dtEndDate->date(), Clock::today())) {
        emptyGrids();
        showMessage(QStringLiteral(" Enter valid Date"), QMessageBox::Ok, MessageIcon::Information, {}, this);
        return;
    }
    const DashboardMode mode = OptDaywise->isChecked() ? DashboardMode::Day : DashboardMode::Period;
    // The drill-down for referrals reads both date fields later, so the day is written back into
    // the start date and not just passed to the store.
    if (mode == DashboardMode::Day)
        dtStartDate->setDate(dtEndDate->date());
    {
        // The block destroys the progress dialog before the computation below begins.
        frmProcess progress(this);
        showModal(&progress);
    }
    Result<DashboardFigures> figures = withData([&](QSqlDatabase db) {
        return DashboardStore(db).compute(dtStartDate->date(), dtEndDate->date(), mode);
    });
    // A failure leaves the figures of the last computation on the screen.
    if (!figures) {
        showMessage(figures.message(), QMessageBox::Ok, MessageIcon::Critical, {}, this);
        return;
    }
    showFigures(figures.value());
}

// Paints one finished set of figures. The grids are emptied first because a list without entries
// skips its block below and must leave no rows or total from the previous run.
void FrmDashBoard::showFigures(const DashboardFigures &f)
{
    emptyGrids();
    const QString patients = QString::number(f.patients);
    LblTotalPatient->setText(patients);
    for (int r = 0; r < 4; ++r) {
        FgridTestCount->item(r, 1)->setText(QString::number(f.routineTests[r]));
        FgridTestCount->item(r, 2)->setText(QString::number(f.specialTests[r]));
        // The total is added up here from the two counts; 12 routine and 3 special tests show 15.
        FgridTestCount->item(r, 3)->setText(QString::number(f.routineTests[r] + f.specialTests[r]));
    }
    LblTestCount->setText(QString::number(f.testCount()));

    LblTotalTestRate->setText(shown(f.amount));
    LblTotalAmtRec->setText(shown(f.collected));
    LblEmergencyCharge->setText(shown(f.emergencyCharges));
    LblTotalDiscount->setText(shown(f.discount));
    LblTotalBalanceAmt->setText(shown(f.balance));
    LblNotRefundAmt->setText(shown(f.excess));
    // The excess is shown only when the store gives a value. Its place stays reserved while
    // hidden, so the neighbouring amounts do not shift.
    LblExcessAmt->setVisible(f.excess.has_value());
    LblNotRefundAmt->setVisible(f.excess.has_value());
    LblRefundAmt->setText(shown(f.refund));
    LblPendingBalance->setText(shown(f.pendingBalance));
    // The category amounts come as pathology, X-rays, sonography and histopathology, the order of
    // the rows in the test-count grid. On the screen sonography stands above X-rays, so indexes 1
    // and 2 must not be swapped to match the layout.
    LblPathTestAmt->setText(shown(f.categoryAmounts[0]));
    LblXraysAmt->setText(shown(f.categoryAmounts[1]));
    LblSonoAmt->setText(shown(f.categoryAmounts[2]));
    lblHistoAmount->setText(shown(f.categoryAmounts[3]));

    if (!f.centres.isEmpty()) {
        // Repainting is held back while the cells are written and must be switched on again at the
        // end of the block, or the grid would stay frozen.
        FGridCollectionCenter->setUpdatesEnabled(false);
        // One row more than there are centres, for the total; after the loop r is the index of
        // that last row.
        FGridCollectionCenter->setRowCount(int(f.centres.size()) + 1);
        int r = 0;
        for (const CentreFigures &c : f.centres) {
            setNameCell(FGridCollectionCenter, r, 0, c.name);
            setCell(FGridCollectionCenter, r, 1, cellText(c.amount), true);
            setCell(FGridCollectionCenter, r, 2, cellText(c.paid), true);
            setCell(FGridCollectionCenter, r, 3, cellText(c.balance()), true);
            ++r;
        }
        // Creates the cells of the last row, so the item() calls that follow have something to
        // write to.
        markTotalRow(FGridCollectionCenter, r);
        FGridCollectionCenter->item(r, 0)->setText(QStringLiteral("Total"));
        FGridCollectionCenter->item(r, 1)->setText(BillListStore::totalText(f.centreAmountTotal));
        FGridCollectionCenter->item(r, 2)->setText(BillListStore::totalText(f.centrePaidTotal));
        FGridCollectionCenter->item(r, 3)->setText(BillListStore::totalText(f.centreBalanceTotal));
        // The cells made by markTotalRow have the default alignment, so the amounts are moved to
        // the right to line up with the rows above.
        for (int c = 1; c < 4; ++c)
            FGridCollectionCenter->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FGridCollectionCenter->setUpdatesEnabled(true);
    }

    LblTestCost->setText(shown(f.testCost));
    LblDCAmtRec->setText(BillListStore::totalText(f.referralAmount));

    if (!f.doctors.isEmpty()) {
        FGridDoctorTest->setUpdatesEnabled(false);
        FGridDoctorTest->setRowCount(int(f.doctors.size()) + 1);
        int r = 0;
        for (const DoctorFigures &d : f.doctors) {
            setCell(FGridDoctorTest, r, 0, QString::number(d.doctorId), true);
            setNameCell(FGridDoctorTest, r, 1, d.name);
            setCell(FGridDoctorTest, r, 2, QString::number(d.patients), true);
            setCell(FGridDoctorTest, r, 3, QString::number(d.tests), true);
            // The amount may be absent and then leaves a blank cell, while the balance has a value
            // for every doctor.
            setCell(FGridDoctorTest, r, 4, cellText(d.amount), true);
            setCell(FGridDoctorTest, r, 5, BillListStore::totalText(d.balance()), true);
            ++r;
        }
        markTotalRow(FGridDoctorTest, r);
        // An empty id reads as 0 in ShowBalanceDetails, which is how the total row is told from a
        // doctor's row.
        FGridDoctorTest->item(r, 0)->setText(QString());
        FGridDoctorTest->item(r, 1)->setText(QStringLiteral("Total"));
        FGridDoctorTest->item(r, 2)->setText(QString::number(f.doctorPatientsTotal));
        FGridDoctorTest->item(r, 3)->setText(QString::number(f.doctorTestsTotal));
        FGridDoctorTest->item(r, 4)->setText(BillListStore::totalText(f.doctorAmountTotal));
        FGridDoctorTest->item(r, 5)->setText(BillListStore::totalText(f.doctorBalanceTotal));
        for (int c = 2; c < 6; ++c)
            FGridDoctorTest->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FGridDoctorTest->setUpdatesEnabled(true);
    }

    if (!f.pending.isEmpty()) {
        FGridPend_Bal->setUpdatesEnabled(false);
        FGridPend_Bal->setRowCount(int(f.pending.size()) + 1);
        int r = 0;
        for (const PendingDoctor &d : f.pending) {
            setCell(FGridPend_Bal, r, 0, QString::number(d.doctorId), true);
            setNameCell(FGridPend_Bal, r, 1, d.name);
            setCell(FGridPend_Bal, r, 2, BillListStore::totalText(d.balance), true);
            ++r;
        }
        // The id cell of this row is created empty and stays so, which keeps the total from
        // opening any details.
        markTotalRow(FGridPend_Bal, r);
        FGridPend_Bal->item(r, 1)->setText(QStringLiteral("Total"));
        FGridPend_Bal->item(r, 2)->setText(BillListStore::totalText(f.pendingTotal));
        FGridPend_Bal->item(r, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FGridPend_Bal->setUpdatesEnabled(true);
    }

    // Kept in the member as well as drawn; the patients' chart is drawn straight from the figures
    // and takes its title from them too.
    ChartValues = f.chartValues;
    showChartTable(TestwiseGraph, ChartValues);
    showChartTable(PatientwiseGraph, f.patientsPerDay);
    FrmPatientGraph->setTitle(f.patientsCaption);
}

// Reads the pending balances again in the current sort direction and rebuilds only that grid; the
// other figures stay as last computed.
void FrmDashBoard::FillPendingBalances()
{
    Result<QList<PendingDoctor>> rows =
        withData([&](QSqlDatabase db) { return DashboardStore(db).pendingBalances(SortDescending); },
                 AfterData::LeaveOpen);
    if (!rows) {
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::Critical, {}, this);
        return;
    }
    // An empty answer leaves the rows already shown in place.
    if (rows.value().isEmpty())
        return;
    FGridPend_Bal->setUpdatesEnabled(false);
    // Going down to zero rows deletes the old cells. markTotalRow reuses a cell that exists, so
    // with fewer doctors than before an old id could otherwise remain in the total row and make it
    // open details.
    FGridPend_Bal->setRowCount(0);
    FGridPend_Bal->setRowCount(int(rows.value().size()) + 1);
    int r = 0;
    // Summed from the rows just read, because this path has no DashboardFigures to take a total
    // from.
    double total = 0;
    for (const PendingDoctor &d : rows.value()) {
        setCell(FGridPend_Bal, r, 0, QString::number(d.doctorId), true);
        setNameCell(FGridPend_Bal, r, 1, d.name);
        setCell(FGridPend_Bal, r, 2, BillListStore::totalText(d.balance), true);
        total += d.balance;
        ++r;
    }
    markTotalRow(FGridPend_Bal, r);
    FGridPend_Bal->item(r, 1)->setText(QStringLiteral("Total"));
    FGridPend_Bal->item(r, 2)->setText(BillListStore::totalText(total));
    FGridPend_Bal->item(r, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FGridPend_Bal->setUpdatesEnabled(true);
}

void FrmDashBoard::FGridPend_Bal_Click(int row, int col)
{
    ++HeaderClicks;
    // An odd count means descending: the first click after a computation sets the count to 1 and
    // sorts descending, the second sets it to 2 and sorts ascending.
    SortDescending = HeaderClicks % 2 == 1;
    // Only the heading of the doctor column, row 0 and column 2 counted from 1, makes the grid
    // load again.
    if (row == 0 && col == 2)
        FillPendingBalances();
}

void FrmDashBoard::FGridPend_Bal_DblClick(int row)
{
    // The source word decides two things in ShowBalanceDetails: the tint of the even rows and
    // whether the patients are limited to the screen's dates. "Pend" sets no date limit.
    ShowBalanceDetails(row, QStringLiteral("Pend"), FGridPend_Bal);
}

void FrmDashBoard::FGridDoctorTest_DblClick(int row)
{
    ShowBalanceDetails(row, QStringLiteral("Referral"), FGridDoctorTest);
}

void FrmDashBoard::LvClose_Click()
{
    FramePatientDetails->hide();
    // Set only when the panel was opened from the keyboard. The focus then returns to that grid,
    // and the pointer is cleared so that a later close does not move the focus there again.
    if (m_detailsFrom)
        m_detailsFrom->setFocus(Qt::OtherFocusReason);
    m_detailsFrom = nullptr;
}

// Opens the details through the same handlers as a double click, so both ways show the same rows.
// The row counts from 1.
void FrmDashBoard::openDetailsByKey(QTableWidget *grid, int row)
{
    if (grid == FGridPend_Bal)
        FGridPend_Bal_DblClick(row);
    else
        FGridDoctorTest_DblClick(row);
    // The total row or a doctor without matching patients leaves the panel hidden, and the focus
    // then stays on the grid.
    if (FramePatientDetails->isVisible()) {
        m_detailsFrom = grid;
        FGridPatientDetails->setFocus(Qt::OtherFocusReason);
    }
}

// Looks up the doctor's id in the clicked row, reads the patients with a balance, fills the
// panel's grid and sizes the panel to the number of rows. The row counts from 1, and 0 stands for
// the heading.
void FrmDashBoard::ShowBalanceDetails(int row, const QString &source, QTableWidget *grid)
{
    FGridPatientDetails->setRowCount(0);
    // The grid's height in twips before any patient is added; each row below adds 200.
    m_gridTwips = 900;
    if (row == 0)
        return;
    const QTableWidgetItem *idCell = grid->item(row - 1, 0);
    // A missing, empty or non-numeric id gives 0, which means there is no doctor to show and
    // closes the panel.
    const qint32 doctorId = idCell ? idCell->text().toInt() : 0;
    if (doctorId == 0) {
        FramePatientDetails->hide();
        return;
    }
    const bool referral = source == QLatin1String("Referral");
    // Referral details cover the dates on the screen; for the pending grid the window stays empty
    // and the store is asked without dates.
    std::optional<std::pair<QDate, QDate>> window;
    if (referral)
        window = std::pair{dtStartDate->date(), dtEndDate->date()};
    Result<QList<PendingPatient>> patients =
        withData([&](QSqlDatabase db) { return DashboardStore(db).pendingPatients(doctorId, window); },
                 AfterData::LeaveOpen);
    if (!patients) {
        showMessage(patients.message(), QMessageBox::Ok, MessageIcon::Critical, {}, this);
        return;
    }
    // Nothing to list also hides a panel that may still be open from another doctor.
    if (patients.value().isEmpty()) {
        FramePatientDetails->hide();
        return;
    }
    FGridPatientDetails->setUpdatesEnabled(false);
    FGridPatientDetails->setRowCount(int(patients.value().size()));
    const QBrush evenRows(referral ? ReferralRows : PendRows);
    int r = 0;
    for (const PendingPatient &p : patients.value()) {
        setCell(FGridPatientDetails, r, 0, QString::number(p.patientId), true);
        setNameCell(FGridPatientDetails, r, 1, p.name);
        setCell(FGridPatientDetails, r, 2, formatShortDate(p.date));
        setCell(FGridPatientDetails, r, 3, p.labNo, true);
        setCell(FGridPatientDetails, r, 4, BillListStore::totalText(p.balance), true);
        // The second row, the fourth ... (rows count from 1).
        if ((r + 1) % 2 == 0)
            for (int c = 0; c < FGridPatientDetails->columnCount(); ++c)
                FGridPatientDetails->item(r, c)->setBackground(evenRows);
        m_gridTwips += 200;
        ++r;
    }
    FGridPatientDetails->setUpdatesEnabled(true);
    // The extra 700 twips hold the margins and the Close button. With 12 patients the grid takes
    // 900 + 12 * 200 = 3300 and the panel 4000, which is still allowed. A thirteenth would make it
    // 4200, so the panel is set to 3700 and the grid to 3000, and the rows scroll.
    m_panelTwips = m_gridTwips + 700;
    if (m_panelTwips > 4000) {
        m_panelTwips = 3700;
        m_gridTwips = 3000;
    }
    // Measured from the panel's top: the grid starts at 100, so the button sits 200 twips below
    // its end.
    m_closeTopTwips = m_gridTwips + 300;
    // Uses the three heights set just above, so it must follow them; placing the panel before
    // show() avoids a visible jump.
    placeDetails();
    FramePatientDetails->show();
    // Puts the panel above its sibling widgets, which would otherwise be free to cover it.
    FramePatientDetails->raise();
}

void FrmDashBoard::placeDetails()
{
    // The group's corner is translated into this screen's coordinates, because the panel is a
    // direct child of the screen.
    const QPoint corner = FramePendingDetails->mapTo(this, QPoint(0, 0));
    const int width = pixels(7600);
    const int height = pixels(m_panelTwips);
    // Beside the pending grid, but never past the screen's edges.
    const int left = std::max(0, std::min(corner.x() + pixels(2000), this->width() - width));
    // The outer max wins when the panel is larger than the screen, so its top edge stays visible.
    // With a screen 700 high, a panel of 267 and a wanted top of 500, the panel moves up to 433.
    const int top = std::max(0, std::min(corner.y() + pixels(100), this->height() - height));
    FramePatientDetails->setGeometry(left, top, width, height);
    // Leaves 100 twips free at the left and the top, and takes 200 off the width so that about as
    // much is free on the right.
    FGridPatientDetails->setGeometry(pixels(100), pixels(100), width - pixels(200), pixels(m_gridTwips));
    // The button is aligned to the right by its size hint, the same size it is given on the next
    // line, so both lines have to use the same measure.
    LvClose->move(width - LvClose->sizeHint().width() - pixels(100), pixels(m_closeTopTwips));
    LvClose->resize(LvClose->sizeHint());
}

} // namespace orvane

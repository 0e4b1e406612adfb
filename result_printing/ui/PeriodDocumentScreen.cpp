// The period list's pickers, grid, buttons and run.
#include "PeriodDocumentScreen.h"

#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/ui/Seams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace orvane {

// Provides the parts of a screen that lists tests of a period and runs something on the ticked
// ones. The constructor makes no widgets: periodRow, makeGrid and buttonRow create them, and each
// has to run before a method that uses its widgets. openOnToday needs the date pickers,
// chkSelectAll_Click needs the grid, and setRunning needs the grid and the widgets of both rows.
// The m_running flag links setRunning to closeEvent, which keeps the screen open during a run.
PeriodDocumentScreen::PeriodDocumentScreen(QWidget *parent) : QWidget(parent) {}

QHBoxLayout *PeriodDocumentScreen::periodRow()
{
    // The layout is made without a parent, so the caller has to add it to the screen's own layout.
    // The widgets in it already belong to the screen.
    auto *range = new QHBoxLayout;
    // The pointer is taken by reference so that the helper fills the member itself.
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
    return range;
}

void PeriodDocumentScreen::makeGrid(int columns)
{
    grdTests = new QTableWidget(0, columns, this);
    grdTests->setObjectName(QStringLiteral("grdTests"));
    // The four named headings are written by index into a list of exactly `columns` texts, so
    // `columns` must be greater than each of those indexes. Headings not named here, such as that
    // of the tick column, stay blank.
    QStringList headings(columns, QString());
    headings[TestNameColumn] = QStringLiteral("Test Name");
    headings[LabNoColumn] = QStringLiteral("Lab No.");
    headings[PatientNameColumn] = QStringLiteral("Patient Name");
    headings[DateColumn] = QStringLiteral("Date");
    grdTests->setHorizontalHeaderLabels(headings);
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
    // The product is cut to whole pixels before the margin is added: 24.5 characters of 7 pixels
    // are 171.5, cut to 171, plus 8 makes 179.
    for (const auto &[column, chars] : widths)
        grdTests->setColumnWidth(column, int(chars * ch) + 8);
    // The character widths come from another font; a date must never be cut short.
    int dateWidth = 0;
    // The 28th exists in every month and has two digits. All twelve months are measured because
    // their texts can differ in width.
    for (int month = 1; month <= 12; ++month)
        dateWidth = std::max(
            dateWidth, grdTests->fontMetrics().horizontalAdvance(formatShortDate(QDate(2000, month, 28))));
    // The date column only ever grows here: at 7 pixels a character it starts at 61 + 8 = 69, and
    // a widest date of 70 pixels raises it to 86.
    grdTests->setColumnWidth(DateColumn, std::max(grdTests->columnWidth(DateColumn), dateWidth + 16));
}

QHBoxLayout *PeriodDocumentScreen::buttonRow(const QString &runCaption)
{
    auto *bottom = new QHBoxLayout;
    chkSelectAll = new QCheckBox(QStringLiteral("Select &All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    cmdPrint = new QPushButton(runCaption, this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(chkSelectAll);
    bottom->addStretch();
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdCancel);
    // The clicked signal comes from the user's action only, so changing the box from code with
    // setChecked leaves the row ticks alone. The run button gets no handler in this function.
    connect(chkSelectAll, &QCheckBox::clicked, this, &PeriodDocumentScreen::chkSelectAll_Click);
    // Cancel closes the screen through closeEvent and is therefore bound by the same refusal
    // during a run.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    return bottom;
}

void PeriodDocumentScreen::openOnToday()
{
    // The date is read once, so both pickers agree even when midnight passes between the two
    // calls.
    const QDate today = Clock::today();
    dtpstartdate->setDate(today);
    dtpenddate->setDate(today);
    // Connecting after both dates are set keeps the range check from running while the pickers are
    // filled. Calling this method twice would connect twice and repeat the message for one change.
    connect(dtpenddate, &QDateEdit::dateChanged, this, &PeriodDocumentScreen::endDateChanged);
}

void PeriodDocumentScreen::tellRangeRefused()
{
    showMessage(QStringLiteral("Start date cannot be greater than end date"), QMessageBox::Ok,
                MessageIcon::Information, QStringLiteral("Message"));
    dtpstartdate->setFocus();
}

void PeriodDocumentScreen::endDateChanged()
{
    // Equal dates pass as a period of one day. A refused end date is reported but left in the
    // picker, so a run still has to check the range itself.
    if (dtpstartdate->date() > dtpenddate->date())
        tellRangeRefused();
}

QTableWidgetItem *PeriodDocumentScreen::cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Leaving out the editable flag, which a new item has by default, makes the text read-only.
    // The item belongs to the caller until it is put into a table.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem *PeriodDocumentScreen::tickCell()
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // The flag alone draws no box; the item also needs a check state before the view shows one.
    item->setCheckState(Qt::Unchecked);
    return item;
}

void PeriodDocumentScreen::chkSelectAll_Click()
{
    // By the time clicked arrives the box already has its new state, so this is the state to copy
    // to the rows.
    const Qt::CheckState tick = chkSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int r = 0; r < grdTests->rowCount(); ++r)
        if (QTableWidgetItem *item = grdTests->item(r, TickColumn))
            item->setCheckState(tick);
}

void PeriodDocumentScreen::setRunning(bool running)
{
    // Each call with true needs one with false on every way out of the run, or the screen stays
    // disabled and refuses to close.
    m_running = running;
    // The casts give the list a single element type, without which the loop could not deduce it
    // from mixed widget pointers.
    for (QWidget *w : {static_cast<QWidget *>(Command1), static_cast<QWidget *>(cmdPrint),
                       static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(chkSelectAll),
                       static_cast<QWidget *>(grdTests)})
        w->setEnabled(!running);
}

void PeriodDocumentScreen::closeEvent(QCloseEvent *event)
{
    // A run in progress finishes first.
    if (m_running) {
        // An ignored close event keeps the window open, also when the close came from the window
        // frame and not from the disabled Cancel button.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace orvane

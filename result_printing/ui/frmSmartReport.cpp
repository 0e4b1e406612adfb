// The period print screen: GO lists the range, Print runs over the ticked rows.
#include "frmSmartReport.h"

#include "WordReportEngine.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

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

frmSmartReport::frmSmartReport(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSmartReport"));
    setWindowTitle(QStringLiteral("Print Report"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_word = std::make_unique<WordReportEngine>(this);

    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("Report Selection Test Wise"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblTitle->setFont(big);
    layout->addWidget(lblTitle);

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
    Command1->setToolTip(QStringLiteral("Click here to Select test done for the selected period."));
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
    grdTests->setToolTip(
        QStringLiteral("Display test name, lab no., patient name etc details for selected period."));
    grdTests->setHorizontalHeaderLabels({QString(), QString(), QString(), QStringLiteral("Test Name"),
                                         QStringLiteral("Lab No."), QStringLiteral("Patient Name"),
                                         QStringLiteral("Date"), QString(), QString()});
    grdTests->setColumnHidden(DocumentIdColumn, true);
    grdTests->setColumnHidden(FormatColumn, true);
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
    // The character widths come from another font; a date must never be cut short.
    int dateWidth = 0;
    for (int month = 1; month <= 12; ++month)
        dateWidth = std::max(
            dateWidth, grdTests->fontMetrics().horizontalAdvance(formatShortDate(QDate(2000, month, 28))));
    grdTests->setColumnWidth(DateColumn, std::max(grdTests->columnWidth(DateColumn), dateWidth + 16));
    grdTests->verticalHeader()->setDefaultSectionSize(grdTests->fontMetrics().height() + 6);
    layout->addWidget(grdTests, 1);

    auto *bottom = new QHBoxLayout;
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    chkSelectAll->setToolTip(QStringLiteral("Select/Unselect all test from the displayed list."));
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(QStringLiteral("Click here to Print the selected test report."));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    bottom->addWidget(chkSelectAll);
    bottom->addStretch();
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdCancel);
    layout->addLayout(bottom);
    resize(760, 520);

    setTabOrderByLayout(this);
    installHelp(this, 1033);

    const QDate today = Clock::today();
    dtpstartdate->setDate(today);
    dtpenddate->setDate(today);
    connect(dtpenddate, &QDateEdit::dateChanged, this, &frmSmartReport::endDateChanged);
    connect(Command1, &QPushButton::clicked, this, &frmSmartReport::Command1_Click);
    connect(chkSelectAll, &QCheckBox::clicked, this, &frmSmartReport::chkSelectAll_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSmartReport::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

frmSmartReport::~frmSmartReport() = default;

void frmSmartReport::endDateChanged()
{
    if (dtpstartdate->date() > dtpenddate->date()) {
        showMessage(RangeMessage, QMessageBox::Ok, MessageIcon::Information, QStringLiteral("Message"));
        dtpstartdate->setFocus();
    }
}

// A start after the end lists nothing sensible and prints nothing: both buttons refuse it.
bool frmSmartReport::rangeAccepted()
{
    if (dtpstartdate->date() <= dtpenddate->date())
        return true;
    showMessage(RangeMessage, QMessageBox::Ok, MessageIcon::Information, QStringLiteral("Message"));
    dtpstartdate->setFocus();
    return false;
}

void frmSmartReport::Command1_Click()
{
    if (m_running || !rangeAccepted())
        return;
    FillTestGrid(dtpstartdate->date(), dtpenddate->date());
}

void frmSmartReport::FillTestGrid(const QDate &startDate, const QDate &endDate)
{
    Result<QList<PeriodDocument>> documents =
        withData([&](QSqlDatabase db) { return PeriodDocumentStore(db).documents(startDate, endDate); });
    if (!documents) {
        showMessage(documents.message());
        return;
    }
    const QList<PeriodDocument> &list = documents.value();
    grdTests->setUpdatesEnabled(false);
    grdTests->setRowCount(0);
    grdTests->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const PeriodDocument &d = list[r];
        grdTests->setItem(r, DocumentIdColumn, cell(QString::number(d.documentId)));
        grdTests->setItem(r, FormatColumn, cell(d.formatColumn()));
        grdTests->setItem(r, TickColumn, tickCell());
        grdTests->setItem(r, TestNameColumn, cell(d.testName));
        grdTests->setItem(r, LabNoColumn, cell(d.labNo));
        grdTests->setItem(r, PatientNameColumn, cell(d.patientName));
        grdTests->setItem(r, DateColumn, cell(formatShortDate(d.date)));
        grdTests->setItem(r, PatientIdColumn, cell(QString::number(d.patientId)));
        grdTests->setItem(r, TypeColumn, cell(d.type));
    }
    grdTests->setUpdatesEnabled(true);
}

void frmSmartReport::chkSelectAll_Click()
{
    const Qt::CheckState state = chkSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int r = 0; r < grdTests->rowCount(); ++r)
        if (QTableWidgetItem *tick = grdTests->item(r, TickColumn))
            tick->setCheckState(state);
}

QList<PeriodRow> frmSmartReport::rows() const
{
    QList<PeriodRow> list;
    for (int r = 0; r < grdTests->rowCount(); ++r) {
        auto text = [&](int column) {
            const QTableWidgetItem *item = grdTests->item(r, column);
            return item ? item->text() : QString();
        };
        PeriodRow row;
        row.documentId = text(DocumentIdColumn).toInt();
        row.patientId = text(PatientIdColumn).toInt();
        const QTableWidgetItem *tick = grdTests->item(r, TickColumn);
        row.ticked = tick && tick->checkState() == Qt::Checked;
        row.description =
            QStringLiteral("Lab No. %1  %2  %3  %4")
                .arg(text(LabNoColumn), text(PatientNameColumn), text(TestNameColumn), text(DateColumn));
        list << row;
    }
    return list;
}

void frmSmartReport::setRunning(bool running)
{
    // The run lets the window paint; its buttons wait until it is over.
    m_running = running;
    for (QWidget *w : {static_cast<QWidget *>(Command1), static_cast<QWidget *>(cmdPrint),
                       static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(chkSelectAll),
                       static_cast<QWidget *>(grdTests)})
        w->setEnabled(!running);
}

void frmSmartReport::cmdPrint_Click()
{
    if (m_running || !rangeAccepted())
        return;
    const QList<PeriodRow> list = rows();
    setRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PeriodPrintRun run(dtpstartdate->date(), dtpenddate->date(), *m_word);
    if (!m_pdfFolder.isEmpty())
        run.writePdfs(m_pdfFolder);
    m_lastRun = run.run(list);
    QApplication::restoreOverrideCursor();
    setRunning(false);
    if (const QString missing = PeriodPrintRun::passedOverMessage(list, m_lastRun.passedOver);
        !missing.isEmpty())
        showMessage(missing, QMessageBox::Ok, MessageIcon::Information);
}

void frmSmartReport::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace orvane

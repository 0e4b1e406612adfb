// The period print screen: GO lists the range, Print runs over the ticked rows.
#include "frmSmartReport.h"

#include "WordReportEngine.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

// Lists the documents of a date range with a tick box each and prints the ticked ones.
// Command1_Click fills the grid from the store; cmdPrint_Click turns the grid back into PeriodRow
// values through rows() and gives them to a PeriodPrintRun. The print works from the grid's cells,
// so the hidden document id column is data and must stay filled. Both handlers do nothing while a
// run is on or when the start lies after the end, and successive runs share the one Word engine in
// m_word.
frmSmartReport::frmSmartReport(QWidget *parent) : PeriodDocumentScreen(parent)
{
    setObjectName(QStringLiteral("frmSmartReport"));
    setWindowTitle(QStringLiteral("Print Report"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_word = std::make_unique<WordReportEngine>(this);

    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("Report Selection Test Wise"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    setHeadingFont(lblTitle, 1.4);
    layout->addWidget(lblTitle);

    layout->addLayout(periodRow());
    Command1->setToolTip(QStringLiteral("Click here to Select test done for the selected period."));

    makeGrid(ColumnCount);
    grdTests->setToolTip(
        QStringLiteral("Display test name, lab no., patient name etc details for selected period."));
    grdTests->setColumnHidden(DocumentIdColumn, true);
    grdTests->setColumnHidden(FormatColumn, true);
    grdTests->verticalHeader()->setDefaultSectionSize(grdTests->fontMetrics().height() + 6);
    layout->addWidget(grdTests, 1);

    layout->addLayout(buttonRow(QStringLiteral("&Print")));
    chkSelectAll->setToolTip(QStringLiteral("Select/Unselect all test from the displayed list."));
    cmdPrint->setToolTip(QStringLiteral("Click here to Print the selected test report."));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    resize(760, 520);

    setTabOrderByLayout(this);
    installHelp(this, 1033);

    openOnToday();
    connect(Command1, &QPushButton::clicked, this, &frmSmartReport::Command1_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSmartReport::cmdPrint_Click);
}

// Defaulted here, where WordReportEngine.h is included, so that the engine's full type is known
// when m_word deletes it.
frmSmartReport::~frmSmartReport() = default;

// A start after the end lists nothing sensible and prints nothing: both buttons refuse it.
bool frmSmartReport::rangeAccepted()
{
    // Equal dates are accepted and give a range of one day.
    if (dtpstartdate->date() <= dtpenddate->date())
        return true;
    tellRangeRefused();
    return false;
}

void frmSmartReport::Command1_Click()
{
    if (running() || !rangeAccepted())
        return;
    FillTestGrid(dtpstartdate->date(), dtpenddate->date());
}

void frmSmartReport::FillTestGrid(const QDate &startDate, const QDate &endDate)
{
    Result<QList<PeriodDocument>> documents =
        withData([&](QSqlDatabase db) { return PeriodDocumentStore(db).documents(startDate, endDate); });
    // A failed read returns before the grid is touched, so the earlier rows and ticks remain.
    if (!documents) {
        showMessage(documents.message());
        return;
    }
    const QList<PeriodDocument> &list = documents.value();
    // Stops repaints during the fill. No path may return between here and setUpdatesEnabled(true),
    // or the grid would stay frozen.
    grdTests->setUpdatesEnabled(false);
    // Going through zero deletes the old items, ticks included; the second call makes the rows,
    // which must exist before setItem can fill them.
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

// Returns unticked rows too, in grid order, with the tick as a flag, so the caller has to look at
// ticked.
QList<PeriodRow> frmSmartReport::rows() const
{
    QList<PeriodRow> list;
    for (int r = 0; r < grdTests->rowCount(); ++r) {
        // A cell without an item reads as empty text, which toInt turns into 0.
        auto text = [&](int column) {
            const QTableWidgetItem *item = grdTests->item(r, column);
            return item ? item->text() : QString();
        };
        PeriodRow row;
        row.documentId = text(DocumentIdColumn).toInt();
        row.patientId = text(PatientIdColumn).toInt();
        const QTableWidgetItem *tick = grdTests->item(r, TickColumn);
        row.ticked = tick && tick->checkState() == Qt::Checked;
        // The four-argument arg fills the places in one pass, so a "%3" inside a patient name is
        // left as it is; chained calls would replace it.
        row.description =
            QStringLiteral("Lab No. %1  %2  %3  %4")
                .arg(text(LabNoColumn), text(PatientNameColumn), text(TestNameColumn), text(DateColumn));
        list << row;
    }
    return list;
}

void frmSmartReport::cmdPrint_Click()
{
    if (running() || !rangeAccepted())
        return;
    // One copy of the rows serves both the run and the message about those passed over, so the two
    // refer to the same list.
    const QList<PeriodRow> list = rows();
    setRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PeriodPrintRun run(dtpstartdate->date(), dtpenddate->date(), *m_word);
    if (!m_pdfFolder.isEmpty())
        run.writePdfs(m_pdfFolder);
    m_lastRun = run.run(list);
    // Qt stacks override cursors, so the one set above needs exactly one restore. Cursor and
    // running state are put back before the message box opens.
    QApplication::restoreOverrideCursor();
    setRunning(false);
    if (const QString missing = PeriodPrintRun::passedOverMessage(list, m_lastRun.passedOver);
        !missing.isEmpty())
        showMessage(missing, QMessageBox::Ok, MessageIcon::Information);
}

} // namespace orvane

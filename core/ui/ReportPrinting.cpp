// The steps shared by every report: file, company header, page, printer and output.
#include "ReportPrinting.h"

#include "Seams.h"
#include "core/Connections.h"
#include "core/PatientAge.h"
#include "core/ReportRows.h"
#include "frmViewer.h"
#include "platform/report/ui/ReportPreview.h"

#include <QApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace orvane {

namespace {

// Ages are stored as typed ("33;0;0"); every layout prints them as a laboratory writes them.
ReportTable withPrintedAges(const ReportTable &rows)
{
    // The columns are looked up once for the whole table. A name the query did not select is left
    // out, and a table with neither age column goes back unchanged, without the copy below.
    QList<int> ages;
    for (const char *name : {"PATIENT_Age", "DOCHDR_Age"})
        if (const int column = rows.columnIndex(QLatin1String(name)); column >= 0)
            ages << column;
    if (ages.isEmpty())
        return rows;
    // A register binds tens of thousands of rows: each row is made at its size, and each age,
    // of which there are few, is worded once.
    QHash<QString, QVariant> worded;
    QList<QVariantList> printed;
    printed.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantList row;
        row.reserve(rows.columnCount());
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QVariant &v = rows.value(r, c);
            // A null age stays null and is not worded as if it were an empty text.
            if (!ages.contains(c) || v.isNull()) {
                row << v;
                continue;
            }
            const QString typed = v.toString();
            // The typed text is the key: a thousand rows with "33;0;0" call printedAge once, and
            // the other 999 find the wording here.
            auto it = worded.constFind(typed);
            if (it == worded.constEnd())
                it = worded.insert(typed, QVariant(printedAge(typed)));
            row << *it;
        }
        printed << std::move(row);
    }
    return ReportTable(rows.columns(), printed);
}

} // namespace

// A constructor has no result to return, so a failed step leaves its text in m_error and skips the
// steps after it. When the file does not open, neither the company row nor paper and margins are
// tried, and ok() tells the later calls.
ReportPrinting::ReportPrinting(const QString &fileName, ReportKind kind, CompanyHeader company)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursor = true;
    if (!check(m_report.open(reportFilePath(fileName))))
        return;
    // Layouts hold no rows of their own; only what is bound here prints.
    m_report.discardSavedData();
    if (company == CompanyHeader::Bound) {
        QSqlQuery header;
        if (const Result<> o = readCompanyHeader(header); !o) {
            fail(o.message());
            return;
        }
        // The company row takes table 2, so the caller's own rows belong under another number.
        if (!check(m_report.setDataSource(header, 2)))
            return;
    }
    // These come after open() because they change the opened report. A value the kind does not set
    // leaves the report's own paper or margin in place.
    const ReportPageSettings page = reportPageSettings(kind);
    if (page.paperSize && !check(m_report.setPaperSize(*page.paperSize)))
        return;
    if (page.topMargin)
        m_report.setTopMargin(*page.topMargin);
    if (page.bottomMargin)
        m_report.setBottomMargin(*page.bottomMargin);
}

// Only connections that bindQuery opened by name are in m_connections. A caller who hands over a
// ready QSqlQuery keeps its connection open after the job.
ReportPrinting::~ReportPrinting()
{
    restoreCursor();
    if (m_connections.contains(QLatin1String(DataConnectionName)))
        CloseDataConnection();
    if (m_connections.contains(QLatin1String(ReportConnectionName)))
        CloseReportConnection();
}

bool ReportPrinting::bindQuery(int table, const QString &connectionName, const QString &sql,
                               const QVariantList &values, EmptyRows empty)
{
    if (!ok())
        return false;
    // Declared before the query, so it is destroyed after it: the connection stays in use until
    // the rows have been read and the query is gone.
    ConnectionUse use(connectionName);
    if (!use.ok())
        return fail(use.message());
    // Noted before the statement runs, so the destructor closes the connection even when the
    // statement fails.
    m_connections.insert(connectionName);
    QSqlQuery query(use.database());
    if (const Result<> ran = readBound(query, sql, values); !ran)
        return fail(ran.message());
    return bindQuery(table, query, empty);
}

bool ReportPrinting::bindQuery(int table, QSqlQuery &query, EmptyRows empty)
{
    if (!ok())
        return false;
    const Result<ReportTable> rows = reportRows(query);
    if (!rows)
        return fail(rows.message());
    return bindRows(table, rows.value(), empty);
}

bool ReportPrinting::bindRows(int table, const ReportTable &rows, EmptyRows empty)
{
    if (!ok())
        return false;
    // Refusal goes through fail(), so it abandons the job like any other failure. With Allowed, a
    // table of no rows is bound and the report can still be shown.
    if (empty == EmptyRows::Refused && rows.rowCount() == 0) {
        return fail(QStringLiteral("No Data In Report"));
    }
    // Both query forms end here, so this one call words the ages for them and for rows handed in
    // directly.
    return check(m_report.setDataSource(withPrintedAges(rows), table));
}

bool ReportPrinting::setFormula(const QString &name, const QString &value)
{
    return ok() && check(m_report.setFormula(name, value));
}

void ReportPrinting::setTitle(const QString &title)
{
    if (ok())
        m_report.setTitle(title);
}

// A false answer leaves m_error empty, so a print() that follows still runs.
bool ReportPrinting::usePrinter(const QString &deviceName)
{
    return ok() && m_printer.selectPrinter(deviceName);
}

bool ReportPrinting::preview(QWidget *parent)
{
    if (!ok())
        return false;
    // The viewer works on the job's own m_report by address. As a local it is gone before the
    // function returns, and so before the report.
    frmViewer viewer(parent);
    if (!check(viewer.CRViewer1->setReport(&m_report)))
        return false;
    viewer.objRep = &m_report;
    viewer.printer = m_printer;
    // Restored before the modal loop; otherwise the hourglass would lie over the report window
    // until it closed.
    restoreCursor();
    showModal(&viewer);
    return true;
}

bool ReportPrinting::previewWithoutWaiting(QWidget *parent)
{
    if (!ok())
        return false;
    // The viewer may outlive this job, so the report moves to the heap, where its address holds
    // after the job is destroyed.
    auto report = std::make_unique<Report>(std::move(m_report));
    m_report = Report();
    auto *viewer = new frmViewer(parent);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    if (const ReportError e = viewer->CRViewer1->setReport(report.get()); !e.ok()) {
        // The viewer goes first because it was given the report's address; the unique_ptr frees
        // the report on return.
        delete viewer;
        return fail(e.message());
    }
    // The window's widgets are gone before its destroyed signal, so the report outlives their use.
    Report *shown = report.release();
    QObject::connect(viewer, &QObject::destroyed, [shown] { delete shown; });
    viewer->objRep = shown;
    viewer->printer = m_printer;
    restoreCursor();
    viewer->show();
    return true;
}

bool ReportPrinting::print(int copies)
{
    if (!ok() || !check(m_printer.printOut(m_report, copies)))
        return false;
    restoreCursor();
    return true;
}

bool ReportPrinting::exportPdf(const QString &fileName)
{
    if (!ok() || !check(m_report.exportPdf(fileName)))
        return false;
    restoreCursor();
    return true;
}

bool ReportPrinting::fail(const QString &message)
{
    if (!m_error.isEmpty())
        return false;
    // Set before the message is shown, so ok() is already false while the message waits for an
    // answer.
    m_error = message;
    // The print is abandoned with the pointer back, then the cause is shown.
    restoreCursor();
    showMessage(message);
    return false;
}

// Qt stacks override cursors, so each one set must be taken off once. The output, fail() and the
// destructor may all call this; m_cursor lets only the first call take it off.
void ReportPrinting::restoreCursor()
{
    if (m_cursor) {
        QApplication::restoreOverrideCursor();
        m_cursor = false;
    }
}

} // namespace orvane

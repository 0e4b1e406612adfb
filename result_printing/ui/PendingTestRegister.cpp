// The register's rows, heading, paper and margins (in twips, as every register takes them).
#include "PendingTestRegister.h"

#include "core/Connections.h"
#include "core/ReportPrintingRules.h"
#include "core/ui/ReportPrinting.h"
#include "core/ui/Seams.h"
#include "result_printing/PendingTestRegisterRows.h"

#include <QFileInfo>

namespace orvane {

namespace {

// Prints the pending test register of a date range to a window or a PDF file. Both public
// functions go through produce(), which checks the layout file, binds the query for the range,
// sets the heading and only then produces the output. Each step that fails ends the run with
// false.
const QString LayoutFile = QStringLiteral("rptPendingTestRegister.rpt");

enum class Output { Window, Pdf };

// The parent matters only for the window and pdfFile only for the PDF; each public function passes
// an empty value for the one it does not need.
bool produce(const QDate &from, const QDate &to, Output output, QWidget *parent, const QString &pdfFile)
{
    const QString path = reportFilePath(LayoutFile);
    if (!QFileInfo(path).isFile()) {
        showMessage(QStringLiteral("The File ") + path + QStringLiteral(" Does not exists"));
        return false;
    }
    // The register takes no company rows; the job shows its own failures.
    ReportPrinting job(LayoutFile, ReportKind::Register, ReportPrinting::CompanyHeader::None);
    if (!job.bindQuery(1, QLatin1String(DataConnectionName), PendingTestRegisterRows::sql(),
                       PendingTestRegisterRows::values(from, to)))
        return false;
    // The heading is set on the report itself and not through the job, so its error has to be
    // shown here.
    if (const ReportError e = job.report().setParameter(1, PendingTestRegisterRows::heading(from, to));
        !e.ok()) {
        showMessage(e.message());
        return false;
    }
    return output == Output::Window ? job.preview(parent) : job.exportPdf(pdfFile);
}

} // namespace

bool ShowPendingTestRegister(const QDate &from, const QDate &to, QWidget *parent)
{
    return produce(from, to, Output::Window, parent, {});
}

bool WritePendingTestRegister(const QDate &from, const QDate &to, const QString &pdfFile)
{
    return produce(from, to, Output::Pdf, nullptr, pdfFile);
}

} // namespace orvane

// Printing by device name and on a dialog's printer, with the painting the PDF export uses.
#include "platform/report/print/ReportPrinter.h"

#include "platform/print/SystemPrinters.h"
#include "platform/report/Report.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace orvane {

// Resolves a printer by its device name and paints a report's pages onto it. The name kept in
// m_printer steers both printOut, which prints without a dialog, and makePrinter, which prepares a
// printer for one; while it is empty, the system's default is used. printOut hands its printer to
// the static printOn, which keeps no state and also takes a printer set up elsewhere. A name that
// is not installed leaves the earlier selection in place.
bool ReportPrinter::selectPrinter(const QString &deviceName)
{
    const QString installed = SystemPrinters::installedNamed(deviceName);
    if (installed.isEmpty())
        return false;
    m_printer = installed;
    return true;
}

ReportError ReportPrinter::printOut(Report &report, int copies) const
{
    const QPrinterInfo info =
        m_printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(m_printer);
    if (info.isNull())
        return ReportError(ReportError::Kind::OutputFailed,
                           m_printer.isEmpty()
                               ? SystemPrinters::noDefaultPrinterMessage()
                               : QStringLiteral("The printer %1 is not installed").arg(m_printer));
    QPrinter printer(info, QPrinter::HighResolution);
    // A count of zero or less still prints one copy.
    printer.setCopyCount(std::max(1, copies));
    return printOn(report, printer);
}

std::unique_ptr<QPrinter> ReportPrinter::makePrinter(Report &report) const
{
    // Left to itself the dialog would start on printing to a file when no default is set.
    const QPrinterInfo info = QPrinterInfo::printerInfo(SystemPrinters::dialogStartPrinter(m_printer));
    auto printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (const QPageLayout layout = report.pageLayout(); layout.isValid())
        printer->setPageLayout(layout);
    return printer;
}

ReportError ReportPrinter::printOn(Report &report, QPrinter &printer, bool keepPageLayout)
{
    // Rendering comes before painter.begin(), so a report that fails to render never opens a print
    // job.
    if (ReportError e = report.render(); !e.ok())
        return e;
    printer.setFullPage(true);
    if (!keepPageLayout)
        printer.setPageLayout(report.pageLayout());
    if (printer.docName().isEmpty())
        printer.setDocName(report.title().isEmpty() ? QFileInfo(report.fileName()).completeBaseName()
                                                    : report.title());
    // Used in the error texts only; output to a file has no printer name, so the file's name takes
    // its place.
    const QString name = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
    QPainter painter;
    if (!painter.begin(&printer))
        return ReportError(ReportError::Kind::OutputFailed,
                           QStringLiteral("The report cannot be printed on %1").arg(name));
    // Device dots per point: a printer at 600 dpi gives 600 / 72 = 8.33.
    const qreal k = printer.resolution() / 72.0;
    const int pages = report.pageCount();
    for (int i = 0; i < pages; ++i) {
        // begin() has already opened the first page, so three pages need two calls of newPage().
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return ReportError(ReportError::Kind::OutputFailed,
                               QStringLiteral("Printing on %1 failed").arg(name));
        }
        report.paintPage(painter, i, k);
    }
    if (!painter.end())
        return ReportError(ReportError::Kind::OutputFailed,
                           QStringLiteral("Printing on %1 failed").arg(name));
    // Output to a PDF file is not remembered as a printer used.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        SystemPrinters::rememberUsed(printer.printerName());
    return {};
}

} // namespace orvane

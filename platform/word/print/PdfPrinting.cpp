// Jobs go through CUPS's lp, so the PDF reaches the printer as it is (text and lines, not pictures).
#include "platform/word/print/PdfPrinting.h"

#include "platform/print/SystemPrinters.h"
#include "platform/word/BoundedProcess.h"

#include <QFileInfo>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>

namespace orvane::word {

// Resolves a printer name to an installed queue and sends a PDF there through lp. print checks the
// file, the printer and the command in that order before it starts anything, so a bad request
// leaves no job behind. A missing printer or lp is reported as refused, a missing file or an
// unsuccessful run as failed.
Result<QString> PdfPrinting::printerNamed(const QString &name)
{
    if (name.isEmpty()) {
        const QString fallback = QPrinterInfo::defaultPrinterName();
        if (fallback.isEmpty())
            return Result<QString>::refused(SystemPrinters::noDefaultPrinterMessage());
        return Result<QString>(fallback);
    }
    if (const QString installed = SystemPrinters::installedNamed(name); !installed.isEmpty())
        return Result<QString>(installed);
    return Result<QString>::refused(QStringLiteral("The printer %1 is not installed").arg(name));
}

Result<> PdfPrinting::print(const QString &pdf, const QString &printer, const QString &title, int copies)
{
    if (!QFileInfo::exists(pdf))
        return Result<>::failed(QStringLiteral("The file %1 does not exist").arg(pdf));
    const Result<QString> queue = printerNamed(printer);
    if (!queue)
        return queue.outcome();
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return Result<>::refused(QStringLiteral("The print system's command lp is not installed"));
    // A copies value below 1 becomes 1, so 0 or -3 still prints once. The "--" ends lp's options,
    // and what follows is read as a file name.
    const QStringList arguments{
        QStringLiteral("-d"), queue.value(), QStringLiteral("-n"), QString::number(std::max(1, copies)),
        QStringLiteral("-t"), title,         QStringLiteral("--"), QFileInfo(pdf).absoluteFilePath()};
    const Result<ProcessOutcome> run = BoundedProcess::run(lp, arguments, 60000);
    if (!run)
        return Result<>::failed(
            QStringLiteral("Printing on %1 failed: %2").arg(queue.value(), run.message()));
    // lp did run here but turned the job down, unlike the case above, where the run itself gave no
    // outcome.
    if (run.value().exitCode != 0)
        return Result<>::failed(QStringLiteral("Printing on %1 failed: %2")
                                    .arg(queue.value(), BoundedProcess::tail(run.value())));
    // Reached only after lp has accepted the job, so a failed attempt is not remembered.
    SystemPrinters::rememberUsed(queue.value());
    return {};
}

} // namespace orvane::word

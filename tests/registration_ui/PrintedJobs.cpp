// Reading back printed jobs with poppler and zbar.
#include "PrintedJobs.h"

#include <QDir>
#include <QPrinterInfo>

namespace orvane::test {

// Checks that both test queues are installed, lists a folder's PDFs as bare file names without
// their path, and joins the barcode lists of a PDF's pages into one list in page order.
bool printQueuesInstalled()
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    return installed.contains(QStringLiteral("Bill")) && installed.contains(QStringLiteral("BARCODE"));
}

QStringList pdfFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QStringList scannedBarcodes(const QString &pdf)
{
    QStringList codes;
    for (const QStringList &page : pdfBarcodes(pdf))
        codes << page;
    return codes;
}

} // namespace orvane::test

// The jobs the CUPS test queues leave as PDFs in ~/PDF, read back.
#pragma once

#include "support/PdfText.h"

#include <QString>
#include <QStringList>

namespace orvane::test {

// Both queues, "Bill" and "BARCODE", are there (scripts/start-test-services).
bool printQueuesInstalled();
// The PDF files of a folder by name.
QStringList pdfFiles(const QString &folder);
// Every barcode zbarimg reads on the pages rendered at 300 dpi, in page order.
QStringList scannedBarcodes(const QString &pdf);

} // namespace orvane::test

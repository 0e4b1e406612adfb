// The jobs the CUPS test queues leave as PDFs in ~/PDF, read back.
#pragma once

#include <QString>
#include <QStringList>

namespace orvane::test {

// Both queues, "Bill" and "BARCODE", are there (scripts/start-test-services).
bool printQueuesInstalled();
// The PDF files of a folder by name.
QStringList pdfFiles(const QString &folder);
// The title pdfinfo reads (cups-pdf keeps the job's title; the text itself is not readable).
QString pdfTitle(const QString &pdf);
// Every barcode zbarimg reads on the pages rendered at 300 dpi, in page order.
QStringList scannedBarcodes(const QString &pdf);

} // namespace orvane::test

// A PDF read back through poppler's tools (pdftotext, pdfinfo, pdftoppm) and zbarimg, the way the
// printing tests check it.
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace orvane::test {

// How pdftotext orders the words: as the page lays them out (-layout), or in the order the text
// was written, which keeps a paragraph or a table cell's words together across the columns.
enum class PdfOrder { Layout, Reading };

// pdftotext's text of every page; empty when the file cannot be read.
QString pdfText(const QString &pdf, PdfOrder order = PdfOrder::Layout);
// The text with its blanks and line ends run together into single blanks, for contains().
QString pdfPlainText(const QString &pdf, PdfOrder order = PdfOrder::Layout);
// The text with runs of blanks squeezed to one inside each line, the lines kept.
QString pdfLines(const QString &pdf);
// What pdfinfo says: the number of pages (-1 when unreadable), the first page's size in points
// (empty when unreadable) and the document's title (a print queue keeps the job's title there).
int pdfPageCount(const QString &pdf);
QSizeF pdfPageSize(const QString &pdf);
QString pdfTitle(const QString &pdf);
// True once the file's writer has finished it: its end-of-file marker is in its last bytes. A print
// queue's PDF grows while its filter runs, and a busy filter may pause for longer than any guess.
bool pdfComplete(const QString &pdf);
// The words of the PDF's pages with their boxes in points from the page's top left (pdftotext -bbox).
struct PdfWord
{
    int page = 0; // from 1
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &pdf);
// The barcodes zbarimg reads on each page rendered at 300 dpi: one list a page, in page order.
QList<QStringList> pdfBarcodes(const QString &pdf);

} // namespace orvane::test

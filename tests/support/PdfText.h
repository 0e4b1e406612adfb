// A PDF read back through poppler's tools (pdftotext, pdfinfo), the way the printing tests check it.
#pragma once

#include <QSizeF>
#include <QString>

namespace orvane::test {

// pdftotext's text of every page with the layout kept; empty when the file cannot be read.
QString pdfText(const QString &pdf);
// The text with its blanks and line ends run together into single blanks, for contains().
QString pdfPlainText(const QString &pdf);
// The text with runs of blanks squeezed to one inside each line, the lines kept.
QString pdfLines(const QString &pdf);
// What pdfinfo says: the number of pages (-1 when unreadable), the first page's size in points
// (empty when unreadable) and the document's title (a print queue keeps the job's title there).
int pdfPageCount(const QString &pdf);
QSizeF pdfPageSize(const QString &pdf);
QString pdfTitle(const QString &pdf);

} // namespace orvane::test

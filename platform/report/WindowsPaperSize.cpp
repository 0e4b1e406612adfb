// The table of Windows paper codes, with each paper's width and height as the code defines it.
#include "platform/report/WindowsPaperSize.h"

#include <QSizeF>
#include <QString>

#include <array>

namespace orvane {

namespace {

// Turns a Windows paper code into a QPageSize by direct lookup: pageSize checks the range, takes
// the row at code - 1 and builds the size from it. The position of a row is its code, so rows must
// not be reordered or removed, and a new one goes at the end together with a change to the array
// size and lastCode.
struct Paper
{
    const char *name;
    // Width and height are in the row's own unit and are passed on unswapped, so a paper can be
    // wider than tall: Ledger is 17 by 11 inches.
    double width;
    double height;
    QPageSize::Unit unit;
};

// Each row keeps the unit its size is defined in, which avoids rounding by conversion.
constexpr auto in = QPageSize::Inch;
constexpr auto mm = QPageSize::Millimeter;

// Index = code - 1.
constexpr std::array<Paper, 41> papers{{
    {"Letter", 8.5, 11, in},
    {"Letter Small", 8.5, 11, in},
    {"Tabloid", 11, 17, in},
    {"Ledger", 17, 11, in},
    {"Legal", 8.5, 14, in},
    {"Statement", 5.5, 8.5, in},
    {"Executive", 7.25, 10.5, in},
    {"A3", 297, 420, mm},
    {"A4", 210, 297, mm},
    {"A4 Small", 210, 297, mm},
    {"A5", 148, 210, mm},
    {"B4 (JIS)", 250, 354, mm},
    {"B5 (JIS)", 182, 257, mm},
    {"Folio", 8.5, 13, in},
    {"Quarto", 215, 275, mm},
    {"10x14", 10, 14, in},
    {"11x17", 11, 17, in},
    {"Note", 8.5, 11, in},
    {"Envelope #9", 3.875, 8.875, in},
    {"Envelope #10", 4.125, 9.5, in},
    {"Envelope #11", 4.5, 10.375, in},
    {"Envelope #12", 4.75, 11, in},
    {"Envelope #14", 5, 11.5, in},
    {"C size sheet", 17, 22, in},
    {"D size sheet", 22, 34, in},
    {"E size sheet", 34, 44, in},
    {"Envelope DL", 110, 220, mm},
    {"Envelope C5", 162, 229, mm},
    {"Envelope C3", 324, 458, mm},
    {"Envelope C4", 229, 324, mm},
    {"Envelope C6", 114, 162, mm},
    {"Envelope C65", 114, 229, mm},
    {"Envelope B4", 250, 353, mm},
    {"Envelope B5", 176, 250, mm},
    {"Envelope B6", 176, 125, mm},
    {"Envelope Italy", 110, 230, mm},
    {"Envelope Monarch", 3.875, 7.5, in},
    {"6 3/4 Envelope", 3.625, 6.5, in},
    {"US Std Fanfold", 14.875, 11, in},
    {"German Std Fanfold", 8.5, 12, in},
    {"German Legal Fanfold", 8.5, 13, in},
}};

} // namespace

std::optional<QPageSize> WindowsPaperSize::pageSize(int code)
{
    // Keeps the index below inside the array; 0 and negative codes end here too.
    if (code < firstCode || code > lastCode)
        return std::nullopt;
    // Code 9 reads papers[8], A4 with 210 by 297 mm.
    const Paper &p = papers[std::size_t(code - 1)];
    // Exact sizes: a fuzzy match would round some papers to a neighbouring standard size.
    return QPageSize(QSizeF(p.width, p.height), p.unit, QString::fromLatin1(p.name), QPageSize::ExactMatch);
}

} // namespace orvane

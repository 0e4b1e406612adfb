// The paper-size list of the company editor.
#include "PaperSizes.h"

namespace company {

// Holds the fixed table of paper names and codes and finds a code's place in it. The record window
// adds the entries to its combo box in this order, so an index here is also a combo row. An index
// and a code are different numbers: A4 has code 9 but stands at index 7, so one must be turned
// into the other and never used in its place.
const QList<PaperSize> &paperSizes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers share one list.
    static const QList<PaperSize> sizes = {
        {QStringLiteral("Default"), 0},
        {QStringLiteral("Letter"), 1},
        {QStringLiteral("Small Letter"), 2},
        {QStringLiteral("Legal"), 5},
        {QStringLiteral("10x14"), 16},
        {QStringLiteral("11x17"), 17},
        {QStringLiteral("A3"), 8},
        {QStringLiteral("A4"), 9},
        {QStringLiteral("A4 Small"), 10},
        {QStringLiteral("A5"), 11},
        {QStringLiteral("B4"), 12},
        {QStringLiteral("B5"), 13},
        {QStringLiteral("C Sheet"), 24},
        {QStringLiteral("D Sheet"), 25},
        {QStringLiteral("Envelope 9"), 19},
        {QStringLiteral("Envelope 10"), 20},
        {QStringLiteral("Envelope 11"), 21},
        {QStringLiteral("Envelope 12"), 22},
        {QStringLiteral("Envelope 14"), 23},
        {QStringLiteral("Envelope B4"), 33},
        {QStringLiteral("Envelope B5"), 34},
        {QStringLiteral("Envelope B6"), 35},
        {QStringLiteral("Envelope C3"), 29},
        {QStringLiteral("Envelope C4"), 30},
        {QStringLiteral("Envelope C5"), 28},
        {QStringLiteral("Envelope C6"), 31},
        {QStringLiteral("Envelope C65"), 32},
        {QStringLiteral("Envelope DL"), 27},
        {QStringLiteral("Envelope Italy"), 36},
        {QStringLiteral("Envelope Monarch"), 37},
        {QStringLiteral("Envelope Personal"), 38},
        {QStringLiteral("E Sheet"), 26},
        {QStringLiteral("Executive"), 7},
        {QStringLiteral("Fanfold Legal German"), 41},
        {QStringLiteral("Fanfold Standard German"), 40},
        {QStringLiteral("Fanfold US"), 39},
        {QStringLiteral("Folio"), 14},
        {QStringLiteral("Ledger"), 4},
        {QStringLiteral("Note"), 18},
        {QStringLiteral("Quarto"), 15},
        {QStringLiteral("Statement"), 6},
        {QStringLiteral("Tabloid"), 3},
    };
    return sizes;
}

int indexOfPaperCode(int code)
{
    const auto &sizes = paperSizes();
    // Codes are not in ascending order, so the search goes entry by entry: code 0 stops at index
    // 0, code 9 at index 7.
    for (int i = 0; i < sizes.size(); ++i)
        if (sizes.at(i).code == code)
            return i;
    // FetchCompany tests for this value to leave the combo alone.
    return -1;
}

} // namespace company

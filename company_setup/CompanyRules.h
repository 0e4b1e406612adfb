// Small checks and conversions of the company editor's boxes.
#pragma once

#include "platform/base/Result.h"

#include <QString>

#include <optional>

namespace company {

// A lab-number series is one of the letters D, M, Y, A, in either case.
bool isValidSeries(const QString &typed);
inline const QString SeriesMessage = QStringLiteral("Lab No Series must be D, M, Y or A");

// The number a text begins with (blanks before it skipped), 0 when it begins with none:
// "1.5 in" gives 1.5, "" and "abc" give 0.
double leadingNumber(const QString &text);

// The inches of a margin box: a number (a decimal point, an exponent allowed) with blanks around
// it and at most an inch mark after it ("0.5", "1.5 in", "2\""); an empty box is 0. Nothing for
// any other text, a millimetre figure among them, or a number out of range.
std::optional<double> marginInches(const QString &typed);
// A stored margin as its box shows it: the shortest text that reads back as the same number.
QString marginText(double inches);
// The most inches top and bottom margins may take together on the paper (a Windows code, 0 for
// the printer's default, measured as A4): what leaves every shipped layout its tallest page.
double marginRoomInches(int paperCode);
// Why a top and a bottom margin do not fit the paper, empty when they do: each 0 or more,
// together at most the paper's room.
QString marginRefusal(double top, double bottom, int paperCode);

} // namespace company

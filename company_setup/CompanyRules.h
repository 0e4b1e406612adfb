// Small checks and conversions of the company editor's boxes.
#pragma once

#include "platform/base/Result.h"

#include <QString>

namespace company {

// A lab-number series is one of the letters D, M, Y, A, in either case.
bool isValidSeries(const QString &typed);
inline const QString SeriesMessage = QStringLiteral("Lab No Series must be D, M, Y or A");

// The number a text begins with (blanks before it skipped), 0 when it begins with none:
// "1.5 in" gives 1.5, "" and "abc" give 0.
double leadingNumber(const QString &text);

} // namespace company

// How a number is read from a text that may carry more after it.
#pragma once

#include <QString>

namespace orvane {

// The number a text begins with (blanks skipped, an optional sign, digits with at most one "."),
// as Val reads it; 0 when it begins with none: "12.50 Rs" gives 12.5, "abc" and "" give 0.
double LeadingNumber(const QString &text);

} // namespace orvane

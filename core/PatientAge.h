// The age of a patient as reports print it.
#pragma once

#include <QString>

namespace orvane {

// The age is typed as years;months;days ("33;0;0", "2;3", "0;0;10") or as a plain number of years.
// Printed as a laboratory writes it: "33 Yrs", "2 Yrs 3 Mths", "10 Days" (one: "1 Yr", "1 Mth",
// "1 Day"), the parts that are 0 left out. A text of any other form ("6 weeks") prints as typed;
// an empty age, or one whose parts are all 0, prints as "".
QString printedAge(const QString &stored);

} // namespace orvane

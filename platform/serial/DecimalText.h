// Numbers that analyzers send as text, kept exact: no binary fractions between the record and the field.
#pragma once

#include <QString>

namespace orvane::serial {

// Whether the text is a plain decimal number: an optional sign, digits, at most one point.
bool isDecimalText(const QString &text);

// The number of a plain decimal text times 10^shift, written shortest: no leading zeros before the
// units, no trailing zeros after the point, "." as the point ("4.50" gives 4.5, "7.6" with shift 3
// gives 7600, ".45" gives 0.45). An empty text when `text` is not a plain decimal number.
QString decimalText(const QString &text, int shift = 0);

// The number a text begins with, as an analyzer's flagged value ("7.6H", "0640*") holds it: blanks,
// tabs, CR and LF are skipped wherever they stand, then an optional sign, digits and at most one
// point, up to the first character that cannot continue the number. Empty when no digit comes
// before that character.
QString leadingDecimal(const QString &text);

} // namespace orvane::serial

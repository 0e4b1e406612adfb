// Number boxes of the catalogue screens: how a typed text is read and a stored number shown.
#pragma once

#include <QString>

namespace orvane {

class CatalogueNumbers
{
public:
    // The number a text begins with (blanks skipped, an optional sign, digits with at most
    // one "."); 0 when it begins with none: "12.50 Rs" gives 12.5, "abc" and "" give 0.
    static double numericValue(const QString &text);
    // What a price, cost or commission box may hold: nothing, or a text that begins with a number
    // ("150", "12.50 Rs"). "abc500" would be read as 0, so it is refused rather than saved so.
    static bool isNumberEntry(const QString &text);
    // A whole number from a text, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static qint32 wholeNumber(const QString &text);
    // The shortest ordinary form of a number (0, 12.5, 150).
    static QString generalText(double value);
};

} // namespace orvane

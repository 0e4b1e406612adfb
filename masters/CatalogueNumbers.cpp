// Reading and showing the numbers of the catalogue's boxes.
#include "CatalogueNumbers.h"

#include <cmath>

namespace orvane {

double CatalogueNumbers::numericValue(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    bool point = false;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return 0;
    return text.mid(start, i - start).toDouble();
}

qint32 CatalogueNumbers::wholeNumber(const QString &text)
{
    const double v = std::nearbyint(numericValue(text));
    if (v > 2147483647.0 || v < -2147483648.0)
        return 0;
    return qint32(v);
}

QString CatalogueNumbers::generalText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace orvane

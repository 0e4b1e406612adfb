// Reading and showing the numbers of the catalogue's boxes.
#include "CatalogueNumbers.h"

#include "core/NumberText.h"

#include <QRegularExpression>

#include <cmath>

namespace orvane {

// Number boxes are read and shown here through one parser, LeadingNumber, so wholeNumber rounds
// exactly the value that numericValue gives.
double CatalogueNumbers::numericValue(const QString &text)
{
    return LeadingNumber(text);
}

bool CatalogueNumbers::isNumberEntry(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d|\.\d))"));
    return text.trimmed().isEmpty() || number.match(text).hasMatch();
}

qint32 CatalogueNumbers::wholeNumber(const QString &text)
{
    const double v = std::nearbyint(numericValue(text));
    // Checked before the cast, since converting a double outside the qint32 range is undefined;
    // 3000000000 gives 0.
    if (v > 2147483647.0 || v < -2147483648.0)
        return 0;
    return qint32(v);
}

QString CatalogueNumbers::generalText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace orvane

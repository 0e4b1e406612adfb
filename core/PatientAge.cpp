// One reading of the stored age for every report and Word letterhead.
#include "PatientAge.h"

#include <QRegularExpression>
#include <QStringList>

namespace orvane {

namespace {

QString part(const QString &number, const char *one, const char *many)
{
    // "05" prints as 5, "1.5" as it stands.
    QString n = number;
    // Leading zeros go only from whole numbers: "0.5" keeps its zero, and "0" its last digit.
    if (!n.contains(u'.')) {
        while (n.size() > 1 && n.front() == u'0')
            n.remove(0, 1);
    }
    const bool single = n == QLatin1String("1");
    return n + u' ' + QLatin1String(single ? one : many);
}

} // namespace

QString printedAge(const QString &stored)
{
    const QString text = stored.trimmed();
    // Only the years take a decimal point, and they may be missing: ";;10" captures "", "" and
    // "10". An empty text matches too, with nothing captured.
    static const QRegularExpression typed(
        QStringLiteral(R"(^(\d+(?:\.\d+)?|)\s*(?:;\s*(\d*)\s*(?:;\s*(\d*)\s*)?)?;?$)"));
    const QRegularExpressionMatch m = typed.match(text);
    if (!m.hasMatch())
        return text;
    static const char *const names[3][2] = {{"Yr", "Yrs"}, {"Mth", "Mths"}, {"Day", "Days"}};
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        const QString number = m.captured(i + 1);
        bool ok = false;
        // A part not typed captures as empty and is skipped like a 0: "2;3" has no days and gives
        // "2 Yrs 3 Mths".
        if (number.isEmpty() || !(number.toDouble(&ok) > 0) || !ok)
            continue;
        parts << part(number, names[i][0], names[i][1]);
    }
    return parts.join(u' ');
}

} // namespace orvane

// The number a text begins with, and the strict reading of typed dates.
#include "PartyValues.h"

#include <QLocale>
#include <QRegularExpression>

namespace orvane {

double leadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double value = m.captured(1).toDouble(&ok);
    return ok ? value : 0;
}

std::optional<QDate> parseTypedDate(const QString &text)
{
    const QString typed = text.trimmed();
    // Each picture is tried as a whole; QDate refuses days that the month does not have.
    static const QStringList pictures{QStringLiteral("d-MMM-yyyy"), QStringLiteral("d/M/yyyy"),
                                      QStringLiteral("yyyy-M-d")};
    const QLocale english = QLocale::c();
    for (const QString &picture : pictures) {
        QString candidate = typed;
        if (picture.contains(QLatin1String("MMM")) && candidate.size() >= 3) {
            // Month names in any letter case: "jan", "JAN" and "Jan" alike.
            static const QRegularExpression month(QStringLiteral("-([A-Za-z]{3})-"));
            const QRegularExpressionMatch m = month.match(candidate);
            if (m.hasMatch()) {
                QString name = m.captured(1).toLower();
                name[0] = name[0].toUpper();
                candidate.replace(m.capturedStart(1), 3, name);
            }
        }
        const QDate date = english.toDate(candidate, picture);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

QString typedDateHint()
{
    return QStringLiteral("Type the date as 05-Jan-2024, 05/01/2024 or 2024-01-05.");
}

} // namespace orvane

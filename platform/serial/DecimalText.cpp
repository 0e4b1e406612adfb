// Numbers that analyzers send as text, kept exact.
#include "DecimalText.h"

namespace orvane::serial {

// Works on decimal numbers as characters and never converts them to a binary type. decimalText()
// accepts only what isDecimalText() passes, moves the point by editing the string and then trims
// zeros. leadingDecimal() cuts a number off the front of a longer text, and a result that is not
// empty passes isDecimalText().
bool isDecimalText(const QString &text)
{
    int digits = 0;
    int points = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // isDigit() is also true for the digits of other scripts; the second test keeps to 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)
            continue;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

QString decimalText(const QString &text, int shift)
{
    if (!isDecimalText(text))
        return {};
    QString body = text;
    QString sign;
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        if (body[0] == QLatin1Char('-'))
            sign = QStringLiteral("-");
        body.remove(0, 1);
    }
    int point = body.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = body.size();
    else
        body.remove(point, 1);
    // "7.6" is "76" with the point at 1 here. Shift 3 moves it to 4, and padding gives "7600";
    // shift -3 moves it to -2, and two zeros in front give "0076", in the end 0.0076.
    point += shift;
    while (point > body.size())
        body += QLatin1Char('0');
    while (point < 0) {
        body.prepend(QLatin1Char('0'));
        ++point;
    }
    QString whole = body.left(point);
    QString fraction = body.mid(point);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString number = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    // Zero carries no sign: "-0.00" gives "0".
    return number == QLatin1String("0") ? number : sign + number;
}

QString leadingDecimal(const QString &text)
{
    QString number;
    bool digits = false;
    bool point = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            continue;
        if (c.isDigit() && c.unicode() < 128)
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else if (!((c == QLatin1Char('-') || c == QLatin1Char('+')) && number.isEmpty()))
            break;
        number += c;
    }
    return digits ? number : QString();
}

} // namespace orvane::serial

// The day of a date stored as ISO text, read quickly: lists read tens of thousands of them.
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

namespace orvane {

namespace detail {
inline char16_t unitOf(QChar c)
{
    return c.unicode();
}
inline char16_t unitOf(char c)
{
    return char16_t(uchar(c));
}
// Eight digits, as every stored date has them, read digit by digit: the number parser would be the
// larger part of a list's time. An invalid date when they are not all there.
template <typename View> QDate eightDigitDay(View v, bool *complete)
{
    int digits[8];
    int n = 0;
    for (const qsizetype at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = unitOf(v.at(at));
        if (c < u'0' || c > u'9')
            break;
        digits[n++] = c - u'0';
    }
    *complete = n == 8;
    if (n != 8)
        return QDate();
    return QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                 digits[6] * 10 + digits[7]);
}
} // namespace detail

// The day of a stored "yyyy-MM-dd..." text without the general date parser. Anything else goes
// through the parser (and may give an invalid date).
inline QDate storedDay(const QString &text)
{
    const QStringView v(text);
    if (v.size() < 10 || v.at(4) != u'-' || v.at(7) != u'-')
        return QDate::fromString(text.left(10), Qt::ISODate);
    bool complete = false;
    if (const QDate d = detail::eightDigitDay(v, &complete); complete)
        return d;
    bool okYear = false, okMonth = false, okDay = false;
    const QDate d(v.left(4).toInt(&okYear), v.mid(5, 2).toInt(&okMonth), v.mid(8, 2).toInt(&okDay));
    return okYear && okMonth && okDay ? d : QDate();
}

// The same of the stored text's UTF-8 bytes, as SQLite keeps them.
inline QDate storedDay(QByteArrayView utf8)
{
    if (utf8.size() >= 10 && utf8.at(4) == '-' && utf8.at(7) == '-') {
        bool complete = false;
        if (const QDate d = detail::eightDigitDay(utf8, &complete); complete)
            return d;
    }
    return storedDay(QString::fromUtf8(utf8));
}

} // namespace orvane

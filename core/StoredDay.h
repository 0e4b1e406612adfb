// The day of a date stored as ISO text, read quickly: lists read tens of thousands of them.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace orvane {

// The day of a stored "yyyy-MM-dd..." text without the general date parser. Anything else goes
// through the parser (and may give an invalid date).
inline QDate storedDay(const QString &text)
{
    const QStringView v(text);
    if (v.size() < 10 || v.at(4) != u'-' || v.at(7) != u'-')
        return QDate::fromString(text.left(10), Qt::ISODate);
    bool okYear = false, okMonth = false, okDay = false;
    const QDate d(v.left(4).toInt(&okYear), v.mid(5, 2).toInt(&okMonth), v.mid(8, 2).toInt(&okDay));
    return okYear && okMonth && okDay ? d : QDate();
}

} // namespace orvane

// The program's own date picture: dates shown as "dd-MMM-yyyy" with English month names.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace orvane {

inline constexpr const char *ShortDateFormat = "dd-MMM-yyyy";

// "05-Jan-2024", whatever the machine's locale says.
inline QString formatShortDate(const QDate &date)
{
    return QLocale::c().toString(date, QLatin1String(ShortDateFormat));
}

// Dates as stored in the databases.
inline QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}
inline QString isoDateTime(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace orvane

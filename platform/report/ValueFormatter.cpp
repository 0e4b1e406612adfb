// Number and date pictures applied to values read from the database or set by the program.
#include "platform/report/ValueFormatter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace orvane {

namespace {

const QString defaultDatePicture = QStringLiteral("dd-MMM-yyyy");

// Dates are stored as ISO text; a date picture on such a column must still apply.
QDateTime parseDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    if (text.size() < 10)
        return {};
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid() && text.size() == 10)
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

} // namespace

bool ValueFormatter::isNumberPicture(const QString &picture)
{
    if (picture.isEmpty())
        return false;
    for (QChar c : picture)
        if (c != u'0' && c != u'#' && c != u',' && c != u'.')
            return false;
    return picture.contains(u'0') || picture.contains(u'#');
}

double ValueFormatter::round(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The nudge keeps 2.675 (stored as 2.67499...) rounding up like the decimal it was typed as.
    const double scaled = value * scale;
    const double nudge = std::abs(scaled) * 1e-12;
    return std::round(scaled + (scaled < 0 ? -nudge : nudge)) / scale;
}

QString ValueFormatter::formatNumber(double value, const QString &picture)
{
    const int point = int(picture.indexOf(u'.'));
    const int decimals = point < 0 ? 0 : int(picture.size()) - point - 1;
    const bool grouped = picture.contains(u',');
    const double rounded = round(value, decimals);
    QString text = QString::number(std::abs(rounded), 'f', decimals);
    if (grouped) {
        int intEnd = int(text.indexOf(u'.'));
        if (intEnd < 0)
            intEnd = int(text.size());
        for (int i = intEnd - 3; i > 0; i -= 3)
            text.insert(i, u',');
    }
    if (rounded < 0)
        text.prepend(u'-');
    return text;
}

QString ValueFormatter::format(const QVariant &value, const QString &picture)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (isNumberPicture(picture)) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? formatNumber(d, picture) : value.toString();
    }
    const int type = value.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime || !picture.isEmpty()) {
        const QDateTime dt = parseDateTime(value);
        if (dt.isValid())
            return QLocale::c().toString(dt, picture.isEmpty() ? defaultDatePicture : picture);
        return value.toString();
    }
    // Fifteen digits: a sum of amounts never shows float noise such as 0.30000000000000004.
    if (type == QMetaType::Double || type == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace orvane

// Turns a field's value into the text a report prints, by a number or date picture.
#pragma once

#include <QString>
#include <QVariant>

namespace orvane {

class ValueFormatter
{
public:
    // Number pictures use 0, # , and . ("0.00", "#,##0.00"); any other picture is a Qt date/time
    // format ("dd-MMM-yyyy"). Without a picture dates print as "dd-MMM-yyyy".
    static QString format(const QVariant &value, const QString &picture);
    static QString formatNumber(double value, const QString &picture);
    static bool isNumberPicture(const QString &picture);

    // Halves away from zero, as money is rounded everywhere in the system.
    static double round(double value, int decimals);
};

} // namespace orvane

// Register periods as bound values and as printed text.
#include "RegisterPeriod.h"

#include "core/DateFormat.h"

namespace orvane {

QString RegisterPeriod::lowerBound() const
{
    return isoDate(from);
}

QString RegisterPeriod::upperBound() const
{
    return isoDate(to.addDays(1));
}

QString RegisterPeriod::text() const
{
    return QStringLiteral("  From :- ") + formatShortDate(from) + QStringLiteral(" To :- ") +
           formatShortDate(to);
}

QString RegisterPeriod::heading(const QString &title) const
{
    return title + QLatin1Char('\n') + text();
}

} // namespace orvane

// The settable clock.
#include "Clock.h"

namespace orvane {

namespace {
// Holds the one moment shared by the whole clock: while it is valid now() and today() use it,
// otherwise the system time.
QDateTime &frozen()
{
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime Clock::now()
{
    return frozen().isValid() ? frozen() : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::set(const QDateTime &moment)
{
    frozen() = moment;
}

QDateTime Clock::frozenAt()
{
    return frozen();
}

} // namespace orvane

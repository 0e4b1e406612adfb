/*
 * Remembers the clock's frozen moment on construction and sets it back on destruction; set() moves
 * the clock in between.
 */
#include "ClockGuard.h"

#include "core/Clock.h"

namespace orvane::test {

ClockGuard::ClockGuard(const QDateTime &moment) : m_previous(Clock::frozenAt())
{
    if (moment.isValid())
        Clock::set(moment);
}

ClockGuard::~ClockGuard()
{
    Clock::set(m_previous);
}

void ClockGuard::set(const QDateTime &moment)
{
    Clock::set(moment);
}

} // namespace orvane::test

// Freezes the clock for a scope and puts it back as it was, however the scope is left.
#pragma once

#include <QDateTime>

namespace orvane::test {

class ClockGuard
{
public:
    // An invalid moment leaves the clock as it is until set() (the guard still restores it).
    explicit ClockGuard(const QDateTime &moment = {});
    ~ClockGuard();
    ClockGuard(const ClockGuard &) = delete;
    ClockGuard &operator=(const ClockGuard &) = delete;
    void set(const QDateTime &moment);

private:
    QDateTime m_previous;
};

} // namespace orvane::test

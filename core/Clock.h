// The one clock of the program: Now and today come from here so tests can set them.
#pragma once

#include <QDate>
#include <QDateTime>

namespace orvane {

class Clock
{
public:
    static QDateTime now();
    static QDate today();
    // Freezes the clock at a moment (tests); an invalid value returns it to the system time.
    static void set(const QDateTime &moment);
    // The moment the clock is frozen at; invalid when it follows the system time.
    static QDateTime frozenAt();
};

} // namespace orvane

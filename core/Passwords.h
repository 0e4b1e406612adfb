// Password hashing: only a salted Argon2id hash is ever stored.
#pragma once

#include <QString>

#include <cstddef>

namespace orvane {

// What a new hash costs: libsodium's operations and memory limits. The program hashes at the
// interactive cost, a login well under a second on a small machine. The tests lower it: every test
// installation hashes its administrator's password, and what they check is what is stored and
// compared. A stored hash names its own cost, so one of either cost is verified alike.
struct PasswordHashCost
{
    unsigned long long operations = 0;
    std::size_t memoryBytes = 0;
};
PasswordHashCost interactivePasswordHashCost();
PasswordHashCost lowestPasswordHashCost();
PasswordHashCost passwordHashCost();
void setPasswordHashCost(const PasswordHashCost &cost);

// Passwords are compared without the blanks around them, the same when set and when checked.
QString normalisedPassword(const QString &typed);
// An Argon2id hash string of the normalised password; empty when hashing failed.
QString hashPassword(const QString &typed);
// True when the typed password matches a stored hash.
bool verifyPassword(const QString &typed, const QString &storedHash);

} // namespace orvane

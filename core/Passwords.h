// Password hashing: only a salted Argon2id hash is ever stored.
#pragma once

#include <QString>

namespace orvane {

// Passwords are compared without the blanks around them, the same when set and when checked.
QString normalisedPassword(const QString &typed);
// An Argon2id hash string of the normalised password; empty when hashing failed.
QString hashPassword(const QString &typed);
// True when the typed password matches a stored hash.
bool verifyPassword(const QString &typed, const QString &storedHash);

} // namespace orvane

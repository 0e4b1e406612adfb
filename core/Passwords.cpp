// libsodium's crypto_pwhash_str over the normalised password.
#include "Passwords.h"

#include <sodium.h>

namespace orvane {

namespace {
bool sodiumReady()
{
    // sodium_init gives 0 on the first call and 1 when the library is already set up, so only a
    // negative value is a failure. The static keeps the answer, a failure too, for the rest of the
    // run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
PasswordHashCost &currentCost()
{
    // Begins at the interactive cost on first use; setPasswordHashCost writes through the returned
    // reference, which affects only hashes made afterwards.
    static PasswordHashCost cost = interactivePasswordHashCost();
    return cost;
}
} // namespace

PasswordHashCost interactivePasswordHashCost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost lowestPasswordHashCost()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordHashCost passwordHashCost()
{
    return currentCost();
}

void setPasswordHashCost(const PasswordHashCost &cost)
{
    currentCost() = cost;
}

QString normalisedPassword(const QString &typed)
{
    return typed.trimmed();
}

QString hashPassword(const QString &typed)
{
    if (!sodiumReady())
        return {};
    const QByteArray utf8 = normalisedPassword(typed).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const PasswordHashCost cost = currentCost();
    // Fails, for example, when the memory cannot be had; verifyPassword refuses the empty text
    // returned then. The length counts UTF-8 bytes, not characters.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          cost.operations, cost.memoryBytes) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &typed, const QString &storedHash)
{
    if (!sodiumReady() || storedHash.isEmpty())
        return false;
    const QByteArray utf8 = normalisedPassword(typed).toUtf8();
    const QByteArray hash = storedHash.toLatin1();
    // Salt and cost are read out of the hash text, so currentCost() plays no part.
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace orvane

// libsodium's crypto_pwhash_str over the normalised password.
#include "Passwords.h"

#include <sodium.h>

namespace orvane {

namespace {
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
// Interactive limits: a login stays well under a second on a small machine.
constexpr unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
} // namespace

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
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), OpsLimit,
                          MemLimit) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &typed, const QString &storedHash)
{
    if (!sodiumReady() || storedHash.isEmpty())
        return false;
    const QByteArray utf8 = normalisedPassword(typed).toUtf8();
    const QByteArray hash = storedHash.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace orvane

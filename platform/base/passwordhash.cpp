/*
 * Hashes and checks operator passwords with libsodium's Argon2id string format, initializing the
 * library once.
 */
#include "passwordhash.h"

#include <sodium.h>

namespace plat {
namespace {
bool ready()
{
    // Evaluated once; every later call returns the same result.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

QString hashPassword(const QString& password)
{
    if (!ready())
        return {};
    const QByteArray text = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive time cost, with a quarter of the interactive memory limit.
    if (crypto_pwhash_str(out, text.constData(), text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE / 4)
        != 0)
        return {};
    // The hash string is ASCII and ends at its NUL byte.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password)
{
    // A value without the Argon2id prefix is never passed to libsodium and fails verification.
    if (!ready() || !isPasswordHash(storedHash))
        return false;
    const QByteArray hash = storedHash.toLatin1();
    const QByteArray text = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(), text.size()) == 0;
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

} // namespace plat

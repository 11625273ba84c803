/*
 * Turns typed passwords into salted libsodium hashes and checks entries against them. Hashing the
 * same password twice gives different texts, so a stored hash can only be checked through
 * VerifyPassword, not by comparing strings.
 */
#include "common/Password.h"

#include <sodium.h>

#include <stdexcept>

namespace {
void ensureSodium()
{
    // Runs once per process; sodium_init returns 1 when already initialised, so only a negative
    // result is failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString HashPassword(const QString &password)
{
    if (password.isEmpty())
        return {};
    ensureSodium();
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), quint64(plain.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &stored, const QString &password)
{
    // No password set: only an empty entry matches.
    if (stored.isEmpty())
        return password.isEmpty();
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), quint64(plain.size())) == 0;
}

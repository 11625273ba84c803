#pragma once
#include <QString>

// Passwords of operators, cashiers and member cards are stored as salted slow
// hashes (Argon2id, libsodium's crypto_pwhash_str format), never as typed.
// An empty stored value means "no password": only an empty entry matches it.

// The hash to store for `password`; empty for an empty password.
QString HashPassword(const QString &password);
// True when `password` is the one `stored` was made from.
bool VerifyPassword(const QString &stored, const QString &password);

#pragma once
#include <QString>

namespace plat {

// Operator passwords are kept only as Argon2id hashes of the exact typed text.
QString hashPassword(const QString& password);
// True when the stored hash belongs to this text.
bool verifyPassword(const QString& storedHash, const QString& password);
// A stored value that is a hash of ours (as opposed to a plain password of an older database).
bool isPasswordHash(const QString& stored);

} // namespace plat

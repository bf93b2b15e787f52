#pragma once
#include <QString>

class QLineEdit;

namespace admin {

// The login's password rule: decimal digits with an optional sign, nothing else.
bool isIntegerText(const QString& text);

// Whether a typed password belongs to the stored value of userk.pd: an Argon2id hash of the exact
// typed text, or (in a database from before hashing) the plain password itself.
bool passwordMatches(const QString& stored, const QString& typed);

// Shows "*" for every character typed.
void makePasswordBox(QLineEdit* box);

} // namespace admin

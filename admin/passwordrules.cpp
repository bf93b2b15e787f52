#include "passwordrules.h"

#include "passwordhash.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace admin {

bool isIntegerText(const QString& text)
{
    // Anchored on the whole text: "$" alone would let a pasted line end through.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    return integer.match(text).hasMatch();
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    if (plat::isPasswordHash(stored))
        return plat::verifyPassword(stored, typed);
    return stored == typed;
}

void makePasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

} // namespace admin

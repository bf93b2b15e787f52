#pragma once
#include <QChar>
#include <QString>

namespace plat {

// The pinyin code of a name, stored beside it so that a clerk finds the row by typing the
// initials: each Chinese character gives the lowercase initial of one fixed reading, full-width
// letters, digits and brackets their ASCII form, numbered symbols their first digit, Greek
// letters the initial of their Latin name, ASCII letters, digits and the signs a search box
// takes pass unchanged, and everything else gives nothing.
QString PinyinInitials(const QString& text);

// The one character a single code point gives, or 0 when it gives nothing.
char pinyinCodeOf(char32_t codePoint);

// The initial of a Chinese character ('a'..'z'), or 0 when the character is not one that the
// table knows (every Chinese character of GBK is).
char hanInitial(char32_t codePoint);

} // namespace plat

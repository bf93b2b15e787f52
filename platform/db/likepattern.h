#pragma once
#include <QString>

// Search patterns from typed text. "\" is the escape character of every LIKE the datasets run,
// so "%", "_" and "\" typed by the clerk match themselves, never any text.
namespace plat {

QString escapeLike(const QString& typed);
// Rows whose column contains the typed text.
inline QString likeContains(const QString& typed) { return QLatin1Char('%') + escapeLike(typed) + QLatin1Char('%'); }
// Rows whose column begins with the typed text.
inline QString likePrefix(const QString& typed) { return escapeLike(typed) + QLatin1Char('%'); }
// Rows whose column ends with the typed text.
inline QString likeSuffix(const QString& typed) { return QLatin1Char('%') + escapeLike(typed); }

} // namespace plat

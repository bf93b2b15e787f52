/*
 * Appends the text as one quoted array element, with a backslash before each quote or backslash:
 * a"b becomes "a\"b".
 */
#include "pgarray.h"

namespace plat {

void appendPgArrayText(QString& literal, QStringView text)
{
    literal += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            literal += QLatin1Char('\\');
        literal += c;
    }
    literal += QLatin1Char('"');
}

} // namespace plat

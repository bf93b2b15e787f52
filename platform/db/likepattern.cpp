/*
 * Backslash-escapes each backslash, percent and underscore in typed text, so "5%_" becomes "5\%\_"
 * and matches only itself.
 */
#include "likepattern.h"

namespace plat {

QString escapeLike(const QString& typed)
{
    QString out;
    out.reserve(typed.size());
    for (const QChar c : typed) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace plat

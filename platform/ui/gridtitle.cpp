/*
 * Turns a column caption into the title a grid shows, and measures such titles. fittedTitle breaks
 * the caption only when its width plus the marker room exceeds the content width and it has more
 * than three characters. twoLineTitle picks the break, and widestLine gives the pixels of the
 * longest line.
 */
#include "gridtitle.h"

#include <QFontMetrics>
#include <QStringList>

namespace plat {

namespace {

QString twoLineTitle(const QString& caption, const QFontMetrics& metrics)
{
    auto widerHalf = [&](int at) {
        return qMax(metrics.horizontalAdvance(caption.left(at)), metrics.horizontalAdvance(caption.mid(at)));
    };
    int best = caption.size() / 2;
    for (int at = 1; at < caption.size(); ++at)
        if (widerHalf(at) < widerHalf(best))
            best = at;
    const int bracket = caption.indexOf(QLatin1Char('('));
    // A break just before the first bracket wins when its wider line exceeds the best break by at
    // most the width of one ideograph (U+4E00). The bracketed part then stays whole on the second
    // line.
    if (bracket > 0 && widerHalf(bracket) <= widerHalf(best) + metrics.horizontalAdvance(QChar(0x4E00)))
        best = bracket;
    return caption.left(best) + QLatin1Char('\n') + caption.mid(best);
}

} // namespace

QString fittedTitle(const QString& caption, int contentWidth, int room, const QFontMetrics& metrics)
{
    const bool wide = metrics.horizontalAdvance(caption) + room > contentWidth && caption.size() > 3;
    return wide ? twoLineTitle(caption, metrics) : caption;
}

int widestLine(const QString& title, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& line : title.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace plat

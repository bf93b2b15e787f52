/*
 * Counts a number on along its last width digits, keeping prefix and zero padding: CW0098 by 1 at
 * width 2 gives CW0099; CW0099 by 1 reaches 100 and throws.
 */
#include "numberrun.h"

#include "dberror.h"

QString NumberAfter(const QString& number, int steps, int width)
{
    if (steps == 0)
        return number;
    const QString base = number.left(number.size() - width);
    bool ok = false;
    const qint64 running = number.right(width).toLongLong(&ok) + steps;
    qint64 limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    if (!ok || running >= limit)
        throw plat::UserError(QStringLiteral("当日单据编号已用完，无法保存！"));
    return base + QStringLiteral("%1").arg(running, width, 10, QLatin1Char('0'));
}

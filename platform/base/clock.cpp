/*
 * Serves the current time cut to whole seconds, or a moment fixed by fixClock until releaseClock
 * stores an invalid one again. today() takes its date from now(), so it follows a fixed clock too.
 */
#include "clock.h"

namespace plat {
namespace {
QDateTime& fixedMoment()
{
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime now()
{
    if (fixedMoment().isValid())
        return fixedMoment();
    const QDateTime t = QDateTime::currentDateTime();
    // Whole seconds: stored date-times carry no fractions.
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

QDate today()
{
    return now().date();
}

void fixClock(const QDateTime& moment)
{
    fixedMoment() = moment;
}

void releaseClock()
{
    fixedMoment() = QDateTime();
}

} // namespace plat

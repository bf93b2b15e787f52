#pragma once
#include <QDate>
#include <QDateTime>

namespace plat {

// The one clock of the program: document numbers, default dates and log rows read it, and
// tests fix it.
QDateTime now();
QDate today();
void fixClock(const QDateTime& moment);
void releaseClock();

} // namespace plat

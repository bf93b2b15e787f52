#pragma once
#include <QString>

// The support log: qcfleet.log in the program's folder, beside qcfleet.ini. Each failure the
// clerk was told about adds one line: date and time, the action, and the driver's own text.
namespace plat {

QString errorLogPath();
// Appends the line; a log that cannot be written is passed over (the clerk was told already).
void logFailure(const QString& action, const QString& driverText);

} // namespace plat

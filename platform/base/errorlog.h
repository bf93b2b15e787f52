#pragma once
#include <QString>

#include <functional>

// The support log: qcfleet.log in the program's folder, beside qcfleet.ini, readable by its
// owner only. Each failure the clerk was told about adds one UTF-8 line: date and time, the
// operator, the workstation, the action, and the driver's own text. When the log passes its
// size limit it becomes qcfleet.log.1 (replacing the older one) and a new log begins.
namespace plat {

QString errorLogPath();
constexpr qint64 kErrorLogLimitBytes = 1024 * 1024;
// Who is logged in, asked at each line (empty before the login).
void setLogOperatorSource(std::function<QString()> source);
// Appends the line; a log that cannot be written is passed over (the clerk was told already).
void logFailure(const QString& action, const QString& driverText);

} // namespace plat

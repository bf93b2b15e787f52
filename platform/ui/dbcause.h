#pragma once
#include "dberror.h"

#include <QString>

class QWidget;

// What a failed statement or connection means for the clerk, in the system's words: the
// database's code and text are read for the cause, and kept for the details and the log.
namespace plat {

// The cause in one Chinese sentence ("数据库被另一个工作站锁定……").
QString failureCause(const QString& code, const QString& driverText);
inline QString failureCause(const DbError& e) { return failureCause(e.code(), e.text()); }
// True when the database refused the values of the statement (a duplicate key, an empty required
// value, a number out of range), which the row written is to blame for; false when the database
// itself failed (a full disk, a lost connection, a lock).
bool refusedTheValues(const DbError& e);

// Tells the clerk that the action failed and why, with the driver's text in the details area,
// and writes the failure to the support log. The action names what the clerk was doing.
void reportFailure(QWidget* parent, const QString& action, const QString& message, const DbError& e);
void reportFailure(QWidget* parent, const DbError& e);
// What the login shows when the server database cannot be used (unreachable, of another
// version): "SQL数据库连接不对！", the cause in the clerk's words, the reason in the details. A
// reconnect that finds another version shows the same, over the active window.
void reportServerRefusal(QWidget* parent, const QString& action, const QString& error);
void reportReconnectRefusal(const QString& error);

} // namespace plat

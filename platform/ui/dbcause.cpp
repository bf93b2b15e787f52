/*
 * Turns a failed statement's or connection's code and driver text into one sentence for the clerk,
 * and reports the failure with the raw code and text kept for the log and the details area.
 * failureCause looks the cause up in a fixed table. reportFailure is the common sink: it logs the
 * failure, then shows the message. The other report functions only choose its parent, action name
 * and message. The server-refusal forms put a fixed heading before the cause, and the one-argument
 * form names the action from the window and the focused button.
 */
#include "dbcause.h"

#include "errorlog.h"
#include "messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

namespace plat {

namespace {

// One table entry: in every entry of the table either the code or the text part is set, never
// both, and cause is the UTF-8 sentence returned on a match.
struct Cause {
    const char* code;  // exact code, or nullptr
    const char* text;  // a part of the driver's text (lower case), or nullptr
    const char* cause;
};

// Who may hold a busy database: on the server another workstation saving; the local database
// only a second copy of the program or a backup running on this computer.
constexpr const char* lockedCause =
    "数据库正被其他工作站或本机上的另一个程序（再次打开的本系统、正在进行的备份）占用，等待后仍未释放。请稍后再试。";
// Shared by the connection-loss SQLSTATEs (08000, 08003, 08006) and by the many driver texts that
// mean the link dropped, so all of them read alike.
constexpr const char* lostCause = "与数据库服务器的连接已断开，服务器可能已重新启动或关闭，或者网络不通。请稍后再试。";

// Codes first (SQLite result codes, PostgreSQL SQLSTATEs), then the texts of failures that come
// without a code (a connection that could not be opened).

const Cause causes[] = {
    {"5", nullptr, lockedCause},
    {"6", nullptr, lockedCause},
    {"517", nullptr, lockedCause},
    {"8", nullptr, "数据库文件或其所在文件夹是只读的，无法写入。请检查文件和文件夹的权限。"},
    {"1032", nullptr, "数据库文件或其所在文件夹是只读的，无法写入。请检查文件和文件夹的权限。"},
    {"11", nullptr, "数据库文件已损坏。请从备份恢复数据库文件。"},
    {"26", nullptr, "数据库文件已损坏，或者不是本系统的数据库文件。"},
    {"13", nullptr, "磁盘已满，无法写入数据库。"},
    {"10", nullptr, "读写数据库文件出错：磁盘已满、文件大小超出限制或磁盘故障。请检查磁盘后再试。"},
    {"778", nullptr, "读写数据库文件出错：磁盘已满、文件大小超出限制或磁盘故障。请检查磁盘后再试。"},
    {"14", nullptr, "无法打开数据库文件：文件不存在，或者没有访问该文件夹的权限。"},
    {"2067", nullptr, "另一个工作站刚刚保存了相同的记录。请刷新后再试。"},
    {"1555", nullptr, "另一个工作站刚刚保存了相同的记录。请刷新后再试。"},
    {"23505", nullptr, "另一个工作站刚刚保存了相同的记录。请刷新后再试。"},
    {"1299", nullptr, "有必须填写的数据为空，无法保存。"},
    {"23502", nullptr, "有必须填写的数据为空，无法保存。"},
    {"28P01", nullptr, "数据库服务器的用户名或密码不对。"},
    {"28000", nullptr, "数据库服务器不允许这个用户登录。"},
    {"3D000", nullptr, "数据库服务器上没有这个数据库。"},
    {"42P01", nullptr, "数据库中缺少数据表，数据库不完整。请用安装程序重建数据库。"},
    {"40P01", nullptr, "与另一个工作站的保存互相冲突，本次操作已撤销。请再试一次。"},
    {"40001", nullptr, "与另一个工作站的保存互相冲突，本次操作已撤销。请再试一次。"},
    {"55P03", nullptr, "数据正被另一个工作站锁定。请稍后再试。"},
    {"22003", nullptr, "数值超出范围，无法保存。"},
    {"53100", nullptr, "数据库服务器的磁盘已满。"},
    {"57P01", nullptr, "数据库服务器已重新启动或关闭，连接已断开。"},
    {"08000", nullptr, lostCause},
    {"08003", nullptr, lostCause},
    {"08006", nullptr, lostCause},
    {"57P03", nullptr, "数据库服务器正在启动或关闭，暂时不能连接。请稍后再试。"},
    {nullptr, "database is locked", lockedCause},
    {nullptr, "readonly database", "数据库文件或其所在文件夹是只读的，无法写入。请检查文件和文件夹的权限。"},
    {nullptr, "not a database", "数据库文件已损坏，或者不是本系统的数据库文件。"},
    {nullptr, "disk i/o error", "读写数据库文件出错：磁盘已满、文件大小超出限制或磁盘故障。请检查磁盘后再试。"},
    {nullptr, "database or disk is full", "磁盘已满，无法写入数据库。"},
    {nullptr, "malformed", "数据库文件已损坏。请从备份恢复数据库文件。"},
    {nullptr, "no such table", "数据库中缺少数据表，数据库不完整。请用安装程序重建数据库。"},
    {nullptr, "数据库文件不存在", "数据库文件不存在。请用安装程序建立数据库。"},
    {nullptr, "数据库是旧版本", "数据库是旧版本，本程序不能使用它：请管理员先升级数据库。"},
    {nullptr, "比本程序", "数据库的版本比本程序新：请先安装新版程序。"},
    {nullptr, "password authentication failed", "数据库服务器的用户名或密码不对。"},
    {nullptr, "no password supplied", "数据库服务器的用户名或密码不对。"},
    {nullptr, "does not exist", "数据库服务器上没有这个数据库或用户。"},
    {nullptr, "could not translate host name", "找不到这个名称的数据库服务器。请检查服务器名称。"},
    {nullptr, "connection refused", "连接不上数据库服务器：服务器没有启动，或者端口不对。"},
    {nullptr, "timeout expired", "连接不上数据库服务器：网络不通或服务器没有响应。"},
    {nullptr, "could not connect", "连接不上数据库服务器：服务器没有启动，或者网络不通。"},
    {nullptr, "server closed the connection", lostCause},
    {nullptr, "no connection to the server", lostCause},
    {nullptr, "terminating connection", lostCause},
    {nullptr, "could not send data to server", lostCause},
    {nullptr, "could not receive data from server", lostCause},
    {nullptr, "eof detected", lostCause},
    {nullptr, "connection not open", lostCause},
    {nullptr, "lost synchronization with server", lostCause},
    {nullptr, "数据库连接已断开", lostCause},
    {nullptr, "database table is locked", lockedCause},
    {nullptr, "database schema is locked", lockedCause},
    {nullptr, "not currently accepting connections", "数据库服务器暂时不接受连接（可能正在重新启动）。请稍后再试。"},
    {nullptr, "the database system is", "数据库服务器正在启动或关闭，暂时不能连接。请稍后再试。"},
    {nullptr, "network is unreachable", "连接不上数据库服务器：网络不通。"},
    {nullptr, "connection to server", "连接不上数据库服务器。"},
    {nullptr, "数据库连接已关闭", "与数据库的连接已关闭。"},
    {nullptr, "没有填写数据库服务器", "没有填写数据库服务器的名称。"},
};

// Names what the clerk was doing, for the log and the message. It takes the title of the parent's
// window and appends the text of the focused button, if focus is on a button. A window "Receipt"
// with focus on "Save" gives "Receipt / Save".
QString actionOf(QWidget* parent)
{
    // A null parent leaves the title empty, so the action is then the button's text alone or the
    // fixed fallback.
    QString action = parent ? parent->window()->windowTitle() : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(QApplication::focusWidget()))
        action += (action.isEmpty() ? QString() : QStringLiteral(" / ")) + button->text();
    return action.isEmpty() ? QStringLiteral("数据库操作") : action;
}

} // namespace

// Two passes: every code entry is tried before any text entry, so a code match wins even when a
// text entry would also match. Within a pass the first matching entry in table order wins.
QString failureCause(const QString& code, const QString& driverText)
{
    for (const Cause& c : causes)
        if (c.code && code == QLatin1String(c.code))
            return QString::fromUtf8(c.cause);
    // Lower-cased once so the driver's capitals don't matter. "Connection refused" matches the
    // "connection refused" entry, because it comes before the broader "connection to server"
    // entry.
    const QString lower = driverText.toLower();
    for (const Cause& c : causes)
        if (c.text && lower.contains(QString::fromUtf8(c.text)))
            return QString::fromUtf8(c.cause);
    // Reached when neither pass matches, including an empty code with an empty text.
    return QStringLiteral("数据库操作失败，本次操作没有完成。");
}

// Splits failures into those caused by the values sent and those of the database itself, reading
// PostgreSQL SQLSTATE classes or SQLite primary result codes.
bool refusedTheValues(const DbError& e)
{
    const QString code = e.code();
    // Any code starting with 22 or 23 is decided here by its length alone. A shorter numeric code
    // starting that way never reaches the SQLite test below.
    if (code.startsWith(QLatin1String("22")) || code.startsWith(QLatin1String("23")))
        return code.size() == 5; // PostgreSQL: data exceptions, integrity constraints
    bool isNumber = false;
    // The low byte of an extended SQLite code is its primary code: 2067 is 8×256+19 and 1555 is
    // 6×256+19, so both give 19. A code that is not a number (empty, or a SQLSTATE) leaves
    // isNumber false and gives false.
    const int sqlite = code.toInt(&isNumber) & 0xff; // SQLite: the primary code of an extended one
    return isNumber && (sqlite == 18 || sqlite == 19 || sqlite == 20 || sqlite == 25); // too big, constraint, mismatch, range
}

// The same text goes to the log and to the details. The code is put first in brackets only when
// there is one, for example "[23505] duplicate key…".
void reportFailure(QWidget* parent, const QString& action, const QString& message, const DbError& e)
{
    const QString code = e.code().isEmpty() ? QString() : QStringLiteral("[%1] ").arg(e.code());
    logFailure(action, code + e.text());
    showWithDetails(parent, Message::Error, message, code + e.text(), QStringLiteral("错误"));
}

// The raw error string is wrapped in a DbError so that the cause lookup and the report see it in
// the same form as a statement's failure.
void reportServerRefusal(QWidget* parent, const QString& action, const QString& error)
{
    const DbError failure(error);
    reportFailure(parent, action, QStringLiteral("SQL数据库连接不对！\n") + failureCause(failure), failure);
}

// The parent is whichever window is active at the moment, since a reconnect has no window of its
// own.
void reportReconnectRefusal(const QString& error)
{
    reportServerRefusal(QApplication::activeWindow(), QStringLiteral("重新连接数据库"), error);
}

// The action name comes from actionOf and the message from the cause table, so callers only hand
// over the error.
void reportFailure(QWidget* parent, const DbError& e)
{
    reportFailure(parent, actionOf(parent), failureCause(e), e);
}

} // namespace plat

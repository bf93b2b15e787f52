// A database failure reaches the clerk as its cause in the system's words, with the driver's
// text in the details area and a line in the support log; never as the raw text alone.
#include "dbcause.h"
#include "errorlog.h"
#include "gbk.h"
#include "guard.h"
#include "testsystem.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each case pairs an optional driver code with driver text, and only the start of the cause is
// checked. An empty code still maps from the text alone, code 08006 maps with no text at all, and
// text nobody foresaw falls to the general failure cause.
TEST(DbCause, RawDriverTextsBecomeTheirCause)
{
    const struct {
        const char* code;
        const char* text;
        const char* cause; // the beginning of the cause
    } cases[] = {
        {"5", "database is locked", "数据库正被其他工作站或本机上的另一个程序"},
        {"", "database is locked", "数据库正被其他工作站或本机上的另一个程序"},
        {"6", "database table is locked", "数据库正被其他工作站或本机上的另一个程序"},
        {"", "no such table: userk", "数据库中缺少数据表"},
        {"8", "attempt to write a readonly database", "数据库文件或其所在文件夹是只读的"},
        {"1299", "NOT NULL constraint failed: w_kxxb.ye", "有必须填写的数据为空"},
        {"23505", "ERROR: duplicate key value violates unique constraint", "另一个工作站刚刚保存了相同的记录"},
        {"", "FATAL: password authentication failed for user \"sa\"", "数据库服务器的用户名或密码不对"},
        {"", "server closed the connection unexpectedly", "与数据库服务器的连接已断开"},
        {"", "SSL SYSCALL error: EOF detected", "与数据库服务器的连接已断开"},
        {"", "could not receive data from server: Connection reset by peer", "与数据库服务器的连接已断开"},
        {"08006", "", "与数据库服务器的连接已断开"},
        {"", "something nobody foresaw", "数据库操作失败"},
    };
    // The streamed text names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_TRUE(plat::failureCause(c.code, c.text).startsWith(QString::fromUtf8(c.cause))) << c.text;

    // A driver that refuses a statement without a word does so on a connection no longer open.
    for (const QSqlError::ErrorType type : {QSqlError::NoError, QSqlError::ConnectionError, QSqlError::StatementError,
                                            QSqlError::TransactionError, QSqlError::UnknownError}) {
        // Every error type, NoError included, with empty driver and database text must read as a
        // lost connection.
        const plat::DbError e = plat::dbErrorOf(QSqlError(QString(), QString(), type));
        EXPECT_TRUE(plat::failureCause(e).startsWith("与数据库服务器的连接已断开")) << qPrintable(e.text());
    }
}

TEST(DbCause, TheGuardShowsTheCauseWithDetailsAndLogsTheFailure)
{
    // The test system collects messages in answers instead of showing them, and its program
    // directory holds the log.
    TestSystem sys(false, false);
    QWidget window;
    // The window title is what the log line records as the place of the failure.
    window.setWindowTitle("油卡管理");
    // The guard catches the thrown DbError and reports it once; the size check below fails if it
    // shows nothing or shows it twice.
    plat::guarded(&window, [] { throw plat::DbError("attempt to write a readonly database", false, "8"); });
    ASSERT_EQ(sys.answers.messages.size(), 1);
    const plat::Message& m = sys.answers.messages.first();
    EXPECT_EQ(m.kind, plat::Message::Error);
    EXPECT_TRUE(m.text.startsWith("数据库文件或其所在文件夹是只读的")) << qPrintable(m.text);
    // Details put the code in brackets before the driver text, and the log line ends with that
    // same text after a tab and the window title.
    EXPECT_EQ(m.details, "[8] attempt to write a readonly database");
    QFile log(plat::errorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.fileName(), sys.programDir() + "/qcfleet.log");
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).endsWith("\t油卡管理\t[8] attempt to write a readonly database\n"));
}

TEST(DbCause, TheLogNamesOperatorAndWorkstationIsOwnerOnlyAndKeepsOneOlderFile)
{
    TestSystem sys(false, false);
    // A fixed operator source; it is cleared again after logging so later tests don't inherit it.
    plat::setLogOperatorSource([] { return QStringLiteral("0007"); });
    const QString path = plat::errorLogPath();
    {
        // A log filled to exactly the limit makes the next write rotate: the full file becomes
        // path.1 and the new line starts a fresh log holding one newline.
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(plat::kErrorLogLimitBytes, 'x'));
    }
    plat::logFailure("保存\t单据", "第一行\n第二行");
    plat::setLogOperatorSource({});
    EXPECT_EQ(QFileInfo(path + ".1").size(), plat::kErrorLogLimitBytes);
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Tabs and newlines inside the place and text become spaces, so each failure stays one
    // tab-separated line.
    EXPECT_TRUE(text.endsWith("\t操作员 0007\t工作站 " + QSysInfo::machineHostName() + "\t保存 单据\t第一行 第二行\n"))
        << qPrintable(text);
    EXPECT_EQ(text.count('\n'), 1);
    // A log started by the program itself is readable by its owner only.
    QFile::remove(path);
    plat::logFailure("打开", "x");
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

} // namespace

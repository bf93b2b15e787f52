// The login: the attempt sequence with its messages and count, the log rows and settings it
// writes, the rights it applies to a real main window's menu, and how it ends the program.
#include "admintest.h"
#include "adminwindows.h"
#include "clock.h"
#include "global.h"
#include "login.h"
#include "main.h"
#include "errorlog.h"
#include "gbk.h"
#include "testsystem.h"
#include "windowdriver.h"

#include <QFile>
#include <QRegularExpression>
#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Every named item of the five business menus, as the main window builds them.
const QStringList kBusinessItems = {"N18", "N30", "N31", "N32", "N33", "N34", "s_khzlgl", "N7", "N35", "N39", "N40",
                                    "N41", "N36", "N37", "N6", "s_qtsz", "N2", "N5", "N38", "N3", "N43", "N44",
                                    "N45", "N42", "s_sjtj", "N53", "N555", "s_xhmxcx", "N50", "N51", "s_xzczy",
                                    "s_czysqgl", "s_csh"};

// Each test starts with the clock fixed and a shown login over a main window that is not shown;
// login is declared last, so it is destroyed before frame and sys.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock lets the logged date and time and the status bar's date be compared with
        // exact texts.
        plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
        login = std::make_unique<Tloginfm>(&frame, frame);
        login->show();
    }

    // One attempt as the clerk makes it: both boxes filled, then the confirm button clicked;
    // whatever the boxes held before is replaced.
    void attempt(const QString& code, const QString& password)
    {
        box(*login, "Edit1")->setText(code);
        box(*login, "Edit2")->setText(password);
        login->findChild<QPushButton*>("spSkinButton3")->click();
    }

    // Rows of yhczrz, which gains one row for each attempt that reached the operator check, failed
    // or not.
    int logRows() { return sys.scalar("select count(*) from yhczrz").toInt(); }
    // Returns the enabled items in kBusinessItems order, so a comparison with kBusinessItems
    // itself means every item is enabled.
    QStringList enabledBusinessItems()
    {
        QStringList on;
        for (const QString& item : kBusinessItems)
            if (frame.menuRights().isEnabled(item))
                on << item;
        return on;
    }
    // The settings as the file on disk holds them.
    QString savedSetting(QString TGlobal::*key) { return TGlobal(GlobalSettings->path()).*key; }

    TestSystem sys;
    TFormmain frame;
    std::unique_ptr<Tloginfm> login;
};

// Opening fills the server and operator code from the settings, hides the password, limits the
// code to 7 characters and leaves the clerk no close button; the note names the factory operator
// but not its password.
TEST_F(LoginTest, ShowsTheServerAndTheLastOperatorAndNeverTheFactoryPassword)
{
    EXPECT_EQ(login->windowTitle(), "用户登录");
    EXPECT_EQ(box(*login, "Edit3")->text(), GlobalSettings->server_name);
    EXPECT_EQ(box(*login, "Edit1")->text(), GlobalSettings->ss_czy);
    EXPECT_EQ(box(*login, "Edit2")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box(*login, "Edit1")->maxLength(), 7);
    EXPECT_TRUE(login->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(login->windowFlags() & Qt::WindowCloseButtonHint);
    const QString note = login->findChild<QLabel*>("lts")->text();
    EXPECT_TRUE(note.contains("admin"));
    EXPECT_FALSE(note.contains("1"));
}

// Steps run in order on one window, so counts and log rows accumulate: only a wrong operator or
// password counts as a failure and logs a row; empty boxes and non-numeric passwords are refused
// before any check.
TEST_F(LoginTest, AttemptSequenceCountsOnlyRealFailures)
{
    const struct {
        const char* code;
        const char* password;
        const char* message;
        int failures;
        int logRows;
        const char* loggedCode;
    } steps[] = {
        {"admin", "", "请输和用户名和密码", 0, 0, nullptr},
        {"", "1", "请输和用户名和密码", 0, 0, nullptr},
        {"admin", "1a", "密码必须为数字值！", 0, 0, nullptr},
        {"admin", "1.0", "密码必须为数字值！", 0, 0, nullptr},
        {"admin", "1\n", "密码必须为数字值！", 0, 0, nullptr},
        {"admin", "01", "口令错误!,请核对后重新输入！", 1, 1, "admin"}, // textual: leading zeros count
        {"admin ", "1", "用户或密码输入不对！", 2, 2, "admin"},         // the code left from before
    };
    // The step index goes with every failure so a broken step can be told apart.
    for (int i = 0; i < int(std::size(steps)); ++i) {
        const auto& s = steps[i];
        sys.answers.clear();
        attempt(s.code, s.password);
        EXPECT_EQ(sys.answers.texts(), QStringList{s.message}) << i;
        EXPECT_EQ(login->failureCount(), s.failures) << i;
        EXPECT_EQ(logRows(), s.logRows) << i;
        if (s.loggedCode) {
            EXPECT_EQ(sys.scalar("select yhmc from yhczrz order by iid desc"), s.loggedCode) << i;
        }
        // No step closes the window: two failures stay below the limit of three.
        EXPECT_TRUE(login->isVisible()) << i;
        EXPECT_FALSE(LoginSucceeded) << i;
        // A failed attempt enables nothing of the business menus.
        EXPECT_EQ(enabledBusinessItems(), QStringList()) << i;
    }
    EXPECT_EQ(sys.answers.messages.last().caption, "提示");
    // The settings are written after each attempt that reached the operator check.
    EXPECT_EQ(savedSetting(&TGlobal::ss_czy).trimmed(), "admin"); // the settings file keeps no outer blanks

    // The right password after two failures still succeeds, with no message.
    sys.answers.clear();
    attempt("admin", "1");
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(OperatorCode, "admin");
    EXPECT_EQ(OperatorName, "管理员");
    EXPECT_EQ(OperatorId, "01");
    EXPECT_EQ(GlobalSettings->strall, "1");
    // The status bar shows the operator code in field 1 and the fixed date in field 3.
    EXPECT_EQ(frame.statusText(1), "admin");
    EXPECT_EQ(frame.statusText(3), "2024-03-05");
    // The administrator's rights enable every business item as well as the help menu's items.
    EXPECT_EQ(enabledBusinessItems(), kBusinessItems);
    for (const char* item : {"N9", "N4", "n22"})
        EXPECT_TRUE(frame.menuRights().isEnabled(item)) << item;
    // Three log rows: the two counted failures and this success; on success both time columns hold
    // the login time.
    EXPECT_EQ(logRows(), 3);
    EXPECT_EQ(sys.scalar("select sbsj from yhczrz order by iid desc"), "登录时间：08:09:10");
    EXPECT_EQ(sys.scalar("select xbsj from yhczrz order by iid desc"), "登录时间：08:09:10");
    // drq holds the date alone, at midnight, in each of the three rows.
    EXPECT_EQ(sys.scalar("select count(*) from yhczrz where drq = '2024-03-05 00:00:00'"), "3");
    EXPECT_EQ(savedSetting(&TGlobal::ss_czy), "admin");
    EXPECT_EQ(savedSetting(&TGlobal::server_name), box(*login, "Edit3")->text());
    EXPECT_EQ(savedSetting(&TGlobal::strall), "1");
    // Nothing told the program to end.
    EXPECT_EQ(admintest::runUntilExit(300), 7);
}

// An operator with no granted rights gets no business item but keeps the help items and the top
// menus.
TEST_F(LoginTest, OperatorWithoutRightsSeesOnlyHelpSupportAndExit)
{
    admintest::addOperator("clerk", "张三", "07", "123");
    attempt("clerk", "123");
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_EQ(OperatorId, "07");
    EXPECT_EQ(enabledBusinessItems(), QStringList());
    for (const char* item : {"N9", "N4", "n22"})
        EXPECT_TRUE(frame.menuRights().isEnabled(item)) << item;
    for (const char* top : {"m_jcsjgl", "m_rccl", "About"})
        EXPECT_TRUE(frame.menuRights().isEnabled(top)) << top;
    EXPECT_EQ(frame.statusText(1), "clerk");
}

// A failed admin attempt in between must not let the admin's or an earlier run's rights carry over
// to the clerk: only the granted business items N38 and N3 are enabled.
TEST_F(LoginTest, FailedAttemptLeavesNoRightsBehindForTheNextOperator)
{
    admintest::addOperator("clerk", "张三", "07", "123");
    admintest::grant("clerk", {"m_rccl", "N38", "N3"});
    // Rights enabled by an earlier run of the rights (the admin's whole menu) must not survive.
    for (const QString& item : kBusinessItems)
        frame.menuRights().setEnabled(item, true);
    attempt("admin", "9");
    EXPECT_EQ(login->failureCount(), 1);
    attempt("clerk", "123");
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_EQ(enabledBusinessItems(), (QStringList{"N38", "N3"}));
    // The help menu's items, disabled by the rights passes, are enabled again.
    for (const char* item : {"N9", "N4", "n22"})
        EXPECT_TRUE(frame.menuRights().isEnabled(item)) << item;
    // The QAction itself is checked too, not only the rights table, since it is what the clerk
    // clicks.
    auto* action = frame.findChild<QAction*>("N38");
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(frame.findChild<QAction*>("N43")->isEnabled());
}

// The stored 0042 is compared as text, so 42 fails even though the numbers are equal; once the
// exact text logs in, the stored password is replaced by a hash that verifies that text.
TEST_F(LoginTest, PlainPasswordOfAnOlderDatabaseIsAcceptedOnceAndHashed)
{
    admintest::addOperator("old", "老用户", "08", "0042", false);
    attempt("old", "42");
    EXPECT_EQ(sys.answers.texts(), QStringList{"口令错误!,请核对后重新输入！"});
    EXPECT_EQ(sys.scalar("select pd from userk where dm='old'"), "0042");
    attempt("old", "0042");
    ASSERT_TRUE(LoginSucceeded);
    const QString stored = sys.scalar("select pd from userk where dm='old'");
    EXPECT_TRUE(plat::isPasswordHash(stored));
    EXPECT_TRUE(plat::verifyPassword(stored, "0042"));
    EXPECT_NE(stored, "0042");
}

// The stored password is hashed, but any typed password with a dot fails the numeric check before
// the operator is looked up: no failure is counted, no row is logged, and this operator cannot log
// in.
TEST_F(LoginTest, AStoredPasswordWithADotCanNeverBeUsed)
{
    admintest::addOperator("dot", "点", "09", "1.5");
    attempt("dot", "1.5");
    EXPECT_EQ(sys.answers.texts(), QStringList{"密码必须为数字值！"});
    EXPECT_EQ(login->failureCount(), 0);
    EXPECT_EQ(logRows(), 0);
}

// An unknown code counts as a failure too; the third failure closes the window rejected and asks
// the program to end, which runUntilExit sees as 0.
TEST_F(LoginTest, ThirdFailureClosesTheWindowUnsuccessfully)
{
    attempt("admin", "2");
    attempt("nobody", "1");
    EXPECT_TRUE(login->isVisible());
    attempt("admin", "3");
    EXPECT_FALSE(login->isVisible());
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_EQ(login->failureCount(), 3);
    EXPECT_EQ(logRows(), 3);
    EXPECT_EQ(enabledBusinessItems(), QStringList());
    EXPECT_EQ(admintest::runUntilExit(), 0);
}

// The frame is shown so that its hiding can be checked, with Timer1 stopped as in the other tests;
// the exit button hides both windows and ends the program.
TEST_F(LoginTest, ExitBeforeAnyAttemptEndsTheProgram)
{
    frame.show();
    frame.Timer1()->stop();
    login->findChild<QPushButton*>("spSkinButton1")->click();
    EXPECT_FALSE(login->isVisible());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(admintest::runUntilExit(), 0);
}

// Escape, which closes a plain QDialog, is sent straight to the login and must leave it open.
TEST_F(LoginTest, EscapeDoesNotCloseTheWindow)
{
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(login.get(), &esc);
    EXPECT_TRUE(login->isVisible());
}

// Return in the password box with the password empty does nothing; once the password is filled it
// starts the attempt.
TEST_F(LoginTest, EnterMovesFromCodeToPasswordAndStartsTheAttempt)
{
    box(*login, "Edit1")->setText("admin");
    box(*login, "Edit2")->clear();
    QTest::keyClick(box(*login, "Edit2"), Qt::Key_Return);
    EXPECT_TRUE(sys.answers.messages.isEmpty()); // an empty password does not start an attempt
    box(*login, "Edit2")->setText("1");
    QTest::keyClick(box(*login, "Edit2"), Qt::Key_Return);
    EXPECT_TRUE(LoginSucceeded);
}

// Only the server database has a server to miss; each unreachable server must be reported within
// 12 s with the connection text and a cause, never the generic database failure text, and must end
// the program.
TEST_F(LoginTest, UnreachableServerEndsTheProgramPromptly)
{
    if (!TestSystem::postgres())
        GTEST_SKIP() << "the embedded database needs no server";
    const struct {
        const char* server;
    } cases[] = {{"   "}, {"10.255.255.1"}, {"127.0.0.1:1"}};
    for (const auto& c : cases) {
        sys.answers.clear();
        box(*login, "Edit3")->setText(c.server);
        QElapsedTimer clock;
        clock.start();
        attempt("admin", "1");
        EXPECT_LT(clock.elapsed(), 12000) << c.server;
        // Prints each wait so slow refusals show in the test output.
        std::printf("connection to \"%s\" refused after %lld ms\n", c.server, (long long)clock.elapsed());
        // The usual text, then the cause found in the driver's text.
        ASSERT_EQ(sys.answers.messages.size(), 1) << c.server;
        EXPECT_TRUE(sys.answers.lastText().startsWith("SQL数据库连接不对！\n")) << qPrintable(sys.answers.lastText());
        EXPECT_FALSE(sys.answers.lastText().contains("数据库操作失败")) << qPrintable(sys.answers.lastText());
        EXPECT_EQ(admintest::runUntilExit(), 0) << c.server;
        EXPECT_FALSE(LoginSucceeded);
    }
    // Reopening the test server afterwards shows the database itself is untouched: still its one
    // operator.
    sys.openServer();
    EXPECT_EQ(sys.scalar("select count(*) from userk"), "1");
}

// Each cause of a failed connection is told in the system's words under the usual text, with
// the driver's own text in the details and in the support log.
TEST(LoginCauses, TheClerkIsToldWhyTheDatabaseCannotBeReached)
{
    // Each case spoils one thing before the login, and cases for the other database kind are
    // skipped: the embedded file is overwritten with junk or removed, or the server's database
    // name or port is made wrong.
    const struct {
        bool postgres;
        std::function<void(TestSystem&)> spoil;
        const char* cause;
    } cases[] = {
        {false, [](TestSystem& s) {
             QFile f(s.programDir() + "/dat/mbtqdb.db");
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(QByteArray(8192, 'x'));
         }, "数据库文件已损坏，或者不是本系统的数据库文件。"},
        {false, [](TestSystem& s) { QFile::remove(s.programDir() + "/dat/mbtqdb.db"); }, "数据库文件不存在。请用安装程序建立数据库。"},
        {true, [](TestSystem& s) { s.settings->server_db = "no_such_database"; }, "数据库服务器上没有这个数据库或用户。"},
        {true, [](TestSystem& s) { s.settings->server_port = "1"; }, "连接不上数据库服务器：服务器没有启动，或者端口不对。"},
    };
    for (const auto& c : cases) {
        if (c.postgres != TestSystem::postgres())
            continue;
        SCOPED_TRACE(c.cause);
        TestSystem sys(true, false);
        c.spoil(sys);
        TFormmain frame;
        Tloginfm login(&frame, frame);
        login.show();
        login.findChild<QLineEdit*>("Edit1")->setText("admin");
        login.findChild<QLineEdit*>("Edit2")->setText("1");
        login.findChild<QPushButton*>("spSkinButton3")->click();
        ASSERT_EQ(sys.answers.messages.size(), 1);
        const plat::Message& m = sys.answers.messages.first();
        EXPECT_EQ(m.text, QString("SQL数据库连接不对！\n") + c.cause);
        // The driver's own text goes into the details, not into the main text.
        EXPECT_FALSE(m.details.isEmpty());
        QFile log(plat::errorLogPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString line = QString::fromUtf8(log.readAll());
        // A log line starts with date and time, the operator, the workstation and the action,
        // separated by tabs.
        const QRegularExpression logLine("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t操作员 [^\\t]+\\t工作站 [^\\t]+\\t登录\\t");
        EXPECT_TRUE(logLine.match(line).hasMatch()) << qPrintable(line);
        // simplified() collapses the details' line breaks and runs of blanks before the log line
        // is searched for them.
        EXPECT_TRUE(line.contains(m.details.simplified())) << qPrintable(line);
        EXPECT_EQ(admintest::runUntilExit(), 0);
        EXPECT_FALSE(LoginSucceeded);
    }
}

// On the embedded database the server box is not used to connect, so a made-up host still logs in;
// the typed host is still kept in memory and saved to the settings file.
TEST(LoginSqlite, ServerBoxIsKeptButNotNeededOnTheEmbeddedDatabase)
{
    if (TestSystem::postgres())
        GTEST_SKIP();
    TestSystem sys(true, false);
    TFormmain frame;
    Tloginfm login(&frame, frame);
    login.show();
    login.findChild<QLineEdit*>("Edit3")->setText("no-such-host");
    login.findChild<QLineEdit*>("Edit1")->setText("admin");
    login.findChild<QLineEdit*>("Edit2")->setText("1");
    login.findChild<QPushButton*>("spSkinButton3")->click();
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(GlobalSettings->server_name, "no-such-host");
    EXPECT_EQ(TGlobal(GlobalSettings->path()).server_name, "no-such-host");
}

// The whole road: the main window's timer opens the registered login, three failures follow,
// and the program ends.
TEST(LoginProgram, ThreeFailuresEndTheProgram)
{
    TestSystem sys;
    registerAdminWindows();
    TFormmain frame;
    int attempts = 0;
    auto driver = whenShown<Tloginfm>([&](Tloginfm* login) {
        for (const char* password : {"7", "8", "9"}) {
            login->findChild<QLineEdit*>("Edit1")->setText("admin");
            login->findChild<QLineEdit*>("Edit2")->setText(password);
            login->findChild<QPushButton*>("BitBtn1")->click();
            ++attempts;
        }
    });
    frame.show();
    // The third failure ends the program, so the loop returns 0 before the fallback fires.
    EXPECT_EQ(admintest::runUntilExit(), 0);
    EXPECT_EQ(attempts, 3);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_FALSE(LoginSucceeded);
    // Three identical wrong-password messages, one per attempt.
    EXPECT_EQ(sys.answers.texts(), QStringList(3, "口令错误!,请核对后重新输入！"));
    // No fixture clears the registry here, so the test does it itself.
    plat::WindowRegistry::instance().setLogin(nullptr);
}

TEST(LoginProgram, CorrectPasswordKeepsTheMainWindow)
{
    TestSystem sys;
    registerAdminWindows();
    TFormmain frame;
    auto driver = whenShown<Tloginfm>([&](Tloginfm* login) {
        login->findChild<QLineEdit*>("Edit1")->setText("admin");
        login->findChild<QLineEdit*>("Edit2")->setText("1");
        login->findChild<QPushButton*>("BitBtn1")->click();
    });
    frame.show();
    // 7 means the fallback fired: the right password ended nothing and the main window stays.
    EXPECT_EQ(admintest::runUntilExit(2500), 7);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(frame.statusText(1), "admin");
    plat::WindowRegistry::instance().setLogin(nullptr);
}

} // namespace

// The PostgreSQL server going away under a running program (its connection ended as a restart
// ends it): the next statement, whichever it is, reconnects once and runs; while the server
// refuses connections the clerk is told so in Chinese and the typed text stays in the dialog
// for the next try.
#include "clock.h"
#include "connection.h"
#include "dbware.h"
#include "editbuffer.h"
#include "guard.h"
#include "testsystem.h"
#include "xzksdz.h"
#include "xzsr.h"
#include "xzsrdg.h"
#include "ysline.h"
#include "yssave.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QUuid>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class ReconnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestSystem::postgres())
            GTEST_SKIP() << "the embedded database has no server to lose";
    }

    // Runs a statement on the server's maintenance database, as its administrator would.
    void administer(const QString& statement)
    {
        plat::ConnectionParams p = dbhouse->adoacccon.params();
        p.database = "postgres";
        plat::Connection admin("admin-" + QUuid::createUuid().toString(QUuid::Id128));
        ASSERT_TRUE(admin.open(p));
        admin.run(statement);
    }
    // Ends the program's connection the way a server restart ends it.
    void dropProgramConnections()
    {
        administer(QString("select pg_terminate_backend(pid) from pg_stat_activity where datname = '%1'")
                       .arg(dbhouse->adoacccon.params().database));
    }
    void acceptConnections(bool accept)
    {
        administer(QString("alter database \"%1\" with allow_connections %2")
                       .arg(dbhouse->adoacccon.params().database, accept ? "true" : "false"));
    }

    // Stops or starts the test server as its administrator would: stopping ends every
    // connection. False where the server cannot be controlled from here.
    static bool serverControl(const QString& action)
    {
        const QString data = qEnvironmentVariable("QCFLEET_PG_DATA");
        if (data.isEmpty())
            return false;
        QString program = qEnvironmentVariable("QCFLEET_PG_BIN") + "/pg_ctl";
        QStringList args{"-D", data, "-w", "-l", data + "/../server.log"};
        if (action == "stop")
            args << "-m" << "fast";
        else
            args << "-o" << qEnvironmentVariable("QCFLEET_PG_OPTIONS");
        args << action;
        if (geteuid() == 0) {
            args = QStringList{"-u", "postgres", "--", program} + args;
            program = "runuser";
        }
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    void restartServer()
    {
        if (!serverControl("stop"))
            GTEST_SKIP() << "the test server cannot be restarted here";
        ASSERT_TRUE(serverControl("start"));
    }

    // A new receipt window as its opener resets it: the number drawn is its first statement.
    QString newReceiptNumber()
    {
        TFormxzsr d;
        plat::guarded(&d, [&] { d.ini(); });
        return d.findChild<QLineEdit*>("edjh")->text();
    }
    // A one-line trip saved as 保存 does, the save's first statement drawing its numbers.
    void saveTrip(const QString& zdjh)
    {
        plat::EditBufferModel buffer(dbhouse->bdado, TransportLineBuffer());
        buffer.reset(zdjh);
        buffer.setValue(0, "khmc", "阿里物流");
        buffer.setValue(0, "cphm", "鄂A1");
        buffer.setValue(0, "zhdd", "武汉");
        buffer.setValue(0, "xhdd", "长沙");
        buffer.setValue(0, "hwmc", "钢材");
        buffer.setValue(0, "zl", 10);
        buffer.setValue(0, "yfdj", 5);
        buffer.post(0);
        TripHeader h;
        h.djrq = QDate(2024, 3, 5);
        h.nf = 2024;
        h.yf = 3;
        h.skr = "张会计";
        h.zdjh = zdjh;
        QWidget window;
        plat::guarded(&window, [&] {
            DropBlankLines();
            SaveTrip(h);
        });
    }

    TestSystem sys;
};

// 保存 as the clerk presses it, inside the handler's guard.
void save(TFormxzksdz& d)
{
    d.findChild<QPushButton*>("BitBtn1")->click();
}

TEST_F(ReconnectTest, TheNextSaveAfterALostConnectionReconnectsAndRuns)
{
    TFormxzksdz d;
    d.reset();
    dropProgramConnections();
    d.setBoxText("Edit2", "武汉");
    save(d);
    EXPECT_TRUE(sys.answers.messages.isEmpty()) << qPrintable(sys.answers.lastText());
    EXPECT_EQ(sys.scalar("select count(*) from w_ksaddrb where ksaddr='武汉'"), "1");

    // Still away: told why, the typed text stays, and the save runs once the server is back.
    acceptConnections(false);
    dropProgramConnections();
    d.setBoxText("Edit2", "汉口");
    save(d);
    ASSERT_EQ(sys.answers.messages.size(), 1);
    EXPECT_EQ(sys.answers.lastText(), "数据库服务器暂时不接受连接（可能正在重新启动）。请稍后再试。");
    EXPECT_FALSE(sys.answers.messages.first().details.isEmpty());
    EXPECT_EQ(d.boxText("Edit2"), "汉口");
    save(d);
    EXPECT_EQ(sys.answers.messages.size(), 2); // still away: told again
    acceptConnections(true);
    save(d);
    EXPECT_EQ(sys.answers.messages.size(), 2);
    EXPECT_EQ(sys.scalar("select count(*) from w_ksaddrb"), "2");
}

TEST_F(ReconnectTest, AfterAServerRestartAWindowWhoseFirstStatementDrawsANumberRuns)
{
    plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    OperatorId = "07";
    for (int round = 1; round <= 2; ++round) {
        restartServer();
        EXPECT_EQ(newReceiptNumber(), "CW24030507" "00001");
        EXPECT_TRUE(sys.answers.messages.isEmpty()) << qPrintable(sys.answers.lastText());
        restartServer();
        saveTrip(QString("ZH2403050700%1").arg(round, 2, 10, QChar('0')));
        EXPECT_TRUE(sys.answers.messages.isEmpty()) << qPrintable(sys.answers.lastText());
        EXPECT_EQ(sys.scalar("select count(*) from w_yshzb"), QString::number(round));
    }
    plat::releaseClock();
}

TEST_F(ReconnectTest, WhileTheServerIsDownTheClerkIsToldWhyAndOnceItIsBackTheSameStepRuns)
{
    plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    OperatorId = "07";
    if (!serverControl("stop"))
        GTEST_SKIP() << "the test server cannot be stopped here";
    const QString whileDown = newReceiptNumber();
    const bool started = serverControl("start");
    ASSERT_TRUE(started);
    EXPECT_EQ(whileDown, "");
    ASSERT_EQ(sys.answers.messages.size(), 1);
    EXPECT_EQ(sys.answers.lastText(), "连接不上数据库服务器：服务器没有启动，或者端口不对。");
    EXPECT_FALSE(sys.answers.messages.first().details.trimmed().isEmpty());

    // The order picker of a receipt window says why as well, instead of doing nothing.
    ASSERT_TRUE(serverControl("stop"));
    {
        TFormxzsrdg receipt;
        receipt.findChild<QPushButton*>("BitBtn5")->click();
    }
    ASSERT_TRUE(serverControl("start"));
    ASSERT_EQ(sys.answers.messages.size(), 2);
    EXPECT_EQ(sys.answers.messages.last().kind, plat::Message::Error);
    EXPECT_TRUE(sys.answers.lastText().startsWith("连接不上数据库服务器")) << qPrintable(sys.answers.lastText());

    // Back: the connection whose reopen failed is opened again before the next statement.
    EXPECT_EQ(newReceiptNumber(), "CW24030507" "00001");
    saveTrip("ZH240305070001");
    EXPECT_EQ(sys.answers.messages.size(), 2) << qPrintable(sys.answers.lastText());
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb"), "1");
    plat::releaseClock();
}

} // namespace

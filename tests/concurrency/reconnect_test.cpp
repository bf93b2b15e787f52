// The PostgreSQL server going away under a running program (its connection ended as a restart
// ends it): the next save reconnects once and runs; while the server refuses connections the
// clerk is told so in Chinese and the typed text stays in the dialog for the next try.
#include "connection.h"
#include "dbware.h"
#include "testsystem.h"
#include "xzksdz.h"

#include <QPushButton>
#include <QUuid>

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

} // namespace

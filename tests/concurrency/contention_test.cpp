// Several workstations saving at once on one database, as separate processes: numbered saves
// and card top-ups all succeed (they wait for each other instead of failing), every number is
// stored once, the card balance holds every top-up, and a new card saved at once by several
// workstations is stored once.
#include "saverun.h"
#include "testsystem.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class ContentionTest : public ::testing::Test {
protected:
    TestSystem sys;

    QStringList databaseArgs() const
    {
        if (!TestSystem::postgres())
            return {QStringLiteral("sqlite"), sys.programDir() + QStringLiteral("/dat/mbtqdb.db")};
        const PgTestServer s = PgTestServer::fromEnvironment();
        return {QStringLiteral("postgres"), s.host, QString::number(s.port), sys.settings->server_db, s.user};
    }

    contention::SaveRun run(const char* kind, int processes, int count)
    {
        return contention::runWorkers(QCoreApplication::applicationDirPath() + QStringLiteral("/saveworker"),
                                      QString::fromLatin1(kind), processes, count, databaseArgs());
    }
};

TEST_F(ContentionTest, NumberedSavesOfSeveralWorkstationsAllSucceedWithDistinctNumbers)
{
    const struct {
        int processes;
        int count;
    } cases[] = {{2, 150}, {4, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processes);
        sys.exec("delete from dd_hkb");
        const contention::SaveRun r = run("number", c.processes, c.count);
        ASSERT_TRUE(r.trouble.isEmpty()) << qPrintable(r.trouble);
        EXPECT_EQ(r.tried, c.processes * c.count);
        EXPECT_EQ(r.failed, 0) << qPrintable(r.failures.join('\n'));
        const QString total = QString::number(c.processes * c.count);
        EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), total);
        EXPECT_EQ(sys.scalar("select count(distinct zddh) from dd_hkb"), total);
        // The numbers run without a gap from the first.
        EXPECT_EQ(sys.scalar("select max(zddh) from dd_hkb").right(5), total.rightJustified(5, '0'));
    }
}

TEST_F(ContentionTest, TopUpsOfSeveralWorkstationsAllReachTheBalance)
{
    sys.exec("insert into w_kxxb(kh,klb,ye,bzsm) values('A1','中石化',100,'')");
    const contention::SaveRun r = run("topup", 3, 40);
    ASSERT_TRUE(r.trouble.isEmpty()) << qPrintable(r.trouble);
    EXPECT_EQ(r.tried, 120);
    EXPECT_EQ(r.failed, 0) << qPrintable(r.failures.join('\n'));
    EXPECT_EQ(sys.scalar("select count(*) from w_kczb"), "120");
    EXPECT_EQ(sys.scalar("select ye from w_kxxb where kh='A1'"), "220");
}

TEST_F(ContentionTest, TheSameNewCardSavedByThreeWorkstationsIsOneCard)
{
    const contention::SaveRun r = run("card", 3, 40);
    ASSERT_TRUE(r.trouble.isEmpty()) << qPrintable(r.trouble);
    EXPECT_EQ(r.failed, 0) << qPrintable(r.failures.join('\n'));
    EXPECT_EQ(sys.scalar("select count(*) from w_kxxb"), "40");
    EXPECT_EQ(sys.scalar("select count(distinct kh) from w_kxxb"), "40");
}

} // namespace

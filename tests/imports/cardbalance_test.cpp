// A fuel card's balance against its top-ups and refuellings: every record and its balance
// change are stored together, on SQLite and on PostgreSQL alike.
#include "cardbalance.h"
#include "dberror.h"
#include "testsystem.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

class CardBalanceTest : public ::testing::Test {
protected:
    TestSystem sys;

    double balance(const QString& kh) { return sys.scalar(QStringLiteral("select ye from w_kxxb where kh='%1'").arg(kh)).toDouble(); }
    qint64 lastIid(const QString& table) { return sys.scalar(QStringLiteral("select max(iid) from %1").arg(table)).toLongLong(); }
    md::TopUp topUp(const QString& kh, double amount) { return {QDate(2024, 5, 20), kh, QStringLiteral("中石化"), amount, QStringLiteral("东站"), {}}; }
    md::Refuelling refuelling(const QString& kh, double amount)
    {
        return {QDate(2024, 5, 21), QStringLiteral("鄂A12345"), QStringLiteral("张三"), kh, QStringLiteral("中石化"), QStringLiteral("0#"), amount, 20, {}};
    }
};

TEST_F(CardBalanceTest, TopUpsAndRefuellingsMoveTheBalanceAndTheirDeletesMoveItBack)
{
    EXPECT_FALSE(md::SaveFuelCard({"A1", "中石化", 100, ""}));
    md::SaveTopUp(topUp("A1", 50));
    const qint64 topUpIid = lastIid("w_kczb");
    EXPECT_DOUBLE_EQ(balance("A1"), 150);
    md::SaveRefuelling(refuelling("A1", 40));
    const qint64 refuellingIid = lastIid("w_cljyxxb");
    EXPECT_DOUBLE_EQ(balance("A1"), 110);
    md::SaveRefuelling(refuelling("A1", 200.5)); // no lower limit
    EXPECT_DOUBLE_EQ(balance("A1"), -90.5);
    md::DeleteRefuelling(refuellingIid, "A1", 40);
    EXPECT_DOUBLE_EQ(balance("A1"), -50.5);
    md::DeleteTopUp(topUpIid, "A1", 50);
    EXPECT_DOUBLE_EQ(balance("A1"), -100.5);

    // A record deleted a second time (from a list that was not refreshed) moves nothing.
    md::DeleteTopUp(topUpIid, "A1", 50);
    md::DeleteRefuelling(refuellingIid, "A1", 40);
    EXPECT_DOUBLE_EQ(balance("A1"), -100.5);
    EXPECT_EQ(sys.scalar("select count(*) from w_kczb"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from w_cljyxxb"), "1");
}

TEST_F(CardBalanceTest, RecordsWithoutAKnownCardChangeNoBalance)
{
    md::SaveFuelCard({"A1", "", 100, ""});
    md::SaveRefuelling(refuelling("", 30));  // paid without a card
    md::SaveTopUp(topUp("a1", 10));          // not card A1: the number is compared exactly
    md::SaveTopUp(topUp("A1 ", 10));
    EXPECT_DOUBLE_EQ(balance("A1"), 100);
    EXPECT_EQ(sys.scalar("select count(*) from w_kczb"), "2");
    EXPECT_EQ(sys.scalar("select count(*) from w_cljyxxb"), "1");
}

TEST_F(CardBalanceTest, SavingACardAgainReplacesItWithTheTypedBalance)
{
    md::SaveFuelCard({"A1", "中石化", 100, "旧"});
    md::SaveTopUp(topUp("A1", 50));
    const qint64 before = lastIid("w_kxxb");
    EXPECT_TRUE(md::SaveFuelCard({"A1", "中石油", 80, "新"}));
    EXPECT_EQ(sys.scalar("select count(*) from w_kxxb"), "1");
    EXPECT_DOUBLE_EQ(balance("A1"), 80);
    EXPECT_GT(lastIid("w_kxxb"), before);
    EXPECT_EQ(sys.scalar("select klb || bzsm from w_kxxb"), "中石油新");
}

// A balance is a total of amounts and keeps their bound: a top-up or a refuelling that would
// leave more than ten billion either way is refused with its record.
TEST_F(CardBalanceTest, NoBookingLeavesABalanceBeyondTheBound)
{
    md::SaveFuelCard({"A1", "", 0, ""});
    md::SaveTopUp(topUp("A1", 9e9));
    const QString said = "卡号“A1”的余额超出范围！数值不能超过一百亿（10000000000），没有保存。";
    for (const auto& book : {std::function<void()>([&] { md::SaveTopUp(topUp("A1", 9e9)); }),
                             std::function<void()>([&] { md::SaveRefuelling(refuelling("A1", -2e9)); })}) {
        try {
            book();
            ADD_FAILURE() << "booked";
        } catch (const plat::UserError& e) {
            EXPECT_EQ(e.text(), said);
        }
    }
    EXPECT_DOUBLE_EQ(balance("A1"), 9e9);
    EXPECT_EQ(sys.scalar("select count(*) from w_kczb"), "1");
    EXPECT_EQ(sys.scalar("select count(*) from w_cljyxxb"), "0");
    md::SaveTopUp(topUp("A1", 1e9)); // exactly the bound
    EXPECT_DOUBLE_EQ(balance("A1"), 1e10);
}

TEST_F(CardBalanceTest, AFailedBalanceChangeLeavesNoRecordBehind)
{
    md::SaveFuelCard({"A1", "", 100, ""});
    const qint64 topUpIid = (md::SaveTopUp(topUp("A1", 50)), lastIid("w_kczb"));
    // The balance can no longer be written: the record must not be written either.
    dbhouse->adoacccon.run("alter table w_kxxb rename to w_kxxb_gone");
    EXPECT_THROW(md::SaveTopUp(topUp("A1", 5)), plat::DbError);
    EXPECT_THROW(md::SaveRefuelling(refuelling("A1", 5)), plat::DbError);
    EXPECT_THROW(md::DeleteTopUp(topUpIid, "A1", 50), plat::DbError);
    EXPECT_EQ(sys.scalar("select count(*) from w_kczb"), "1");
    EXPECT_EQ(sys.scalar("select count(*) from w_cljyxxb"), "0");
    dbhouse->adoacccon.run("alter table w_kxxb_gone rename to w_kxxb");
    EXPECT_DOUBLE_EQ(balance("A1"), 150);
}

} // namespace

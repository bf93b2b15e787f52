// Document numbers: per prefix, day and operator, the next after the stored largest, a full
// base refused, and a save that collides with another workstation's number retried.
#include "clock.h"
#include "connection.h"
#include "dberror.h"
#include "docnumber.h"
#include "testsystem.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Every test runs with the clock fixed at 2024-03-05 09:30 and operator "07". Each expected number
// is therefore the prefix, then 240305, then 07, then the counter: "ZH240305070001" is ZH, 240305,
// 07 and 0001. TearDown releases the clock, so code that runs after the fixture sees the real time
// again.
class DocNumberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        OperatorId = "07";
    }
    void TearDown() override { plat::releaseClock(); }

    // Writes a number straight into the table, as an earlier save or another workstation would.
    // The values are spliced into the statement text, not bound.
    void store(const QString& table, const QString& column, const QString& number)
    {
        sys.exec(QStringLiteral("insert into %1(%2) values('%3')").arg(table, column, number));
    }

    TestSystem sys;
};

// One base of numbers. It holds the function that draws it, the table and column its numbers are
// read back from, the number drawn while the base is empty, a stored largest number, and the
// number expected after it.
struct Numbering {
    const char* name;
    QString (*next)();
    const char* table;
    const char* column;
    const char* first;
    const char* largest; // stored as the largest of the base
    const char* after;
};

// Counter widths differ by base. YS rolls from 0999 to 1000 within four digits, and FP from 09999
// to 10000 within five. Customer numbers carry only the year 2024 and a seven-digit counter, with
// no day and no operator.
const Numbering numberings[] = {
    {"ZH", NextZHNumber, "w_yshzb", "zdjh", "ZH240305070001", "ZH240305070041", "ZH240305070042"},
    {"YS", NextYSNumber, "w_yshzb", "djh", "YS240305070001", "YS240305070999", "YS240305071000"},
    {"FP", NextFPNumber, "cl_fpb", "djh", "FP2403050700001", "FP2403050709999", "FP2403050710000"},
    {"CW", NextCWNumber, "dd_hkb", "zddh", "CW2403050700001", "CW2403050700012", "CW2403050700013"},
    {"WX", NextWXNumber, "w_wxhzb", "djh", "WX240305070001", "WX240305070012", "WX240305070013"},
    {"TD", NextTDNumber, "w_hchzb", "zdtddjh", "TD240305070001", "TD240305070009", "TD240305070010"},
    {"PC", NextPCNumber, "w_pcb", "djh", "PC240305070001", "PC240305070012", "PC240305070013"},
    {"customer", NextCustomerNumber, "jf_khzlb", "djh", "20240000001", "20240000099", "20240000100"},
};

TEST_F(DocNumberTest, CountsPerPrefixDayAndOperator)
{
    for (const Numbering& n : numberings) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(n.next(), n.first);
        EXPECT_EQ(n.next(), n.first) << "a number is not reserved until it is stored";
        // Storing the largest is enough for the next draw to move past it; the numbers below it
        // are never looked at.
        store(n.table, n.column, n.largest);
        EXPECT_EQ(n.next(), n.after);
    }
    // Yesterday's numbers, another operator's and another prefix's do not count.
    store("w_pcb", "djh", "PC240304070500");
    store("w_pcb", "djh", "PC240305080700");
    store("w_pcb", "djh", "PD240305070900");
    EXPECT_EQ(NextPCNumber(), "PC240305070013");
    // A customer number from 2023 is larger in no 2024 sense and is ignored. The 2024 base stays
    // at 0000099, so the next is 0000100.
    store("jf_khzlb", "djh", "20230000500");
    EXPECT_EQ(NextCustomerNumber(), "20240000100");
    // On the next day the PC counter restarts at 0001, although 0012 is stored for the 5th.
    plat::fixClock(QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    EXPECT_EQ(NextPCNumber(), "PC240306070001");
}

// Each base is filled to its last counter value. The next draw must throw UserError whose text
// contains "已用完"; a returned number fails the test.
TEST_F(DocNumberTest, AFullBaseIsRefusedInsteadOfRepeatingOrWidening)
{
    const struct {
        QString (*next)();
        const char* table;
        const char* column;
        const char* last;
    } full[] = {
        {NextYSNumber, "w_yshzb", "djh", "YS240305079999"},
        {NextCWNumber, "dd_hkb", "zddh", "CW2403050799999"},
        {NextCustomerNumber, "jf_khzlb", "djh", "20249999999"},
    };
    for (const auto& f : full) {
        SCOPED_TRACE(f.last);
        store(f.table, f.column, f.last);
        try {
            f.next();
            ADD_FAILURE() << "a full base gave a number";
        } catch (const plat::UserError& e) {
            EXPECT_TRUE(e.text().contains("已用完")) << qPrintable(e.text());
        }
    }
    // No PC number is stored in this test, so PC starts at 0001: a full base stops only itself.
    EXPECT_EQ(NextPCNumber(), "PC240305070001") << "other bases go on";
}

TEST_F(DocNumberTest, AHandTypedTailStopsTheSave)
{
    // A letter inside the counter part makes the draw throw UserError rather than skip the row or
    // read only its digits.
    store("w_wxhzb", "djh", "WX2403050712a4");
    EXPECT_THROW(NextWXNumber(), plat::UserError);
}

// The first draw stores its own number, so the insert collides. StoreWithNewNumber then draws
// again inside the same transaction: the second draw sees 0001 stored and returns 0002, whose
// insert succeeds.
TEST_F(DocNumberTest, ACollidingSaveDrawsTheNextNumberInsideItsTransaction)
{
    plat::Connection& server = dbhouse->adoacccon;
    plat::Transaction tx(server);
    int draws = 0;
    // Between drawing and storing, another workstation stores the same number.
    auto draw = [&] {
        const QString number = NextCWNumber();
        if (++draws == 1)
            store("dd_hkb", "zddh", number);
        return number;
    };
    auto insert = [&](const QString& number) {
        dbhouse->qins->setSql("insert into dd_hkb(zddh, khmc) values(:zddh, :khmc)");
        dbhouse->qins->setText("zddh", number);
        dbhouse->qins->setText("khmc", "甲");
        dbhouse->qins->execSql();
    };
    EXPECT_EQ(StoreWithNewNumber(server, draw, insert), "CW2403050700002");
    EXPECT_EQ(draws, 2);
    tx.commit();
    // Two rows: the one stored by the first draw and the retried insert.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "2");
    EXPECT_EQ(sys.scalar("select khmc from dd_hkb where zddh = 'CW2403050700002'"), "甲");

    // An error that is not a collision ends the save at once.
    plat::Transaction tx2(server);
    draws = 0;
    auto broken = [&](const QString&) { dbhouse->qins->execSql("insert into no_such_table(x) values(1)"); };
    // The failure on a missing table is no collision. The DbError propagates after a single draw,
    // with no retry.
    EXPECT_THROW(StoreWithNewNumber(server, [&] { ++draws; return NextCWNumber(); }, broken), plat::DbError);
    EXPECT_EQ(draws, 1);
}

TEST_F(DocNumberTest, ATripDrawsItsNumbersTogetherAsOneByOne)
{
    store("w_yshzb", "djh", "YS240305070007");
    store("dd_hkb", "zddh", "CW2403050700003");
    sys.exec("insert into w_yshzb(djh, zdjh) values('YS230101070001', 'ZH240305070004')");
    plat::Transaction tx(dbhouse->adoacccon);
    const TripNumbers taken = NextTripNumbers(2, 1, QString("ZH240305070004"));
    EXPECT_EQ(taken.orders, QStringList({"YS240305070008", "YS240305070009"}));
    // Drawing again gives the same numbers, because NextTripNumbers stores none of them.
    EXPECT_EQ(taken.orders, NextYSNumbers(2));
    EXPECT_EQ(taken.receipts, QStringList{"CW2403050700004"});
    EXPECT_EQ(taken.receipts, NextCWNumbers(1));
    EXPECT_EQ(taken.trip, "ZH240305070005") << "a taken whole-trip number gives way to the next of its base";
    EXPECT_EQ(taken.trip, NextZHNumber());

    // ZH240305070009 is stored nowhere and is returned as asked; zero counts give empty lists.
    const TripNumbers free = NextTripNumbers(0, 0, QString("ZH240305070009"));
    EXPECT_TRUE(free.orders.isEmpty());
    EXPECT_TRUE(free.receipts.isEmpty());
    EXPECT_EQ(free.trip, "ZH240305070009");
    EXPECT_TRUE(NextTripNumbers(1, 0, std::nullopt).trip.isEmpty()) << "a modified trip keeps its number unchecked";
    tx.commit();
}

// Each key is held as one whole advisory lock. The key with quotes, a backslash and braces shows
// it is passed unchanged, and the free "w_kxxb 卡" shows that no prefix of the key was locked
// instead.
TEST_F(DocNumberTest, KeysHeldTogetherAreHeldEachAsItIs)
{
    if (!TestSystem::postgres())
        GTEST_SKIP() << "the writing transaction holds the whole embedded database";
    const QStringList keys = {"YS24030507", "w_kxxb 卡\"1\\{2,3}"};
    plat::Transaction tx(dbhouse->adoacccon);
    dbhouse->adoacccon.lockKeys(keys);
    // A second connection stands for another workstation, outside the transaction that holds the
    // locks.
    plat::Connection other("other-workstation");
    ASSERT_TRUE(other.open(dbhouse->adoacccon.params()));
    auto freeThere = [&](const QString& key) {
        QSqlQuery q(other.database());
        // pg_try_advisory_xact_lock returns false at once when another session holds the lock,
        // instead of waiting.
        q.prepare("select pg_try_advisory_xact_lock(20817, hashtext(?))");
        q.addBindValue(key);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toBool();
    };
    for (const QString& key : keys)
        EXPECT_FALSE(freeThere(key)) << key.toStdString();
    EXPECT_TRUE(freeThere("w_kxxb 卡"));
    other.close();
    tx.commit();
}

} // namespace

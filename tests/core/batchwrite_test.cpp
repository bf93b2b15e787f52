// Batched inserts, deletes and updates by key, on SQLite and on PostgreSQL alike.
#include "batchwrite.h"
#include "dataset.h"
#include "dberror.h"
#include "testsystem.h"

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

using plat::BatchRows;
using plat::BatchType;

// Each test gets a fresh TestSystem for its database; db is the connection the module's datasets
// share, and receipts() names six dd_hkb columns with their batch types, in the order each append
// gives its values.
class BatchWriteTest : public ::testing::Test {
protected:
    TestSystem sys;
    plat::Connection& db = dbhouse->adoacccon;

    static BatchRows receipts()
    {
        return BatchRows({{"zddh", BatchType::Text},
                          {"khmc", BatchType::Text},
                          {"hkje", BatchType::Number},
                          {"djrq", BatchType::DateTime},
                          {"xh", BatchType::Integer},
                          {"bz", BatchType::Text}});
    }
};

TEST_F(BatchWriteTest, InsertsEveryValueAsTheDatasetBindsItInRowOrder)
{
    // More rows than one SQLite statement takes, and texts that the array form and COPY must
    // escape.
    const QString awkward[] = {"甲\"乙", "a\\b", "{x,y}", "NULL", " ", "'", "\\N", "制\t表", "换\\r\\n行"};
    const int kinds = int(std::size(awkward));
    BatchRows rows = receipts();
    const int count = 450;
    for (int r = 0; r < count; ++r) {
        // Row 37, for one, gets CW0037, awkward[37 % 9 = 1], hkje 3.700000001, djrq 2024-05-10
        // 13:30:15, xh 37000 and a null bz, because 37 is odd.
        rows.append({QStringLiteral("CW%1").arg(r, 4, 10, QLatin1Char('0')), awkward[r % kinds], 0.1 * r + 1e-9,
                     QDateTime(QDate(2024, 5, 1 + r % 28), QTime(r % 24, 30, 15)), qint64(r) * 1000,
                     r % 2 ? QVariant() : QVariant(QString())});
    }
    rows.append({QStringLiteral("CWnull"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    plat::Transaction transaction(db);
    EXPECT_EQ(plat::insertRows(db, "dd_hkb", rows), count + 1);
    transaction.commit();

    plat::Dataset& q = *dbhouse->qcx;
    q.open("select zddh, khmc, hkje, djrq, xh, bz from dd_hkb order by iid");
    ASSERT_EQ(q.recordCount(), count + 1);
    // Sampling every 37th row reaches all nine awkward texts, since k·37 mod 9 runs through 0 to 8
    // as k goes from 0 to 8.
    for (int r = 0; r < count; r += 37) {
        q.moveTo(r);
        EXPECT_EQ(q.text("zddh"), QStringLiteral("CW%1").arg(r, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(q.text("khmc"), awkward[r % kinds]);
        EXPECT_DOUBLE_EQ(q.asFloat("hkje"), 0.1 * r + 1e-9);
        EXPECT_EQ(q.asDateTime("djrq"), QDateTime(QDate(2024, 5, 1 + r % 28), QTime(r % 24, 30, 15)));
        EXPECT_EQ(q.asInteger("xh"), qint64(r) * 1000);
        // The sampled rows include odd ones, whose bz was given a null value, so a null bz and an
        // empty bz both land as empty text.
        EXPECT_FALSE(q.isNull("bz")) << "an empty text binds as ''";
    }
    q.last();
    // In a Text column a null value reads back as non-null empty text, while the Number and
    // DateTime columns stay NULL.
    EXPECT_EQ(q.text("khmc"), "");
    EXPECT_FALSE(q.isNull("khmc"));
    EXPECT_TRUE(q.isNull("hkje"));
    EXPECT_TRUE(q.isNull("djrq"));
}

TEST_F(BatchWriteTest, ALargeBatchStoresWhatRowsWrittenOneAtATimeStore)
{
    // A large batch takes another way to the server than a row alone (on PostgreSQL COPY,
    // against one statement of arrays): both must leave the same values.
    const double numbers[] = {0.1 + 0.2, 1e-9, 123456.789, -0.0, 1e300, 3660.125, 1.0 / 3};
    const QString texts[] = {"a\tb\\c", "\\N", "换\\n行", "", "甲\"乙", "{x,y}", "'"};
    BatchRows batch = receipts();
    const int count = 100;
    for (int r = 0; r < count; ++r)
        batch.append({QStringLiteral("A%1").arg(r, 3, 10, QLatin1Char('0')), texts[r % 7],
                      r % 9 == 8 ? QVariant() : QVariant(numbers[r % 7]),
                      r % 5 == 4 ? QVariant() : QVariant(QDate(2024, 2, 1 + r % 29)), qint64(r) - 50,
                      r % 2 ? QVariant() : QVariant(QString())});
    plat::Transaction transaction(db);
    EXPECT_EQ(plat::insertRows(db, "dd_hkb", batch), count);
    for (int r = 0; r < count; ++r) {
        // Each row is copied out as a batch of one and renamed B###, so the same values also go in
        // one row at a time.
        BatchRows one = batch.row(r);
        one.setValue(0, "zddh", QStringLiteral("B%1").arg(r, 3, 10, QLatin1Char('0')));
        plat::insertRows(db, "dd_hkb", one);
    }
    transaction.commit();

    // Reads the five value columns of one prefix as text in zddh order, writing <null> for NULL so
    // that it differs from an empty text.
    auto stored = [&](const char* prefix) {
        plat::Dataset& q = *dbhouse->qcx;
        q.open(QStringLiteral("select khmc, hkje, djrq, xh, bz from dd_hkb where zddh like '%1%' order by zddh").arg(prefix));
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            for (const char* field : {"khmc", "hkje", "djrq", "xh", "bz"})
                values << (q.isNull(field) ? QStringLiteral("<null>") : q.value(field).toString());
        return values;
    };
    const QStringList batched = stored("A");
    ASSERT_EQ(batched.size(), count * 5);
    // The zero-padded numbers sort the A and B rows in the same r order, so the two lists compare
    // value by value.
    EXPECT_EQ(batched, stored("B"));
}

TEST_F(BatchWriteTest, DeletesAndUpdatesByCompositeKeysOnly)
{
    for (const char* row : {"('机油','JX1','桶',1,0)", "('机油','JX2','桶',2,0)", "('机油','','桶',3,0)",
                            "('刹车片','JX1','副',4,0)", "('刹车片','JX2','副',5,0)"})
        sys.exec(QStringLiteral("insert into jf_spmcbd(spmc,xhgg,dw,dj,jf) values") + row);
    // spmc and xhgg form the key and dj is the value to set; an empty xhgg is a key value of its
    // own.
    BatchRows keys({{"spmc", BatchType::Text}, {"xhgg", BatchType::Text}, {"dj", BatchType::Number}});
    keys.append({"机油", "", 30});
    keys.append({"刹车片", "JX1", 40}); // not 刹车片 JX2
    keys.append({"雨刮", "JX1", 50});   // none stored
    plat::Transaction transaction(db);
    // Two keys match: 机油 with '' (not its JX1 or JX2 rows) and 刹车片 JX1. 雨刮 JX1 matches nothing and
    // is not counted.
    EXPECT_EQ(plat::updateByKeys(db, "jf_spmcbd", keys, {"spmc", "xhgg"}), 2);
    // Rows 3 and 4 take 30 and 40, and the others keep 1, 2 and 5, which makes 78 in all.
    EXPECT_EQ(sys.scalar("select sum(dj) from jf_spmcbd").toDouble(), 1 + 2 + 30 + 40 + 5);
    keys.removeRowsIf([&](int r) { return keys.text(r, "spmc") == "刹车片"; });
    // The keys left are 机油 '' and 雨刮 JX1. Only the first is stored, so one row goes and 机油 JX1 and
    // JX2 remain.
    EXPECT_EQ(plat::deleteByKeys(db, "jf_spmcbd", keys, {"spmc", "xhgg"}), 1);
    transaction.commit();
    EXPECT_EQ(sys.scalar("select count(*) from jf_spmcbd where spmc='机油'"), "2");
    EXPECT_EQ(sys.scalar("select count(*) from jf_spmcbd"), "4");
}

// The rule of every bound value holds for batches too, in every column a statement binds,
// before the first row is written.
TEST_F(BatchWriteTest, AValueNoStatementMayBindRefusesTheWholeBatch)
{
    // The last row of each batch names this stored key, so the update has a row to hit; the
    // expected refusal must still come as UserError, not as a duplicate key.
    sys.exec("insert into dd_hkb(zddh,khmc) values('CW0001','甲')");
    const struct {
        QVariant khmc;
        QVariant hkje;
        const char* refusal;
    } cases[] = {
        {QString("换\r\n行"), 1.0, "控制字符"},
        {QString("阿里") + QChar(0x200B) + "物流", 1.0, "不可见字符"},
        {QString("乙"), std::numeric_limits<double>::quiet_NaN(), "超出范围"},
        {QString("乙"), std::numeric_limits<double>::infinity(), "超出范围"},
    };
    for (const auto& c : cases) {
        BatchRows rows = receipts();
        for (int r = 0; r < 450; ++r)
            rows.append({QStringLiteral("CX%1").arg(r), "甲", 1.0, QVariant(), 0, ""});
        // The bad value sits in the last of 451 rows, behind 450 good ones.
        rows.append({QStringLiteral("CW0001"), c.khmc, c.hkje, QVariant(), 0, ""});
        // Each of the two writes must throw a UserError whose text names the refusal; a write that
        // returns fails the case.
        for (const auto& write : {std::function<void()>([&] { plat::insertRows(db, "dd_hkb", rows); }),
                                  std::function<void()>([&] { plat::updateByKeys(db, "dd_hkb", rows, {"zddh"}); })}) {
            try {
                write();
                ADD_FAILURE() << "written: " << c.refusal;
            } catch (const plat::UserError& e) {
                EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.refusal))) << qPrintable(e.text());
            }
        }
    }
    // No good row from any attempt reached the table, and CW0001 kept its khmc.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "1");
    EXPECT_EQ(sys.scalar("select khmc from dd_hkb"), "甲");
}

TEST_F(BatchWriteTest, AFailedBatchWritesNothingAndLeavesTheTransactionUsable)
{
    // Alone, a batch of more rows than one SQLite statement takes, failing in its last row.
    sys.exec("insert into dd_hkb(zddh) values('CW0002')");
    BatchRows many = receipts();
    for (int r = 0; r < 450; ++r)
        many.append({QStringLiteral("CX%1").arg(r, 4, 10, QLatin1Char('0')), "甲", 1.0, QVariant(), 0, ""});
    // The 451st row repeats the stored CW0002, so the failure comes at the very end of the batch.
    many.append({QStringLiteral("CW0002"), "甲", 1.0, QVariant(), 0, ""});
    try {
        plat::insertRows(db, "dd_hkb", many);
        FAIL() << "a stored number was inserted again";
    } catch (const plat::DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.text().toStdString();
    }
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "1");

    // Inside a transaction, a savepoint around each call takes a failed one back, as the imports
    // do: the offending row is found row by row and the others can still be written.
    BatchRows rows = receipts();
    for (int r = 1; r <= 3; ++r)
        rows.append({QStringLiteral("CW%1").arg(r, 4, 10, QLatin1Char('0')), "甲", 1.0, QVariant(), 0, ""}, r + 10);
    plat::Transaction transaction(db);
    try {
        // The throw leaves attempt uncommitted, so this batch is undone while transaction stays
        // open for the retries below.
        plat::Transaction attempt(db);
        plat::insertRows(db, "dd_hkb", rows);
        attempt.commit();
        FAIL() << "a stored number was inserted again";
    } catch (const plat::DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.text().toStdString();
    }
    QList<int> refused;
    for (int r = 0; r < rows.size(); ++r) {
        try {
            plat::Transaction attempt(db);
            plat::insertRows(db, "dd_hkb", rows.row(r));
            attempt.commit();
        } catch (const plat::DbError&) {
            refused << rows.sourceRow(r);
        }
    }
    transaction.commit();
    // Only CW0002, source row 12, is refused; the table holds the stored CW0002 plus CW0001 and
    // CW0003.
    EXPECT_EQ(refused, QList<int>{12});
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "3");
}

TEST_F(BatchWriteTest, KeepingTheLastRowOfAKeyLeavesWhatRowByRowReplacesWould)
{
    BatchRows rows({{"cphm", BatchType::Text}, {"sscd", BatchType::Text}});
    rows.append({"鄂A1", "一"}, 1);
    rows.append({"鄂A2", "二"}, 2);
    rows.append({"鄂A1", "三"}, 3);
    rows.append({"鄂A", "1三"}, 4); // keys of two columns must not run together
    // By cphm alone, row 1 drops because row 3 repeats 鄂A1 later; the survivors keep their order,
    // with sources 2, 3 and 4.
    rows.keepLastPerKey({"cphm"});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.sourceRow(0), 2);
    EXPECT_EQ(rows.sourceRow(1), 3);
    EXPECT_EQ(rows.text(1, "sscd"), "三");
    // On both columns the three remaining pairs all differ, 鄂A1/三 against 鄂A/1三 included, so
    // nothing more drops.
    rows.keepLastPerKey({"cphm", "sscd"});
    EXPECT_EQ(rows.size(), 3);
}

} // namespace

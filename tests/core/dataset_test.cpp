// The dataset's binding and field-text rules, on SQLite and on PostgreSQL alike.
#include "apppaths.h"
#include "connection.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dberror.h"
#include "decimalsum.h"
#include "fieldtext.h"
#include "likepattern.h"
#include "statementscan.h"
#include "valuecheck.h"
#include "testsystem.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

using plat::Dataset;

// Each test starts on a fresh TestSystem; q is the module's shared query dataset, which each case
// reopens with its own statement.
class DatasetTest : public ::testing::Test {
protected:
    TestSystem sys;
    Dataset& q = *dbhouse->qcx;

    // Sets the insert statement on the shared qins and binds all five parameters before running
    // it; bz always gets a null QString.
    void insertReceipt(const QString& zddh, const QString& khmc, double hkje, const QDateTime& djrq)
    {
        Dataset& ins = *dbhouse->qins;
        ins.setSql("insert into dd_hkb(zddh,khmc,hkje,djrq,bz) values(:zddh,:khmc,:hkje,:djrq,:bz)");
        ins.setText("zddh", zddh);
        ins.setText("khmc", khmc);
        ins.setNumber("hkje", hkje);
        ins.setDateTime("djrq", djrq);
        ins.setText("bz", QString()); // an empty box
        ins.execSql();
    }
};

TEST_F(DatasetTest, EmptyTextStaysEmptyNotNull)
{
    insertReceipt("CW1", "甲", 1, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // The null QString bound to bz is stored as empty text: one row equals '' and none is NULL.
    q.open("select count(*) as expr1001 from dd_hkb where bz = ''");
    EXPECT_EQ(q.asInteger("expr1001"), 1);
    q.open("select count(*) as expr1001 from dd_hkb where bz is null");
    EXPECT_EQ(q.asInteger("expr1001"), 0);
    q.open("select bz, lxdh from dd_hkb");
    EXPECT_EQ(q.text("bz"), "");
    // lxdh was never bound, so it is NULL, yet its text is empty like bz's; only isNull tells the
    // two apart.
    EXPECT_TRUE(q.isNull("lxdh"));
    EXPECT_EQ(q.text("lxdh"), "");
}

TEST_F(DatasetTest, DatesCompareRightAtTheEdgesOfARange)
{
    insertReceipt("CW1", "a", 1, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    insertReceipt("CW2", "a", 2, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
    insertReceipt("CW3", "a", 4, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    insertReceipt("CW4", "a", 8, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    const struct {
        QDate from, to;
        double sum;
    } cases[] = {
        {QDate(2024, 3, 1), QDate(2024, 4, 1), 3},  // [from, to): the whole of March
        {QDate(2024, 3, 1), QDate(2024, 3, 1), 0},
        {QDate(2024, 2, 29), QDate(2024, 3, 2), 9},
        {QDate(2024, 4, 1), QDate(2024, 4, 2), 4},
    };
    for (const auto& c : cases) {
        // The range is half-open. From 02-29 to 03-02 it takes CW4 at 02-29 23:59:59 and CW1 at
        // 03-01 00:00, 8 + 1 = 9, and March leaves out CW3 at exactly 04-01 00:00.
        q.setSql("select sum(hkje) as expr1002 from dd_hkb where djrq >= :d1 and djrq < :d2");
        q.setDate("d1", c.from);
        q.setDate("d2", c.to);
        q.open();
        EXPECT_DOUBLE_EQ(q.asFloat("expr1002"), c.sum) << qPrintable(c.from.toString());
    }
    q.open("select zddh, djrq from dd_hkb order by djrq");
    EXPECT_EQ(q.fieldKind(1), plat::FieldKind::DateTime);
    // The first row by date, CW4, has a time of day, so its text shows one.
    EXPECT_EQ(q.text("djrq"), "2024-02-29 23:59:59");
    q.locate("zddh", "CW1");
    // A value at midnight shows as the date alone.
    EXPECT_EQ(q.text("djrq"), "2024-03-01");
    EXPECT_EQ(q.asDate("djrq"), QDate(2024, 3, 1));
}

TEST_F(DatasetTest, LikeIgnoresLetterCaseWhileEqualsStaysExact)
{
    int n = 0;
    for (const char* name : {"ABC物流", "abc运输", "Abd", "x\\y", "50%折扣", "a_b"})
        insertReceipt(QStringLiteral("L%1").arg(++n), QString::fromUtf8(name), 1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    const struct {
        const char* sql;
        const char* param;
        int count;
    } cases[] = {
        {"select * from dd_hkb where khmc like :k", "%abc%", 2},
        {"select * from dd_hkb where khmc LIKE :k", "ab%", 3},
        {"select * from dd_hkb where khmc like :k", "%物流", 1},
        {"select * from dd_hkb where khmc like :k", "%\\\\%", 1}, // an escaped backslash is a backslash
        {"select * from dd_hkb where khmc = :k", "abc运输", 1},
        {"select * from dd_hkb where khmc = :k", "ABC运输", 0},
        {"select * from dd_hkb where khmc = :k", "abc运输 ", 0},
    };
    // like ignores case: "ab%" takes ABC物流, abc运输 and Abd but not a_b. In C++, "%\\\\%" is the
    // pattern %\\%, which matches x\y. Equals compares exactly, so different case and a trailing
    // space both miss.
    for (const auto& c : cases) {
        q.setSql(QString::fromUtf8(c.sql));
        q.setText("k", QString::fromUtf8(c.param));
        q.open();
        EXPECT_EQ(q.recordCount(), c.count) << c.sql << " " << c.param;
    }
    // Typed text in a pattern matches itself: "%" and "_" are no wildcards there.
    const struct {
        const char* typed;
        int contains;
    } typed[] = {{"%", 1}, {"_", 1}, {"\\", 1}, {"0%折", 1}, {"a_", 1}, {"b_", 0}, {"AB", 3}};
    // likeContains turns typed text into a contains-pattern: "_" matches only a_b, "b_" matches
    // nothing, and "AB" still matches three names because like ignores case.
    for (const auto& t : typed) {
        q.setSql("select * from dd_hkb where khmc like :k");
        q.setText("k", plat::likeContains(QString::fromUtf8(t.typed)));
        q.open();
        EXPECT_EQ(q.recordCount(), t.contains) << t.typed;
    }
}

TEST_F(DatasetTest, TextIsStoredAsTypedOrRefusedAndNumbersStayFinite)
{
    const QString pair = QString::fromUcs4(U"\U00020BB7"); // 𠮷, outside the basic plane
    // Emoji stay whole, with the joiners and tags that make one picture of several.
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString scotland = QString::fromUcs4(U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F");
    // Joined emoji: a face shaking its head, a heart on fire, a black bird, a rainbow flag, red hair.
    const QString joined[] = {
        QString::fromUcs4(U"\U0001F642\u200D\u2194\uFE0F"), QString::fromUcs4(U"\u2764\uFE0F\u200D\U0001F525"),
        QString::fromUcs4(U"\U0001F426\u200D\u2B1B"), QString::fromUcs4(U"\U0001F3F3\uFE0F\u200D\U0001F308"),
        QString::fromUcs4(U"\U0001F9D1\u200D\U0001F9B0"), QString::fromUcs4(U"\U0001F44D\U0001F3FD\u200D\U0001F525"),
    };
    // A tab is kept, unlike the newline refused below; the surrogate pair and the emoji sequences
    // must come back code unit for code unit.
    QStringList stored = {"甲\t乙", pair + "野家", family, scotland};
    for (const QString& j : joined)
        stored << "名" + j + "字";
    for (int i = 0; i < stored.size(); ++i) {
        q.setSql("insert into dd_hkb(zddh,khmc) values(:zddh,:khmc)");
        q.setText("zddh", "S" + QString::number(i));
        q.setText("khmc", stored[i]);
        q.execSql();
    }
    for (int i = 0; i < stored.size(); ++i)
        EXPECT_EQ(sys.scalar(QString("select khmc from dd_hkb where zddh='S%1'").arg(i)), stored[i]) << i;

    const struct {
        QVariant value;
        const char* refusal;
    } refused[] = {
        {QString("甲") + QChar(0) + "乙", "控制字符"},
        {QString("甲\n乙"), "控制字符"},
        {QString("\x1b"), "控制字符"},
        {QString(QChar(0xD842)) + "乙", "无效的字符"}, // half a surrogate pair
        {QString("乙") + QChar(0xDFB7), "无效的字符"},
        // Format characters: invisible, or turning the text around, wherever they stand.
        {QString("阿里") + QChar(0x200B) + "物流", "不可见字符"},  // zero-width space
        {QString(QChar(0x202E)) + "流物里阿", "不可见字符"},       // right-to-left override
        {QString(QChar(0xFEFF)) + "阿里物流", "不可见字符"},       // byte-order mark at the start
        {QString("阿里物流") + QChar(0xFEFF), "不可见字符"},
        {QString("甲") + QChar(0x200E) + "乙", "不可见字符"},      // left-to-right mark
        {QString("甲") + QChar(0x2067) + "乙" + QChar(0x2069), "不可见字符"}, // an isolate
        {QString("甲") + QChar(0x202A) + "乙", "不可见字符"},      // an embedding
        {QString("甲") + QChar(0x00AD) + "乙", "不可见字符"},      // soft hyphen
        {QString("甲") + QChar(0x200D) + "乙", "不可见字符"},      // a joiner between no pictures
        {QString(QChar(0x200D)), "不可见字符"},                    // a joiner alone
        {QString::fromUcs4(U"\U0001F642\u200D"), "不可见字符"},    // a joiner joining nothing
        {QString::fromUcs4(U"\U0001F642\u200D1"), "不可见字符"},   // a joiner before a digit
        {QString::fromUcs4(U"1\uFE0F\u200D\U0001F642"), "不可见字符"}, // and after one
        {QString::fromUcs4(U"\U0001F642\u200D\u200B\U0001F642"), "不可见字符"},
        {QString::fromUcs4(U"\U000E0001甲"), "不可见字符"},        // a tag outside the basic plane
        {std::numeric_limits<double>::infinity(), "超出范围"},
        {std::numeric_limits<double>::quiet_NaN(), "超出范围"},
    };
    // Each case binds the bad value to whichever of khmc or hkje takes its type, and a plain value
    // to the other, so the bad value alone decides the refusal.
    for (const auto& r : refused) {
        q.setSql("insert into dd_hkb(zddh,khmc,hkje) values('R',:khmc,:hkje)");
        q.setParam("khmc", r.value.metaType().id() == QMetaType::QString ? r.value : QVariant(QString("甲")));
        q.setParam("hkje", r.value.metaType().id() == QMetaType::Double ? r.value : QVariant(1.0));
        try {
            q.execSql();
            ADD_FAILURE() << "stored: " << qPrintable(r.value.toString());
        } catch (const plat::UserError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(r.refusal))) << qPrintable(e.text());
        }
    }
    // No refused statement left a row behind.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb where zddh='R'"), "0");

    // Money boxes take amounts up to ten billion either way.
    EXPECT_EQ(plat::parseAmount("-10000000000"), -1e10);
    // 1e308 parses as a double but lies past the ten-billion limit, so it yields no amount.
    EXPECT_EQ(plat::parseAmount("1e308"), std::nullopt);
    EXPECT_TRUE(plat::amountRefusal("1e308", "x").contains("超出范围"));
    // Text that is no number gets the caller's own message back unchanged; only an amount out of
    // range gets the range text.
    EXPECT_EQ(plat::amountRefusal("1.2.3", "x"), "x");
}

// A sum per group that the database adds reads as the clerk adds it, the same on both databases:
// rounded to the most decimals among the group's amounts as they read, nothing for no amount.
TEST_F(DatasetTest, SumsPerGroupAreRoundedToTheirAmountsDecimals)
{
    const struct {
        const char* group;
        QList<QVariant> amounts;
        const char* sum;
    } cases[] = {
        {"tenths", {0.1, 0.2}, "0.3"},
        {"mills", {800.125, 1, 0.1}, "801.225"},
        {"whole", {12, 30}, "42"},
        {"tiny", {1e-7, 2e-7}, "0.0000003"},
        {"negative", {-0.1, -0.2, 0.05}, "-0.25"},
        {"none", {QVariant()}, ""},
    };
    Dataset& ins = *dbhouse->qins;
    int n = 0;
    for (const auto& c : cases)
        for (const QVariant& amount : c.amounts) {
            ins.setSql("insert into dd_hkb(zddh,khmc,hkje) values(:zddh,:khmc,:hkje)");
            ins.setText("zddh", QString("S%1").arg(++n));
            ins.setText("khmc", c.group);
            ins.setParam("hkje", amount);
            ins.execSql();
        }
    q.close();
    // roundedSumSql gives the select term that sums hkje as s. For "mills", 800.125 + 1 + 0.1
    // rounds to the three decimals of 800.125, giving 801.225; for "none", a single NULL amount
    // reads as empty text.
    q.open("select khmc," + plat::roundedSumSql("hkje", "s") + " from dd_hkb group by khmc");
    QHash<QString, QString> sums;
    for (int r = 0; r < q.recordCount(); ++r)
        sums.insert(q.textAt(r, 0), q.textAt(r, 1));
    for (const auto& c : cases)
        EXPECT_EQ(sums.value(c.group), c.sum) << c.group;
}

TEST_F(DatasetTest, ChineseNamesSortInPinyinOrder)
{
    // 阿 a, 北 bei, 重 chong/zhong, 大 da, 张 zhang, 赵 zhao
    int n = 0;
    for (const char* name : {"赵六", "阿里", "张三", "北京", "大连", "Beta"})
        insertReceipt(QStringLiteral("P%1").arg(++n), QString::fromUtf8(name), 1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    q.open("select khmc from dd_hkb order by khmc");
    QStringList got;
    for (q.first(); !q.eof(); q.next())
        got << q.text("khmc");
    // Only names that start with something other than a Latin letter are compared, so wherever
    // Beta sorts does not matter.
    const QStringList chinese = QStringList(got).filter(QRegularExpression("^[^A-Za-z]"));
    EXPECT_EQ(chinese, QStringList({"阿里", "北京", "大连", "张三", "赵六"})) << qPrintable(got.join(","));
}

TEST_F(DatasetTest, EveryOrderByTermSortsInPinyinOnSqlite)
{
    if (TestSystem::postgres())
        GTEST_SKIP() << "the PostgreSQL database sorts in pinyin by its own locale";
    const struct {
        const char *sql, *prepared;
    } cases[] = {
        {"select * from t order by khmc", "select * from t order by khmc collate pinyin"},
        {"select * from t order by khmc desc, iid", "select * from t order by khmc collate pinyin desc, iid"},
        {"select * from t order by iid desc", "select * from t order by iid desc"},
        {"select * from t order by a.iid+1 limit 5", "select * from t order by a.iid+1 collate pinyin limit 5"},
        {"select * from t where k like :k order by upper(khmc), cphm collate binary",
         "select * from t where k like ? escape '\\' order by upper(khmc) collate pinyin, cphm collate binary"},
        {"select * from (select khmc from t order by khmc) order by 1",
         "select * from (select khmc from t order by khmc collate pinyin) order by 1 collate pinyin"},
        {"select 'order by x' as s from t group by khmc", "select 'order by x' as s from t group by khmc"},
    };
    // The cases show the rewrite. Terms already collated, the bare iid column and text inside a
    // quoted literal are left as they are. Other terms, expressions, column positions and subquery
    // terms among them, get collate pinyin, and a like parameter gains escape '\\'.
    for (const auto& c : cases) {
        q.setSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(q.preparedSql(), QString::fromUtf8(c.prepared));
    }
}

TEST(StatementScan, ParametersQuotedTextsCastsAndLikeOnEachBackend)
{
    using plat::Backend;
    const struct {
        Backend backend;
        const char *sql, *scanned;
        QStringList params;
        QVector<bool> like;
    } cases[] = {
        {Backend::Sqlite, "select ':x', \"a\"\"b:y\" from t where k= :Khmc and m like :m",
         "select ':x', \"a\"\"b:y\" from t where k= ? and m like ? escape '\\'", {"khmc", "m"}, {false, true}},
        {Backend::Postgres, "select ':x', \"a\"\"b:y\" from t where k= :Khmc and m like :m",
         "select ':x', \"a\"\"b:y\" from t where k= ? and m ilike ?", {"khmc", "m"}, {false, true}},
        {Backend::Postgres, "select djrq::date from t where 'it''s :no' <> :a order by khmc",
         "select djrq::date from t where 'it''s :no' <> ? order by khmc", {"a"}, {false}},
        {Backend::Sqlite, "select * from t where a LIKE  :a or b like upper(:b) order  By khmc",
         "select * from t where a LIKE  ? escape '\\' or b like upper(?) order  By khmc collate pinyin", {"a", "b"},
         {true, false}},
    };
    // Parameter names come out in lower case, :Khmc as khmc, and ':x', "a""b:y", 'it''s :no' and
    // the ::date cast hold no parameter. On PostgreSQL like becomes ilike without escape.
    // likeParam is true only where the placeholder follows like directly, not inside upper().
    for (const auto& c : cases) {
        const plat::ScannedStatement s = plat::scanStatement(QString::fromUtf8(c.sql), c.backend);
        EXPECT_EQ(s.sql, QString::fromUtf8(c.scanned));
        EXPECT_EQ(s.params, c.params) << c.sql;
        EXPECT_EQ(s.likeParam, c.like) << c.sql;
    }
}

TEST_F(DatasetTest, TheStockSqliteShellUsesTheServerFile)
{
    if (TestSystem::postgres())
        GTEST_SKIP() << "the file of the embedded server database";
    insertReceipt("CW1", "张三", 1, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    insertReceipt("CW2", "阿里", 2, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    QProcess shell;
    // The stock sqlite3 shell opens the program's database file: it checks the file, reads and
    // updates rows, then rebuilds the indexes and the file, and the test wants exit code 0 from
    // all of it.
    shell.start(QStringLiteral("sqlite3"), {Tdbhouse::embeddedServerDatabasePath(),
                                            "pragma integrity_check; select khmc from dd_hkb where khmc > '' order by khmc;"
                                            " update dd_hkb set bz = khmc where khmc = '张三'; select count(*) from dd_hkb where bz = '张三';"
                                            " reindex; vacuum;"});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // integrity_check prints ok, then come the two names, then the count 1 of the updated row.
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              QStringList({"ok", "张三", "阿里", "1"})); // the shell's own byte order
    // The program still orders by pinyin.
    q.open("select khmc from dd_hkb order by khmc");
    // After the shell's reindex and vacuum, the program's own query still puts 阿里 first.
    EXPECT_EQ(q.text("khmc"), "阿里");
}

TEST_F(DatasetTest, ColumnsKeepValuesThatDoNotFitTheirDeclaredType)
{
    if (TestSystem::postgres())
        GTEST_SKIP() << "PostgreSQL refuses such values";
    // SQLite stores what it is given: the typed columns fall back to the values themselves.
    sys.exec("insert into dd_hkb(zddh, khmc, hkje, xh, djrq) values('a', '张三', 1.5, 7, '2024-03-05 10:20:30')");
    // Row b gives text to a number column and numbers to text and integer columns; its ISO
    // datetime with T and milliseconds shows as 2024-03-06 8:00:00.
    sys.exec("insert into dd_hkb(zddh, khmc, hkje, xh, djrq) values('b', 123, 'abc', 2.5, '2024-03-06T08:00:00.000')");
    // In row c the NULLs show as empty text, and a datetime that is no date shows its stored text
    // as it stands.
    sys.exec("insert into dd_hkb(zddh, khmc, hkje, xh, djrq) values('c', null, null, null, 'garbage')");
    q.open("select zddh, khmc, hkje, xh, djrq from dd_hkb order by zddh");
    ASSERT_EQ(q.recordCount(), 3);
    const struct {
        const char *khmc, *hkje, *xh, *djrq;
    } rows[] = {
        {"张三", "1.5", "7", "2024-03-05 10:20:30"},
        {"123", "0", "2.5", "2024-03-06 8:00:00"}, // a float field shows no text
        {"", "", "", "garbage"},
    };
    for (int r = 0; r < 3; ++r) {
        q.moveTo(r);
        EXPECT_EQ(q.text("khmc"), rows[r].khmc) << r;
        EXPECT_EQ(q.text("hkje"), rows[r].hkje) << r;
        EXPECT_EQ(q.text("xh"), rows[r].xh) << r;
        EXPECT_EQ(q.text("djrq"), rows[r].djrq) << r;
    }
    q.moveTo(0);
    // Row a's values fit their types, so they also read back as a datetime and a number.
    EXPECT_EQ(q.asDateTime("djrq"), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_DOUBLE_EQ(q.asFloat("hkje"), 1.5);
    q.moveTo(2);
    EXPECT_TRUE(q.isNull("khmc"));
    EXPECT_TRUE(q.isNull("hkje"));
}

TEST_F(DatasetTest, PostgresValuesReadFromTheServersTextAsTheDriverReadsThem)
{
    if (!TestSystem::postgres())
        GTEST_SKIP() << "the server's own column types";
    // The rows are read from the text the server sends; what no column store takes, the driver reads.
    const struct {
        const char* expression;
        QVariant value;
        const char* text;
    } cases[] = {
        {"cast(-5 as integer)", qint64(-5), "-5"},
        {"cast(9000000000 as bigint)", qint64(9000000000), "9000000000"},
        {"cast(null as integer)", QVariant(), ""},
        {"cast(2.35 as double precision)", 2.35, "2.35"},
        {"cast(3660.5 as numeric(12,2))", 3660.5, "3660.5"},
        {"cast('NaN' as double precision)", std::numeric_limits<double>::quiet_NaN(), ""}, // no figure to show
        {"true", true, "True"},
        {"cast('2024-03-05 10:20:30' as timestamp)", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)), "2024-03-05 10:20:30"},
        {"cast('2024-03-05 10:20:30.25' as timestamp)", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 250)), "2024-03-05 10:20:30"},
        {"cast('2024-03-05' as date)", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "2024-03-05"},
        {"cast('张三' as varchar(20))", QString("张三"), "张三"},
        {"cast('' as text)", QString(""), ""},
    };
    QStringList columns;
    for (const auto& c : cases)
        columns << QString::fromUtf8(c.expression) + " as c" + QString::number(columns.size());
    // generate_series(1, 2) yields two identical rows, so every value is checked in both.
    q.open("select " + columns.join(", ") + " from generate_series(1, 2)");
    ASSERT_EQ(q.recordCount(), 2);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const QVariant v = q.valueAt(row, i);
            const char* e = cases[i].expression;
            if (cases[i].value.isNull())
                EXPECT_TRUE(v.isNull()) << e;
            else if (cases[i].value.metaType().id() == QMetaType::Double)
                EXPECT_TRUE(v.toDouble() == cases[i].value.toDouble() || (std::isnan(v.toDouble()) && std::isnan(cases[i].value.toDouble()))) << e;
            else
                EXPECT_EQ(v, cases[i].value) << e;
            // The expected texts: a timestamp drops its fraction, a date shows no time, true shows
            // as True and NaN as empty.
            EXPECT_EQ(q.textAt(row, i), QString::fromUtf8(cases[i].text)) << e;
        }
}

TEST_F(DatasetTest, ALongResultShowsItsFirstRowsAndReadsTheRestWhenNeeded)
{
    const int rows = 45000;
    sys.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                            "insert into dd_hkb(zddh, hkje) select 'N' || i, i from n").arg(rows));
    plat::Dataset& list = *dbhouse->qcx;
    plat::DatasetModel model;
    // Read in the window's idle time: the rows come in steps, in order.
    list.open("select zddh, hkje from dd_hkb order by iid");
    model.setSource(&list, {{"zddh", "单号"}});
    // Right after open only part of the 45,000 rows has been read, and the model offers just those
    // rows.
    EXPECT_LT(list.fetchedCount(), rows);
    EXPECT_EQ(model.rowCount(), list.fetchedCount());
    // Reading in idle time brings the model to every row; QTRY_COMPARE_WITH_TIMEOUT waits up to 20
    // s for that.
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), rows, 20000);
    EXPECT_EQ(model.cellText(rows - 1, {"zddh", "单号"}), QStringLiteral("N%1").arg(rows));

    // Another statement on the connection first reads the rest (PostgreSQL would drop it).
    list.open("select zddh, hkje from dd_hkb order by iid");
    ASSERT_LT(list.fetchedCount(), rows);
    // Before this update runs through qup, list reads all 45,000 of its rows.
    dbhouse->qup->execSql("update dd_hkb set hkje = 0");
    EXPECT_EQ(list.fetchedCount(), rows);
    // So the last row still shows hkje 45000, not the 0 the update wrote.
    EXPECT_EQ(list.textAt(rows - 1, 1), QString::number(rows)); // read before the update
    // So does whatever needs every row.
    for (const auto& needsAll : std::vector<std::function<void()>>{[&] { list.recordCount(); }, [&] { list.last(); },
                                                                  [&] { list.locate("zddh", "N44999"); },
                                                                  [&] { list.textAt(rows - 1, 0); }}) {
        list.open("select zddh from dd_hkb order by iid");
        // Each check reopens the statement, so it starts with only part of the rows read.
        ASSERT_LT(list.fetchedCount(), rows);
        needsAll();
        EXPECT_EQ(list.fetchedCount(), rows);
    }
}

TEST_F(DatasetTest, LongColumnsOfUniqueTextsAndLateNullsReadBackRight)
{
    // Order numbers never repeat, names do; NULLs turn up only after the first thousands of rows.
    const int rows = 9000;
    // Row i (counted from 1) gets zddh N<i>, khmc 甲 when i is a multiple of 3 and 乙 otherwise,
    // lxdh NULL when i > 6000 and odd, and hkje NULL only at i = 8000.
    sys.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                            "insert into dd_hkb(zddh, khmc, lxdh, hkje) select 'N' || i, "
                            "case when i % 3 = 0 then '甲' else '乙' end, "
                            "case when i > 6000 and i % 2 = 1 then null else 'T' || (i % 7) end, "
                            "case when i = 8000 then null else i end from n").arg(rows));
    q.open("select zddh, khmc, lxdh, hkje from dd_hkb order by iid");
    ASSERT_EQ(q.recordCount(), rows);
    // The checked rows sit on either side of 4096, at the first NULL phone (row 6000, i = 6001),
    // at the NULL amount (row 7999), and at the end.
    for (const int row : {0, 4095, 4096, 4097, 6000, 6001, 7999, 8998, 8999}) {
        const int i = row + 1;
        SCOPED_TRACE(row);
        EXPECT_EQ(q.textAt(row, 0), QStringLiteral("N%1").arg(i));
        EXPECT_EQ(q.textAt(row, 1), i % 3 == 0 ? QStringLiteral("甲") : QStringLiteral("乙"));
        const bool nullPhone = i > 6000 && i % 2 == 1;
        EXPECT_EQ(q.isNullAt(row, 2), nullPhone);
        EXPECT_EQ(q.textAt(row, 2), nullPhone ? QString() : QStringLiteral("T%1").arg(i % 7));
        EXPECT_EQ(q.isNullAt(row, 3), i == 8000);
        // numberOrZeroAt gives 0 for the NULL amount of row 7999.
        EXPECT_EQ(q.numberOrZeroAt(row, 3), i == 8000 ? 0 : i);
    }
    // Rows 2 and 8999 are i = 3 and i = 9000, both multiples of 3, so both hold 甲 under one shared
    // index.
    EXPECT_EQ(q.sharedTextIndex(2, 1), q.sharedTextIndex(8999, 1)); // a repeated name is kept once
    ASSERT_TRUE(q.locate("zddh", "N8765"));
    // recNo counts from 0, so N8765 sits at 8764.
    EXPECT_EQ(q.recNo(), 8764);
}

TEST_F(DatasetTest, FieldTextAndNumbers)
{
    insertReceipt("CW1", "a", 0.1 + 0.2, QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    q.open("select hkje, djrq, iid, zddh from dd_hkb");
    EXPECT_EQ(q.fieldKind(0), plat::FieldKind::Float);
    // 0.1 + 0.2 is stored as a double slightly above 0.3, yet its text shows 0.3.
    EXPECT_EQ(q.text("hkje"), "0.3");
    // Hours show without a leading zero, as in 9:05:07.
    EXPECT_EQ(q.text("djrq"), "2024-03-05 9:05:07");
    EXPECT_EQ(q.fieldKind(q.fieldIndex("iid")), plat::FieldKind::AutoInc);
    EXPECT_EQ(q.text("HKJE"), "0.3"); // field names ignore case
    q.open("select max(zddh) as expr1000 from dd_hkb where zddh like 'ZZ%'");
    // An aggregate over no rows still gives one row, and its NULL max shows as empty text.
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.text("expr1000"), "");
}

TEST_F(DatasetTest, StoredCellsAndTheirTextsReadAsTheOneCellCallsDo)
{
    insertReceipt("CW1", "甲", 12.5, QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    insertReceipt("CW2", "乙", -3, QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
    insertReceipt("CW3", "甲", 12.5, QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    sys.exec("update dd_hkb set xh = 7 where zddh = 'CW2'");
    q.open("select zddh, khmc, hkje, djrq, xh, lxdh, iid from dd_hkb order by zddh");
    using Kind = Dataset::StoredCell::Kind;
    const std::vector<int> rows = {2, 0, 1, 5}; // any order; a row past the end reads as Other
    std::vector<Dataset::StoredCell> cells(rows.size());
    for (int c = 0; c < q.fieldCount(); ++c) {
        // Fills one cell per requested row of column c, in the order rows lists them, row 5
        // included.
        q.storedCells(c, rows.data(), int(rows.size()), cells.data());
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = rows[i];
            const Dataset::StoredCell& cell = cells[i];
            SCOPED_TRACE(testing::Message() << "field " << c << " row " << row);
            QDate date;
            QTime time;
            QString scratch;
            // textView must give the same text as fieldText of the row's value with the column's
            // kind, for the row past the end too.
            EXPECT_EQ(q.textView(row, c, scratch).toString(), plat::fieldText(q.valueAt(row, c), q.fieldKind(c)));
            if (row >= q.recordCount() || q.isNullAt(row, c)) {
                EXPECT_EQ(cell.kind, Kind::Other);
            } else if (cell.kind == Kind::Text) {
                // A text cell carries the shared text index in its bits.
                EXPECT_EQ(int(cell.bits), q.sharedTextIndex(row, c));
            } else if (cell.kind == Kind::WallClock) {
                ASSERT_TRUE(q.wallClockAt(row, c, &date, &time));
                EXPECT_EQ(cell.date(), date);
                EXPECT_EQ(cell.time(), time);
            } else {
                ASSERT_NE(cell.kind, Kind::Other);
                bool ok = false;
                // Every other kind carries a number equal to what numberAt reads.
                EXPECT_EQ(cell.number(), q.numberAt(row, c, &ok));
                EXPECT_TRUE(ok);
            }
        }
        // Cells of a column with the same stored value read alike: rows 0 and 2 differ only in
        // their numbers.
        const std::vector<int> same = {0, 2};
        q.storedCells(c, same.data(), 2, cells.data());
        // Rows 0 and 2 are CW1 and CW3, with equal khmc, hkje, djrq and bz and no lxdh; xh is set
        // only for CW2. So only zddh and iid are skipped.
        if (q.fieldName(c) != "zddh" && q.fieldName(c) != "iid") {
            EXPECT_EQ(cells[0].kind, cells[1].kind) << c;
            EXPECT_EQ(cells[0].bits, cells[1].bits) << c;
        }
    }
    // rows[0] is row 2, CW3, whose hkje is 12.5.
    q.storedCells(q.fieldIndex("hkje"), rows.data(), 1, cells.data());
    EXPECT_EQ(cells[0].kind, Kind::Number);
    EXPECT_EQ(cells[0].number(), 12.5);
    q.storedCells(q.fieldIndex("lxdh"), rows.data(), 1, cells.data());
    EXPECT_EQ(cells[0].kind, Kind::Other); // NULL
}

TEST_F(DatasetTest, CachedRowsNavigateAndLocate)
{
    for (int i = 1; i <= 5; ++i)
        insertReceipt(QStringLiteral("CW%1").arg(i), "a", i, QDateTime(QDate(2024, 1, i), QTime(0, 0)));
    q.open("select * from dd_hkb order by iid");
    ASSERT_EQ(q.recordCount(), 5);
    int seen = 0;
    for (q.first(); !q.eof(); q.next())
        ++seen;
    // The loop ends at eof with the dataset resting on the last row, CW5.
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(q.text("zddh"), "CW5");
    q.setSql("select iid from dd_hkb where zddh = :z");
    q.setText("z", "CW3");
    q.open();
    const qint64 iid = q.asInteger("iid");
    q.open("select * from dd_hkb order by iid");
    EXPECT_TRUE(q.locateIid(iid));
    EXPECT_EQ(q.text("zddh"), "CW3");
    EXPECT_FALSE(q.locateIid(99999));
    // A failed locateIid leaves the current row where it was.
    EXPECT_EQ(q.text("zddh"), "CW3");
    q.close();
    // A closed dataset reads empty text and has no current row, so recNo is -1.
    EXPECT_EQ(q.text("zddh"), "");
    EXPECT_EQ(q.recNo(), -1);
}

TEST_F(DatasetTest, UniqueViolationIsReportedAndATransactionRollsBackWhole)
{
    insertReceipt("CW240305010001", "a", 1, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    try {
        insertReceipt("CW240305010001", "b", 2, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        FAIL() << "duplicate number stored";
    } catch (const plat::DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << qPrintable(e.text());
    }
    try {
        // tx is never committed: the throw leaves its scope, which takes back both the insert and
        // the update.
        plat::Transaction tx(dbhouse->adoacccon);
        insertReceipt("CW2", "c", 3, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        dbhouse->qup->execSql("update dd_hkb set hkje = hkje + 100");
        throw plat::UserError("stop");
    } catch (const plat::UserError&) {
    }
    // Only the first receipt remains, with its hkje of 1 rather than 101.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "1");
    EXPECT_EQ(sys.scalar("select sum(hkje) from dd_hkb"), "1");
    {
        // A retry after a collision inside one transaction.
        plat::Transaction tx(dbhouse->adoacccon);
        insertReceipt("CW3", "c", 3, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        bool collided = false;
        try {
            // The savepoint confines the failed insert, so CW3 stays and the transaction goes on
            // to insert another number and commit.
            plat::Savepoint sp(dbhouse->adoacccon);
            insertReceipt("CW240305010001", "d", 4, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
            sp.release();
        } catch (const plat::DbError& e) {
            collided = e.isUniqueViolation();
        }
        EXPECT_TRUE(collided);
        insertReceipt("CW240305010002", "d", 4, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        tx.commit();
    }
    // The first receipt, CW3 and CW240305010002.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "3");
}

TEST_F(DatasetTest, ReconnectUsesTheLoginParametersAndNoticesALostServer)
{
    insertReceipt("CW1", "a", 1, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    dbhouse->adoacccon.close();
    EXPECT_FALSE(dbhouse->serverConnected());
    // A query does not reopen a closed connection: open throws DbError until
    // EnsureServerConnection reopens it with the login parameters.
    EXPECT_THROW(q.open("select * from dd_hkb"), plat::DbError);
    dbhouse->EnsureServerConnection();
    EXPECT_TRUE(dbhouse->serverConnected());
    q.open("select * from dd_hkb");
    EXPECT_EQ(q.recordCount(), 1);

    if (TestSystem::postgres()) {
        // The server ends our session behind our back: the connection must say so.
        q.open("select pg_backend_pid() as pid");
        const qint64 pid = q.asInteger("pid");
        const PgTestServer s = PgTestServer::fromEnvironment();
        plat::Connection other("killer");
        plat::ConnectionParams p = dbhouse->adoacccon.params();
        ASSERT_TRUE(other.open(p));
        // A second connection ends this session by its server pid, without the module's connection
        // taking part.
        other.run(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
        EXPECT_FALSE(dbhouse->serverConnected());
        dbhouse->EnsureServerConnection();
        EXPECT_TRUE(dbhouse->serverConnected());
        q.open("select * from dd_hkb");
        EXPECT_EQ(q.recordCount(), 1);
        // The server's session list tells the program and the workstation, after a reconnect too.
        q.open("select application_name as name from pg_stat_activity where pid = pg_backend_pid()");
        // The application name is the program file's name, an @, and the host name.
        EXPECT_EQ(q.text("name"), QFileInfo(plat::programFilePath()).fileName() + "@" + QSysInfo::machineHostName());
    }
}

TEST_F(DatasetTest, AWindowReconnectsOnlyALostServer)
{
    // A session's temporary table lives as long as the session: it shows whether one was kept.
    dbhouse->adoacccon.run("create temporary table session_mark(x integer)");
    // The session is still live, so no new one is opened, and the empty session_mark can still be
    // counted.
    dbhouse->ReconnectIfServerLost();
    EXPECT_EQ(sys.scalar("select count(*) from session_mark"), "0") << "a live session is kept";

    dbhouse->adoacccon.close();
    dbhouse->ReconnectIfServerLost();
    ASSERT_TRUE(dbhouse->serverConnected());
    // After close, the reconnect opens a new session, in which the temporary table no longer
    // exists.
    EXPECT_THROW(dbhouse->adoacccon.run("select count(*) from session_mark"), plat::DbError);
}

TEST_F(DatasetTest, EnsureServerConnectionWithTheServerGoneReturnsQuietly)
{
    if (TestSystem::postgres()) {
        sys.settings->server_port = "1"; // nothing listens there
        dbhouse->OpenServerDatabase(sys.settings->server_name);
    } else {
        QFile::remove(TGlobal::settingsFilePath()); // harmless; the database file goes below
        dbhouse->adoacccon.close();
        QFile::remove(Tdbhouse::embeddedServerDatabasePath());
    }
    // The scripted answers show no message, serverConnected stays false, and a later query still
    // throws.
    dbhouse->EnsureServerConnection(); // no message, no throw
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_FALSE(dbhouse->serverConnected());
    EXPECT_THROW(q.open("select * from dd_hkb"), plat::DbError);
}

TEST(LocalDatabase, MissingOrBrokenFileIsNeverCreatedByOpening)
{
    TestSystem sys(false, false);
    const QString path = Tdbhouse::localDatabasePath();
    QFile::remove(path);
    QString error;
    // Opening a missing local file fails and leaves no file behind.
    EXPECT_FALSE(dbhouse->OpenLocalDatabase(&error));
    EXPECT_FALSE(QFile::exists(path));
    QFile junk(path);
    junk.open(QIODevice::WriteOnly);
    junk.write("this is not a database, just some text to fill a page...............");
    junk.close();
    // A file of plain text in its place is refused as well.
    EXPECT_FALSE(dbhouse->OpenLocalDatabase(&error));
}

} // namespace

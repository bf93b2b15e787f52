// The set-up program: both databases with their tables and seed rows, the same tables on
// SQLite and PostgreSQL, and no existing database overwritten unless asked.
#include "dataset.h"
#include "dbsetup.h"
#include "passwordhash.h"
#include "testsystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

struct Column {
    QString name;
    QString type;
    bool operator==(const Column&) const = default;
};
using Tables = QMap<QString, QList<Column>>;

QString canonicalType(QString t)
{
    t = t.toLower();
    if (t.startsWith("text") || t.isEmpty() || t == "character varying")
        return "text";
    if (t.startsWith("integer"))
        return "integer";
    if (t == "real" || t == "double precision")
        return "float";
    if (t == "datetime" || t.startsWith("timestamp"))
        return "datetime";
    if (t == "boolean")
        return "boolean";
    return t;
}

Tables sqliteTables(plat::Connection& c)
{
    Tables out;
    plat::Dataset names("names", &c);
    names.open("select name from sqlite_master where type = 'table' and name <> 'sqlite_sequence' order by name");
    for (names.first(); !names.eof(); names.next()) {
        plat::Dataset cols("cols", &c);
        cols.open(QStringLiteral("pragma table_info(%1)").arg(names.text("name")));
        for (cols.first(); !cols.eof(); cols.next()) {
            QString type = cols.text("type");
            if (cols.text("name") == "iid")
                type = "integer";
            out[names.text("name")] << Column{cols.text("name"), canonicalType(type)};
        }
    }
    return out;
}

Tables postgresTables(plat::Connection& c)
{
    Tables out;
    plat::Dataset cols("cols", &c);
    cols.open("select table_name, column_name, data_type from information_schema.columns "
              "where table_schema = 'public' order by table_name, ordinal_position");
    for (cols.first(); !cols.eof(); cols.next())
        out[cols.text("table_name")] << Column{cols.text("column_name"), canonicalType(cols.text("data_type"))};
    return out;
}

TEST(Setup, FreshServerDatabaseHasItsTablesAndSeedRows)
{
    TestSystem sys;
    const struct {
        const char* sql;
        const char* value;
    } cases[] = {
        {"select count(*) from userk", "1"},
        {"select userid from userk where dm = 'admin'", "01"},
        {"select count(*) from fcd", "5"},
        {"select count(*) from scd", "33"},
        {"select count(*) from yhqxb where loginuser = 'admin'", "38"},
        {"select count(*) from scd where funcename = 'N42' and ownerename = 'm_rccl'", "1"},
        {"select count(*) from dd_fzb", "4"},
        {"select count(*) from w_khmcb", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys.scalar(QString::fromUtf8(c.sql)), c.value) << c.sql;
    const QString hash = sys.scalar("select pd from userk where dm = 'admin'");
    EXPECT_TRUE(plat::verifyPassword(hash, dbsetup::factoryPassword()));
    EXPECT_FALSE(plat::verifyPassword(hash, "2"));
    EXPECT_EQ(sys.localScalar("select count(*) from w_ysmxb"), "0");
}

TEST(Setup, ExistingDatabasesAreKeptUnlessOverwriteIsAsked)
{
    QTemporaryDir dir;
    const QString local = dir.filePath("tqvdemo.db");
    QString error;
    ASSERT_TRUE(dbsetup::createLocalDatabase(local, false, &error)) << qPrintable(error);
    {
        plat::Connection c("keep");
        plat::ConnectionParams p;
        p.file = local;
        ASSERT_TRUE(c.open(p));
        c.run("insert into tb_khb(khmc) values('keep me')");
    }
    EXPECT_FALSE(dbsetup::createLocalDatabase(local, false, &error));
    EXPECT_TRUE(error.contains("已存在"));
    {
        plat::Connection c("keep2");
        plat::ConnectionParams p;
        p.file = local;
        ASSERT_TRUE(c.open(p));
        plat::Dataset q("q", &c);
        q.open("select count(*) as n from tb_khb");
        EXPECT_EQ(q.asInteger("n"), 1);
    }
    EXPECT_TRUE(dbsetup::createLocalDatabase(local, true, &error)) << qPrintable(error);
}

TEST(Setup, SqliteAndPostgresDatabasesHaveIdenticalTables)
{
    TestSystem sys;
    QTemporaryDir dir;
    plat::Connection lite("lite");
    plat::ConnectionParams p;
    p.file = dir.filePath("server.db");
    QString error;
    ASSERT_TRUE(dbsetup::createServerDatabase(p, false, &error)) << qPrintable(error);
    ASSERT_TRUE(lite.open(p));
    const Tables server = sqliteTables(lite);
    EXPECT_EQ(server.size(), 43);

    plat::Connection liteLocal("liteLocal");
    plat::ConnectionParams lp;
    lp.file = Tdbhouse::localDatabasePath();
    ASSERT_TRUE(liteLocal.open(lp));
    const Tables local = sqliteTables(liteLocal);
    EXPECT_EQ(local.size(), 11);
    for (const char* shared : {"w_ysmxb", "w_wxmxb", "x_cwmxb", "x_cwhzb"})
        EXPECT_EQ(local.value(shared), server.value(shared)) << shared;

    if (!TestSystem::postgres())
        return;
    const Tables pg = postgresTables(dbhouse->adoacccon);
    ASSERT_EQ(pg.keys(), server.keys());
    for (const QString& table : server.keys())
        EXPECT_EQ(pg.value(table), server.value(table)) << qPrintable(table);
}

} // namespace

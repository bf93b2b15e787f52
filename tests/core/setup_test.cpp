// The set-up program: both databases with their tables and seed rows, the same tables on
// SQLite and PostgreSQL, and no existing database overwritten unless asked.
#include "dataset.h"
#include "dbsetup.h"
#include "passwordhash.h"
#include "runlock.h"
#include "schemaversion.h"
#include "settingsshapes.h"
#include "testsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// One column as compared across backends: its name and its type after canonicalType. Equal lists
// therefore mean the same columns in the same order.
struct Column {
    QString name;
    QString type;
    bool operator==(const Column&) const = default;
};
using Tables = QMap<QString, QList<Column>>;

// Lower-cases the reported type and maps both backends onto one vocabulary. For example, character
// varying, an empty SQLite type and any text... become text, real and double precision become
// float, and timestamp without time zone becomes datetime. Unmatched names are returned
// lower-cased, so they still show up as differences.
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

// Each query's first value is compared as text, so counts are checked as strings such as "33". The
// admin's stored pd must verify against dbsetup::factoryPassword() and fail for another value.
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

// createLocalDatabase with overwrite false must fail with 已存在 and keep the file's existing row.
// Only overwrite true replaces the file.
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

// Builds a server database on SQLite in a temporary folder. Its tables are compared with the local
// database's shared tables and, when the test runs against PostgreSQL, with the server's tables.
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
    EXPECT_EQ(server.size(), 43 + 1); // and the version mark

    plat::Connection liteLocal("liteLocal");
    plat::ConnectionParams lp;
    lp.file = Tdbhouse::localDatabasePath();
    ASSERT_TRUE(liteLocal.open(lp));
    const Tables local = sqliteTables(liteLocal);
    // Eleven tables plus the version mark. The four tables named next exist in both files and must
    // have identical columns.
    EXPECT_EQ(local.size(), 11 + 1);
    for (const char* shared : {"w_ysmxb", "w_wxmxb", "x_cwmxb", "x_cwhzb"})
        EXPECT_EQ(local.value(shared), server.value(shared)) << shared;

    if (!TestSystem::postgres())
        return;
    // Table names must match exactly before the column lists are compared table by table, so a
    // missing table fails once, not column by column.
    const Tables pg = postgresTables(dbhouse->adoacccon);
    ASSERT_EQ(pg.keys(), server.keys());
    for (const QString& table : server.keys())
        EXPECT_EQ(pg.value(table), server.value(table)) << qPrintable(table);
}

// A program folder with a copy of the set-up program and its settings file: the embedded
// databases land in its dat/, the server database is the test server's when the test runs
// against PostgreSQL.
class SetupProgram {
public:
    // Copies the set-up program from the test binary's folder into a fresh temporary folder and
    // writes the settings file beside it. With PostgreSQL the settings name a database built from
    // this process's pid and a counter, so each instance gets its own database.
    SetupProgram()
    {
        QFile::copy(QCoreApplication::applicationDirPath() + "/qcfleet-setup", m_dir.filePath("qcfleet-setup"));
        if (TestSystem::postgres()) {
            const PgTestServer s = PgTestServer::fromEnvironment();
            m_database = QStringLiteral("qcfleet_s_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_counter);
            // The blank line and the trailing comment let later tests check that the set-up
            // program leaves the file byte for byte as written.
            settings = QStringLiteral("[Judge]\r\nserver_name=%1\r\nserver_type=postgres\r\nserver_port=%2\r\n"
                                      "server_db=%3\r\nserver_user=%4\r\nserver_password=\r\n\r\n; kept as typed\r\n")
                           .arg(s.host)
                           .arg(s.port)
                           .arg(m_database, s.user)
                           .toUtf8();
        }
        QFile f(m_dir.filePath("qcfleet.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(settings);
    }
    // Drops this instance's PostgreSQL database through the maintenance database, and with (force)
    // ends any connections still open on it. With SQLite nothing is dropped here; the files live
    // in the temporary folder.
    ~SetupProgram()
    {
        if (!m_database.isEmpty()) {
            plat::Connection admin("setup-test-drop");
            if (admin.open(maintenance()))
                admin.run(QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_database));
        }
    }
    struct Result {
        int rc;
        QString out;
    };
    // Starts the program with stdout and stderr merged and returns once it has started. The caller
    // owns the QProcess and decides when to kill it or wait for it.
    QProcess* start(const QStringList& args)
    {
        auto* p = new QProcess;
        p->setProgram(m_dir.filePath("qcfleet-setup"));
        p->setArguments(args);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start();
        p->waitForStarted();
        return p;
    }
    // Feeds the input, then closes the write channel so a program reading stdin sees its end. It
    // waits up to 60 s; a crash or kill yields rc -1 in place of an exit code, and the merged
    // output is decoded as UTF-8.
    Result run(const QStringList& args, const QByteArray& input = {})
    {
        std::unique_ptr<QProcess> p(start(args));
        p->write(input);
        p->closeWriteChannel();
        p->waitForFinished(60000);
        return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, QString::fromUtf8(p->readAll())};
    }
    // Points at dat/mbtqdb.db in the folder for SQLite, or at this instance's database on the test
    // server.
    plat::ConnectionParams serverParams() const
    {
        plat::ConnectionParams p;
        if (m_database.isEmpty()) {
            p.file = m_dir.filePath("dat/mbtqdb.db");
            return p;
        }
        p = maintenance();
        p.database = m_database;
        return p;
    }
    // Connection parameters for the server's postgres database, used to create and drop the
    // per-instance databases.
    static plat::ConnectionParams maintenance()
    {
        const PgTestServer s = PgTestServer::fromEnvironment();
        plat::ConnectionParams p;
        p.backend = plat::Backend::Postgres;
        p.host = s.host;
        p.port = s.port;
        p.user = s.user;
        p.database = "postgres";
        return p;
    }
    // Why the program would refuse the server database ("" when it works on it).
    QString serverProblem() const
    {
        plat::Connection c("setup-test-check");
        QString error;
        // A failed open returns the connection's own error text; otherwise schema::problem is
        // asked about the server database (true here, false for the local file).
        if (!c.open(serverParams(), &error))
            return error;
        return schema::problem(c, true);
    }
    void serverRun(const QString& sql) const
    {
        plat::Connection c("setup-test-run");
        ASSERT_TRUE(c.open(serverParams()));
        c.run(sql);
    }
    // Returns the first column of the first row as text. When the connection cannot open it
    // returns "no database", which the server-creation test expects before any database exists.
    QString serverScalar(const QString& sql) const
    {
        plat::Connection c("setup-test-scalar");
        if (!c.open(serverParams()))
            return "no database";
        plat::Dataset q("q", &c);
        q.open(sql);
        return q.textAt(0, 0);
    }
    QString localFile() const { return m_dir.filePath("dat/tqvdemo.db"); }
    QString settingsFile() const { return m_dir.filePath("qcfleet.ini"); }
    // The default SQLite settings, with a lower-case section, a blank line, spaces around = and a
    // comment, check that a hand-written file is read and kept as it is.
    QByteArray settings = "[judge]\r\n\r\nserver_name = 127.0.0.1\r\n; kept as typed\r\n";

private:
    QTemporaryDir m_dir;
    QString m_database;
    // Shared by every instance in this process, so each PostgreSQL database name differs.
    static inline int s_counter = 0;
};

// Killed at any moment, the set-up leaves either nothing or a complete database; the check
// that every start runs never calls a half-made database kept.
TEST(Setup, KilledAtAnyMomentLeavesNothingHalfMade)
{
    // Times one complete set-up, then kills six fresh runs at i/6 of that time. With a whole run
    // of 1200 ms, the kills come after 0, 200, 400, 600, 800 and 1000 ms.
    QElapsedTimer timer;
    timer.start();
    {
        SetupProgram probe;
        ASSERT_EQ(probe.run({}).rc, 0);
    }
    const qint64 whole = timer.elapsed();
    for (int i = 0; i < 6; ++i) {
        SetupProgram program;
        std::unique_ptr<QProcess> p(program.start({}));
        QThread::msleep(whole * i / 6);
        p->kill();
        p->waitForFinished();
        // After each kill the start-up check runs. On PostgreSQL it may refuse and name
        // --server-only, which must then complete the job.
        const auto check = program.run({"--if-missing"});
        if (TestSystem::postgres() && check.rc != 0) {
            // The check never writes to a server: it says what is wrong, and the set-up
            // finishes the job.
            EXPECT_TRUE(check.out.contains("qcfleet-setup --server-only")) << qPrintable(check.out);
            EXPECT_EQ(program.run({"--server-only"}).rc, 0) << i;
        } else {
            EXPECT_EQ(check.rc, 0) << i << qPrintable(check.out);
        }
        // Whichever path was taken, the server database must pass the schema check and hold
        // exactly one operator, and no files matching *.new-* may remain in the data folder.
        EXPECT_EQ(program.serverProblem(), "") << i << " after " << whole * i / 6 << " ms";
        EXPECT_EQ(program.serverScalar("select count(*) from userk"), "1") << i;
        EXPECT_TRUE(QDir(QFileInfo(program.localFile()).path()).entryList({"*.new-*"}).isEmpty()) << i;
    }
}

// What the start-up check does with what an interrupted set-up (or an older one) left.
TEST(Setup, StartupCheckRebuildsOnlyWhatHoldsNoData)
{
    // Each case sets up, adds one customer row, then damages the server database with the
    // statements split at semicolons. The check must keep, rebuild or refuse, and the customer
    // count afterwards shows whether data survived.
    const struct {
        const char* what;
        const char* damage;
        int rc;
        const char* says;
        const char* customers; // rows of w_khmcb afterwards
    } cases[] = {
        {"complete", "", 0, "已保留", "1"},
        {"unfinished, no data", "drop table schema_version; delete from userk; delete from w_khmcb", 0, "已重建", "0"},
        {"unfinished, with data", "drop table schema_version; delete from userk", 1, "已有数据", "1"},
        {"older version", "drop table schema_version", 1, "--upgrade", "1"},
    };
    for (const auto& c : cases) {
        SetupProgram program;
        ASSERT_EQ(program.run({}).rc, 0);
        program.serverRun("insert into w_khmcb(khmc) values('老客户')");
        for (const QString& sql : QString::fromUtf8(c.damage).split(';', Qt::SkipEmptyParts))
            program.serverRun(sql);
        const auto check = program.run({"--if-missing", "--server-only"});
        // On PostgreSQL the rebuild case is refused by the check with 不完整, and the explicit
        // --server-only run does the rebuild, which still leaves the count at 0.
        if (TestSystem::postgres() && c.rc == 0 && QByteArray(c.says) == "已重建") {
            EXPECT_EQ(check.rc, 1) << c.what; // never rebuilt from a workstation's start
            EXPECT_TRUE(check.out.contains("不完整")) << c.what << qPrintable(check.out);
            ASSERT_EQ(program.run({"--server-only"}).rc, 0) << c.what;
        } else {
            EXPECT_EQ(check.rc, c.rc) << c.what << qPrintable(check.out);
            EXPECT_TRUE(check.out.contains(QString::fromUtf8(c.says))) << c.what << qPrintable(check.out);
        }
        EXPECT_EQ(program.serverScalar("select count(*) from w_khmcb"), c.customers) << c.what;
    }
}

TEST(Setup, SettingsFileIsOnlyReadAndLocalDatabaseFollowsTheSameRules)
{
    SetupProgram program;
    ASSERT_EQ(program.run({}).rc, 0) << qPrintable(program.run({}).out);
    QFile f(program.settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The set-up run must leave the settings file byte-identical to the one SetupProgram wrote.
    EXPECT_EQ(f.readAll(), program.settings);

    // A local file without its tables (an interrupted older set-up) is built again.
    QFile::remove(program.localFile());
    // Opening the path for writing leaves an empty file in place of the database, which the check
    // must then rebuild.
    QFile(program.localFile()).open(QIODevice::WriteOnly);
    const auto check = program.run({"--if-missing", "--local-only"});
    EXPECT_EQ(check.rc, 0) << qPrintable(check.out);
    EXPECT_TRUE(check.out.contains("已重建")) << qPrintable(check.out);
    plat::Connection c("local-check");
    plat::ConnectionParams p;
    p.file = program.localFile();
    ASSERT_TRUE(c.open(p));
    // The rebuilt file must pass the local schema check.
    EXPECT_EQ(schema::problem(c, false), "");
}

// A settings file that would be misread makes no database anywhere: the set-up program names
// the file and the line, and leaves the file as it was.
TEST(Setup, MisreadSettingsAreRefusedBeforeAnyDatabaseIsMade)
{
    // Only refused shapes are used, each tried with three argument sets. Every run must exit 1
    // naming the settings file and the line, no database file may appear, and the settings bytes
    // must stay as written.
    for (const SettingsShape& c : kSettingsShapes) {
        if (c.line == 0)
            continue;
        SetupProgram program;
        {
            QFile f(program.settingsFile());
            // Truncate replaces the default settings written by SetupProgram with the shape's
            // bytes.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        for (const QStringList& args : {QStringList{}, QStringList{"--if-missing"}, QStringList{"--upgrade", "--server-only"}}) {
            const auto result = program.run(args);
            EXPECT_EQ(result.rc, 1) << c.what;
            EXPECT_TRUE(result.out.contains(program.settingsFile())) << c.what << qPrintable(result.out);
            EXPECT_TRUE(result.out.contains(QStringLiteral("第 %1 行").arg(c.line))) << c.what << qPrintable(result.out);
        }
        EXPECT_FALSE(QFileInfo::exists(program.localFile())) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(program.localFile()).dir().filePath("mbtqdb.db"))) << c.what;
        QFile f(program.settingsFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes) << c.what;
    }
}

TEST(Setup, OlderDatabaseIsRefusedByTheProgramUntilUpgraded)
{
    TestSystem sys;
    // Without schema_version the server database reads as older, and the program refuses it,
    // pointing at the upgrade command.
    dbhouse->adoacccon.run("drop table schema_version");
    QString error;
    EXPECT_FALSE(dbhouse->OpenServerDatabase(sys.settings->server_name, &error));
    EXPECT_TRUE(error.contains("qcfleet-setup --upgrade")) << qPrintable(error);
    const plat::ConnectionParams params = dbhouse->serverParams(sys.settings->server_name);
    if (TestSystem::postgres()) {
        // A workstation still logged in (one of the earlier release names no program) keeps
        // the server's upgrade off, and is named.
        plat::Connection workstation("setup-test-workstation");
        // An open connection stands in for a logged-in workstation. The upgrade must refuse with
        // the connection count and the user, and schema_version must still be absent afterwards.
        ASSERT_TRUE(workstation.open(params));
        EXPECT_FALSE(dbsetup::upgradeServerDatabase(params, &error));
        EXPECT_TRUE(error.contains("还有 1 个连接") && error.contains(params.user)) << qPrintable(error);
        plat::Dataset mark("mark", &workstation);
        mark.open("select count(*) from information_schema.tables where table_name = 'schema_version'");
        EXPECT_EQ(mark.textAt(0, 0), "0");
    }
    // After the upgrade the recorded version equals schema::kCurrentVersion and the program opens
    // the database again.
    ASSERT_TRUE(dbsetup::upgradeServerDatabase(params, &error)) << qPrintable(error);
    EXPECT_TRUE(dbhouse->OpenServerDatabase(sys.settings->server_name, &error)) << qPrintable(error);
    EXPECT_EQ(sys.scalar("select max(version) from schema_version"), QString::number(schema::kCurrentVersion));

    // A newer database is refused as well, and no upgrade touches it.
    sys.exec("update schema_version set version = version + 1");
    // One version above the current one, the database is refused by the program with 新版程序 and by
    // the upgrade as well.
    EXPECT_FALSE(dbhouse->OpenServerDatabase(sys.settings->server_name, &error));
    EXPECT_TRUE(error.contains("新版程序")) << qPrintable(error);
    EXPECT_FALSE(dbsetup::upgradeServerDatabase(params, &error));
}

// The upgrade says what it did, and refuses while a program uses the file: one that holds the
// folder's lock, or one of an earlier release that holds none but has the file open. Either
// way the refusal names the process.
TEST(Setup, UpgradeSaysWhatItDidAndNamesTheProgramsThatHoldTheFile)
{
    SetupProgram program;
    ASSERT_EQ(program.run({}).rc, 0);
    auto result = program.run({"--upgrade"});
    EXPECT_EQ(result.rc, 0);
    // On databases that are already current, --upgrade prints the no-upgrade message twice, once
    // for each database.
    EXPECT_EQ(result.out.count(QStringLiteral("已是版本 %1，无需升级").arg(schema::kCurrentVersion)), 2) << qPrintable(result.out);

    // Dropping schema_version in the local file makes it read as version 0, the starting version
    // the last upgrade message reports.
    auto makeOlder = [&] {
        plat::Connection c("setup-test-older");
        plat::ConnectionParams p;
        p.file = program.localFile();
        ASSERT_TRUE(c.open(p));
        c.run("drop table schema_version");
    };
    makeOlder();
    // The refusals must name this test process by its pid, in the form the program prints.
    const QString me = QStringLiteral("进程 %1，").arg(QCoreApplication::applicationPid());
    {
        QFile open(program.localFile()); // as a program of an earlier release holds it
        ASSERT_TRUE(open.open(QIODevice::ReadOnly));
        result = program.run({"--upgrade", "--local-only"});
        EXPECT_EQ(result.rc, 1);
        EXPECT_TRUE(result.out.contains("有程序正打开着数据库文件") && result.out.contains(me)) << qPrintable(result.out);
    }
    {
        // Holding the data folder's lock in Shared mode imitates a running program of this
        // release. The refusal must name qcfleet.lock and this process.
        plat::DataFolderLock running;
        ASSERT_TRUE(running.acquire(QFileInfo(program.localFile()).path(), plat::DataFolderLock::Mode::Shared, nullptr));
        result = program.run({"--upgrade", "--local-only"});
        EXPECT_EQ(result.rc, 1);
        EXPECT_TRUE(result.out.contains("qcfleet.lock") && result.out.contains(me)) << qPrintable(result.out);
    }
    // The file was closed and the lock released at the end of each scope, so the upgrade now
    // proceeds from version 0.
    result = program.run({"--upgrade", "--local-only"});
    EXPECT_EQ(result.rc, 0) << qPrintable(result.out);
    EXPECT_TRUE(result.out.contains(QStringLiteral("已从版本 0 升级到版本 %1").arg(schema::kCurrentVersion))) << qPrintable(result.out);
}

// The backup scripts ask which kind of database the settings name: the answer "a server" is
// an exit status of its own, every failure another.
TEST(Setup, EmbeddedFileAnswersServerApartFromEveryFailure)
{
    // With SQLite the program exits 0 and prints the embedded database path; with PostgreSQL it
    // exits 2. After a NUL byte is appended to the settings it exits 1, so a server answer is
    // never confused with a failure.
    SetupProgram program;
    auto result = program.run({"--embedded-file"});
    if (TestSystem::postgres()) {
        EXPECT_EQ(result.rc, 2) << qPrintable(result.out);
    } else {
        EXPECT_EQ(result.rc, 0) << qPrintable(result.out);
        EXPECT_EQ(result.out.trimmed(), QFileInfo(program.localFile()).path() + "/mbtqdb.db");
    }
    QFile f(program.settingsFile());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The explicit length 1 keeps the NUL byte, which a plain string literal would drop.
    f.write(QByteArray("\0", 1));
    f.close();
    result = program.run({"--embedded-file"});
    EXPECT_EQ(result.rc, 1);
    EXPECT_TRUE(result.out.contains("零字节") && result.out.contains(program.settingsFile())) << qPrintable(result.out);
}

TEST(Setup, ForgottenPasswordIsResetByOperatorCode)
{
    SetupProgram program;
    ASSERT_EQ(program.run({}).rc, 0);
    program.serverRun("insert into userk(dm,loginuser,pd,userid,yfjejx,ckmc) values('张三','张三','x','02',0,'')");
    // The new password is read twice from stdin, and only the named operator's hash changes, while
    // admin keeps the factory password.
    const auto reset = program.run({"--reset-password", "张三"}, "2468\n2468\n");
    EXPECT_EQ(reset.rc, 0) << qPrintable(reset.out);
    EXPECT_TRUE(plat::verifyPassword(program.serverScalar("select pd from userk where dm = '张三'"), "2468"));
    EXPECT_TRUE(plat::verifyPassword(program.serverScalar("select pd from userk where dm = 'admin'"), dbsetup::factoryPassword()));
    const struct {
        const char* code;
        const char* input;
        const char* says;
    } refused[] = {{"nobody", "2468\n2468\n", "nobody"},
                   {"admin", "abc\nabc\n", "数字"},
                   {"admin", "\n\n", "数字"},
                   {"admin", "2468\n2469\n", "两次输入的密码不一致"},
                   {"admin", "2468\n", "两次输入的密码不一致"}};
    // The refusals cover an unknown code, non-digits, an empty entry, a mismatch and a missing
    // second line. Each exits 1 with its message fragment and leaves admin's password unchanged.
    for (const auto& r : refused) {
        const auto result = program.run({"--reset-password", r.code}, r.input);
        EXPECT_EQ(result.rc, 1) << r.code;
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(r.says))) << qPrintable(result.out);
    }
    EXPECT_TRUE(plat::verifyPassword(program.serverScalar("select pd from userk where dm = 'admin'"), dbsetup::factoryPassword()));
}

// A server database is created only by the explicit set-up, in a database the server's
// administrator may have made, with the pinyin ordering, and replaced only when its name is
// typed.
TEST(Setup, SharedDatabaseIsCreatedAndReplacedOnlyWhenAsked)
{
    if (!TestSystem::postgres())
        GTEST_SKIP() << "PostgreSQL only";
    SetupProgram program;
    // Before any database exists, the check refuses, naming server_db and the settings file, and
    // creates nothing.
    auto check = program.run({"--if-missing", "--server-only"});
    EXPECT_EQ(check.rc, 1);
    EXPECT_TRUE(check.out.contains("server_db") && check.out.contains(program.settingsFile())) << qPrintable(check.out);
    EXPECT_EQ(program.serverScalar("select 1"), "no database");

    // An empty database made beforehand by the server's administrator: without ICU, refused.
    const QString name = program.serverParams().database;
    {
        plat::Connection admin("setup-test-admin");
        ASSERT_TRUE(admin.open(SetupProgram::maintenance()));
        // A database made from template0 without an ICU locale is refused with a message about
        // pinyin. Recreated with the ICU zh locale, the same database is accepted and built.
        admin.run(QStringLiteral("create database \"%1\" template template0").arg(name));
    }
    auto made = program.run({"--server-only"});
    EXPECT_EQ(made.rc, 1);
    EXPECT_TRUE(made.out.contains("拼音")) << qPrintable(made.out);
    {
        plat::Connection admin("setup-test-admin");
        ASSERT_TRUE(admin.open(SetupProgram::maintenance()));
        admin.run(QStringLiteral("drop database \"%1\"").arg(name));
        admin.run(QStringLiteral("create database \"%1\" template template0 locale_provider icu icu_locale 'zh' locale 'C.UTF-8'").arg(name));
    }
    made = program.run({"--server-only"});
    EXPECT_EQ(made.rc, 0) << qPrintable(made.out);
    EXPECT_EQ(program.serverProblem(), "");
    program.serverRun("insert into w_khmcb(khmc) values('老客户')");

    // Replacing needs --overwrite plus --drop-confirmed followed by the exact database name. Each
    // missing or wrong piece is refused with the customer row kept, and only the full form empties
    // w_khmcb.
    const struct {
        QStringList args;
        int rc;
        const char* says;
        const char* customers;
    } replace[] = {
        {{"--server-only"}, 1, "--overwrite", "1"},
        {{"--server-only", "--overwrite"}, 1, "--drop-confirmed", "1"},
        {{"--server-only", "--overwrite", "--drop-confirmed", "other"}, 1, "不符", "1"},
        {{"--server-only", "--overwrite", "--drop-confirmed", name}, 0, "已建立", "0"},
    };
    for (const auto& r : replace) {
        const auto result = program.run(r.args);
        EXPECT_EQ(result.rc, r.rc) << qPrintable(r.args.join(' '));
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(r.says))) << qPrintable(result.out);
        EXPECT_EQ(program.serverScalar("select count(*) from w_khmcb"), r.customers) << qPrintable(r.args.join(' '));
    }
    EXPECT_EQ(program.serverProblem(), "");
}

// Moving from the embedded file to a server: every row with its iid, operators and rights
// included, and the next save on the server gets a new iid.
TEST(Setup, EmbeddedDataMovesToTheServerAndTheNextSaveWorks)
{
    if (!TestSystem::postgres())
        GTEST_SKIP() << "PostgreSQL only";
    // An embedded database is built as a server database file. Three customers are added, then one
    // is deleted and inserted again, so the iids run 1, 3, 4. An operator with one right is added
    // too.
    QTemporaryDir dir;
    const QString file = dir.filePath("mbtqdb.db");
    plat::ConnectionParams lite;
    lite.file = file;
    QString error;
    ASSERT_TRUE(dbsetup::createServerDatabase(lite, false, &error)) << qPrintable(error);
    {
        plat::Connection c("embedded");
        ASSERT_TRUE(c.open(lite));
        for (const char* name : {"张三运输", "阿里物流", "李四货运"})
            c.run(QStringLiteral("insert into w_khmcb(khmc) values('%1')").arg(QString::fromUtf8(name)));
        c.run("delete from w_khmcb where khmc = '阿里物流'"); // a gap in the iids
        c.run("insert into w_khmcb(khmc) values('阿里物流')");
        c.run("insert into userk(dm,loginuser,pd,userid,yfjejx,ckmc) values('0007','王五','x','07',0,'')");
        c.run("insert into yhqxb(loginuser,funcename,funccname) values('0007','N30','车辆信息设置')");
    }
    SetupProgram program;
    ASSERT_EQ(program.run({"--server-only"}).rc, 0);
    const auto moved = program.run({"--copy-embedded", file});
    ASSERT_EQ(moved.rc, 0) << qPrintable(moved.out);
    EXPECT_EQ(program.serverScalar("select string_agg(khmc, ',' order by khmc) from w_khmcb"), "阿里物流,李四货运,张三运输");
    // The re-inserted customer keeps iid 4 on the server, as it had in the embedded file.
    EXPECT_EQ(program.serverScalar("select iid from w_khmcb where khmc = '阿里物流'"), "4");
    EXPECT_EQ(program.serverScalar("select count(*) from yhqxb where loginuser = '0007'"), "1");
    EXPECT_EQ(program.serverScalar("select userid from userk where dm = '0007'"), "07");
    program.serverRun("insert into w_khmcb(khmc) values('新客户')");
    // The next insert on the server gets iid 5, one past the highest copied iid.
    EXPECT_EQ(program.serverScalar("select iid from w_khmcb where khmc = '新客户'"), "5");
    EXPECT_EQ(program.serverProblem(), "");

    // A second move into a server that now holds the company's data is refused.
    const auto again = program.run({"--copy-embedded", file});
    // A second copy into a server that already holds business rows exits 1 with 已有业务数据.
    EXPECT_EQ(again.rc, 1);
    EXPECT_TRUE(again.out.contains("已有业务数据")) << qPrintable(again.out);
}

} // namespace

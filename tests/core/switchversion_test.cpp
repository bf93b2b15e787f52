// A database of another version put in place under running programs: the program re-reads the
// version whenever it reconnects and ends with the login's message, and the administrator's
// server switch refuses such a database (or a missing one) before it ends any session.
#include "guard.h"
#include "schemaversion.h"
#include "testsystem.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

void expectEndedWithTheLoginsMessage(const TestSystem& sys)
{
    ASSERT_EQ(sys.answers.messages.size(), 1) << qPrintable(sys.answers.texts().join('|'));
    EXPECT_TRUE(sys.answers.texts().first().startsWith("SQL数据库连接不对！\n数据库是旧版本")) << qPrintable(sys.answers.texts().first());
    EXPECT_TRUE(sys.answers.messages.first().details.contains("qcfleet-setup --upgrade"));
    EXPECT_FALSE(dbhouse->adoacccon.isOpen());
}

QString otherConnectionScalar(const QString& sql)
{
    plat::Connection other("switch-test-other");
    plat::ConnectionParams p = dbhouse->serverParams(GlobalSettings->server_name);
    QString error;
    if (!other.open(p, &error))
        return "open failed: " + error;
    plat::Dataset q("switch-test-q", &other);
    q.open(sql);
    return q.isEmpty() ? QString() : q.text(q.fieldName(0));
}

} // namespace

TEST(SwitchedDatabase, TheReconnectBeforeAWindowsWorkEndsTheProgramOnAnotherVersion)
{
    TestSystem sys;
    sys.exec("update schema_version set version = 1");
    plat::guarded(nullptr, [] { dbhouse->EnsureServerConnection(); });
    expectEndedWithTheLoginsMessage(sys);

    // Nothing reaches that database any more: no statement opens the connection again.
    sys.answers.clear();
    plat::guarded(nullptr, [] { dbhouse->qins->execSql("insert into w_khmcb(khmc) values('换库后的客户')"); });
    EXPECT_EQ(sys.answers.messages.size(), 1);
    EXPECT_EQ(otherConnectionScalar("select count(*) from w_khmcb"), "0");
}

// The server restarted or the switch ended the session: the connection reopens by itself at the
// next statement, reads the version again, and the save never reaches the other database.
TEST(SwitchedDatabase, ALostServerConnectionReopensOnlyOnTheSameVersion)
{
    if (!TestSystem::postgres())
        GTEST_SKIP() << "a server connection only";
    TestSystem sys;
    const QString pid = sys.scalar("select pg_backend_pid()");
    EXPECT_EQ(otherConnectionScalar("select count(pg_terminate_backend(" + pid + "))"), "1");
    // The same version: the save goes on as if nothing happened.
    plat::guarded(nullptr, [] { dbhouse->qins->execSql("insert into w_khmcb(khmc) values('重连后的客户')"); });
    EXPECT_EQ(sys.answers.texts(), QStringList{});
    EXPECT_EQ(otherConnectionScalar("select count(*) from w_khmcb"), "1");

    otherConnectionScalar("update schema_version set version = 1");
    const QString pid2 = sys.scalar("select pg_backend_pid()");
    otherConnectionScalar("select count(pg_terminate_backend(" + pid2 + "))");
    plat::guarded(nullptr, [] { dbhouse->qins->execSql("insert into w_khmcb(khmc) values('换库后的客户')"); });
    expectEndedWithTheLoginsMessage(sys);
    EXPECT_EQ(otherConnectionScalar("select count(*) from w_khmcb"), "1");
}

// server-switch.sh under a workstation's open session: a restored database of another version,
// or one that is not there, is refused before anything is changed or any session ended.
TEST(SwitchedDatabase, TheServerSwitchRefusesAnotherVersionOrAMissingDatabaseAndEndsNoSession)
{
    if (!TestSystem::postgres())
        GTEST_SKIP() << "a server database only";
    TestSystem sys;
    const PgTestServer server = PgTestServer::fromEnvironment();
    const QString db = GlobalSettings->server_db;
    const QString restored = db + "_restored";
    {
        plat::Connection admin("switch-test-admin");
        plat::ConnectionParams p = dbhouse->serverParams(GlobalSettings->server_name);
        p.database = "postgres";
        QString error;
        ASSERT_TRUE(admin.open(p, &error)) << qPrintable(error);
        admin.run("drop database if exists \"" + restored + "\"");
        admin.run("create database \"" + restored + "\"");
    }
    {
        plat::Connection r("switch-test-restored");
        plat::ConnectionParams p = dbhouse->serverParams(GlobalSettings->server_name);
        p.database = restored;
        QString error;
        ASSERT_TRUE(r.open(p, &error)) << qPrintable(error);
        r.run("create table schema_version (version integer not null)");
        r.run("insert into schema_version values (1)");
    }
    const QString pid = sys.scalar("select pg_backend_pid()");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", server.host);
    env.insert("PGPORT", QString::number(server.port));
    env.insert("PGUSER", server.user);
    const struct {
        QString restored;
        const char* says;
    } cases[] = {
        {restored, "是版本 1"},
        {db + "_nowhere", "没有数据库"},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("bash", {QStringLiteral(QCFLEET_SCRIPTS_DIR) + "/admin/server-switch.sh", db, c.restored});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAll());
        EXPECT_NE(p.exitCode(), 0) << qPrintable(out);
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.says))) << qPrintable(out);
        // The clerk's session goes on, on the database it had.
        EXPECT_EQ(sys.scalar("select pg_backend_pid()"), pid);
        EXPECT_EQ(sys.scalar("select current_database()"), db);
        EXPECT_EQ(otherConnectionScalar("select case when datallowconn then 'yes' else 'no' end from pg_database where datname = current_database()"), "yes");
    }
    EXPECT_EQ(sys.scalar("select max(version) from schema_version"), QString::number(schema::kCurrentVersion));

    plat::Connection admin("switch-test-admin");
    plat::ConnectionParams p = dbhouse->serverParams(GlobalSettings->server_name);
    p.database = "postgres";
    ASSERT_TRUE(admin.open(p));
    admin.run("drop database if exists \"" + restored + "\"");
}

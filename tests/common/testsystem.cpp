/*
 * Builds one fresh installation per test by copying template databases that are made once per test
 * program. The templates are built lazily on the first TestSystem: a local SQLite file, plus
 * either a SQLite server file or, when QCFLEET_TEST_BACKEND is "postgres", a PostgreSQL template
 * database. Each TestSystem copies them into its own temporary program folder, or clones the
 * PostgreSQL template under a new name. It then installs its settings and data module as the
 * program's globals. The destructor and releaseTemplates, which main calls after all tests, drop
 * the PostgreSQL databases again.
 */
#include "testsystem.h"

#include "apppaths.h"
#include "clock.h"
#include "dbcause.h"
#include "dbsetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QString envText(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Host, port and user come from the environment and no password is set; only the database name
// varies, so the same server serves the maintenance database, the template and each test copy.
plat::ConnectionParams pgParams(const QString& database)
{
    const PgTestServer s = PgTestServer::fromEnvironment();
    plat::ConnectionParams p;
    p.backend = plat::Backend::Postgres;
    p.host = s.host;
    p.port = s.port;
    p.user = s.user;
    p.database = database;
    return p;
}

// Databases are made once per test program by the set-up program, then copied for each test.
struct Templates {
    QTemporaryDir dir;
    QString serverFile;
    QString localFile;
    QString pgTemplate;
    // Numbers the PostgreSQL copies made by this process: the first test's copy is
    // qcfleet_t_<pid>_1 and the next is _2. The pid keeps test programs running at the same time
    // apart.
    int counter = 0;

    Templates()
    {
        localFile = dir.filePath(QStringLiteral("tqvdemo.db"));
        QString error;
        if (!dbsetup::createLocalDatabase(localFile, true, &error))
            qFatal("local template: %s", qPrintable(error));
        if (TestSystem::postgres()) {
            pgTemplate = QStringLiteral("qcfleet_tpl_%1").arg(QCoreApplication::applicationPid());
            if (!dbsetup::createServerDatabase(pgParams(pgTemplate), true, &error))
                qFatal("server template: %s", qPrintable(error));
        } else {
            serverFile = dir.filePath(QStringLiteral("mbtqdb.db"));
            plat::ConnectionParams p;
            p.file = serverFile;
            if (!dbsetup::createServerDatabase(p, true, &error))
                qFatal("server template: %s", qPrintable(error));
        }
    }

    ~Templates()
    {
        if (!pgTemplate.isEmpty())
            dropPg(pgTemplate);
    }

    static void dropPg(const QString& name)
    {
        // A new connection name on each call keeps this admin connection from sharing a name with
        // any connection that is still open.
        plat::Connection admin(QStringLiteral("test-drop-") + QUuid::createUuid().toString(QUuid::Id128));
        // Drops from the maintenance database, because PostgreSQL refuses to drop the database a
        // session is connected to. With (force) ends any sessions still on it, and errors are
        // swallowed so teardown never throws.
        if (admin.open(pgParams(QStringLiteral("postgres")))) {
            try {
                admin.run(QStringLiteral("drop database if exists \"%1\" with (force)").arg(name));
            } catch (...) {
            }
        }
    }
};

std::unique_ptr<Templates>& templateHolder()
{
    // Built on the first call to templates() and destroyed by releaseTemplates, whose destructor
    // then drops the PostgreSQL template.
    static std::unique_ptr<Templates> t;
    return t;
}

Templates& templates()
{
    if (!templateHolder())
        templateHolder() = std::make_unique<Templates>();
    return *templateHolder();
}

} // namespace

PgTestServer PgTestServer::fromEnvironment()
{
    PgTestServer s;
    s.host = envText("QCFLEET_PG_HOST");
    if (s.host.isEmpty())
        s.host = QStringLiteral("127.0.0.1");
    // Gives 0 when the variable is unset or not a number, and available() then reports no server.
    s.port = envText("QCFLEET_PG_PORT").toInt();
    s.user = envText("QCFLEET_PG_USER");
    if (s.user.isEmpty())
        s.user = QStringLiteral("postgres");
    return s;
}

void TestSystem::releaseTemplates()
{
    templateHolder().reset();
}

bool TestSystem::postgres()
{
    return envText("QCFLEET_TEST_BACKEND") == QLatin1String("postgres");
}

TestSystem::TestSystem(bool openLocal, bool openServer)
{
    Templates& t = templates();
    plat::setProgramFilePath(programFile());
    QDir(m_dir.path()).mkpath(QStringLiteral("dat"));
    QFile::copy(t.localFile, m_dir.filePath(QStringLiteral("dat/tqvdemo.db")));

    settings = std::make_unique<TGlobal>();
    if (postgres()) {
        const PgTestServer s = PgTestServer::fromEnvironment();
        // The counter grows across tests of one program, so a copy whose drop failed cannot block
        // the next create.
        m_pgDatabase = QStringLiteral("qcfleet_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++t.counter);
        plat::Connection admin(QStringLiteral("test-create"));
        QString error;
        if (!admin.open(pgParams(QStringLiteral("postgres")), &error))
            qFatal("test server: %s", qPrintable(error));
        admin.run(QStringLiteral("create database \"%1\" template \"%2\"").arg(m_pgDatabase, t.pgTemplate));
        settings->server_type = QStringLiteral("postgres");
        settings->server_name = s.host;
        settings->server_port = QString::number(s.port);
        settings->server_db = m_pgDatabase;
        settings->server_user = s.user;
        settings->server_password = QString();
    } else {
        QFile::copy(t.serverFile, m_dir.filePath(QStringLiteral("dat/mbtqdb.db")));
    }
    // The globals point into this object until the destructor clears them.
    GlobalSettings = settings.get();
    module = std::make_unique<Tdbhouse>();
    dbhouse = module.get();
    // As the program shows it (app/startup.cpp).
    Tdbhouse::setServerRefusalShown(plat::reportReconnectRefusal);

    OperatorCode = QStringLiteral("admin");
    OperatorName = QStringLiteral("管理员");
    OperatorId = QStringLiteral("01");
    LoginSucceeded = false;
    CurrentRowId = 0;
    VehicleSourceFlag = true;
    CurrentOrderNumber.clear();
    // Undoes any clock that an earlier test fixed and did not release.
    plat::releaseClock();

    if (openLocal) {
        QString error;
        if (!dbhouse->OpenLocalDatabase(&error))
            qFatal("local database: %s", qPrintable(error));
    }
    if (openServer)
        this->openServer();
}

TestSystem::~TestSystem()
{
    // Destroys the module before the settings and clears both global pointers, so no later code
    // reaches freed objects.
    module.reset();
    dbhouse = nullptr;
    GlobalSettings = nullptr;
    settings.reset();
    if (!m_pgDatabase.isEmpty())
        Templates::dropPg(m_pgDatabase);
    plat::releaseClock();
    plat::setProgramFilePath(QString());
}

QString TestSystem::programFile() const
{
    return m_dir.filePath(QStringLiteral("qcfleet"));
}

void TestSystem::openServer()
{
    QString error;
    if (!dbhouse->OpenServerDatabase(settings->server_name, &error))
        qFatal("server database: %s", qPrintable(error));
}

QString TestSystem::scalar(const QString& sql)
{
    plat::Dataset q(QStringLiteral("test"), &dbhouse->adoacccon);
    q.open(sql);
    // Empty when the result has no columns.
    return q.fieldCount() > 0 ? q.textAt(0, 0) : QString();
}

QString TestSystem::localScalar(const QString& sql)
{
    plat::Dataset q(QStringLiteral("test"), &dbhouse->bdado);
    q.open(sql);
    return q.fieldCount() > 0 ? q.textAt(0, 0) : QString();
}

void TestSystem::exec(const QString& sql)
{
    plat::Dataset q(QStringLiteral("test"), &dbhouse->adoacccon);
    q.execSql(sql);
}

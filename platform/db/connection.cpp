#include "connection.h"

#include "apppaths.h"
#include "collation.h"
#include "dberror.h"
#include "decimalsum.h"
#include "drivercell.h"
#include "pgarray.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

#include <sqlite3.h>

namespace plat {
namespace {
int savepointCounter = 0;

// How the server's session list (pg_stat_activity) names this connection: the program and the
// workstation, as "qcfleet@ws3". The server keeps printable ASCII only, and the driver passes
// the value unquoted: anything else becomes "_".
QString applicationName()
{
    QString name = QFileInfo(programFilePath()).fileName() + QLatin1Char('@') + QSysInfo::machineHostName();
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('@') && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return name.left(63);
}

// libpq's PQtransactionStatus, from the libpq that Qt's PostgreSQL driver loaded.
int pgTransactionStatus(pg_conn* conn)
{
    static int (*status)(const pg_conn*) = nullptr;
    static const bool loaded = [] {
        loadLibpqFunction(status, "PQtransactionStatus");
        return true;
    }();
    (void)loaded;
    constexpr int unknown = 4; // PQTRANS_UNKNOWN: the connection is gone
    return status && conn ? status(conn) : unknown;
}
} // namespace

Connection::Connection(QString name) : m_name(std::move(name)) {}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

bool Connection::open(const ConnectionParams& params, QString* error)
{
    close();
    ++m_generation;
    m_params = params;
    m_failed = false;
    m_lost = false;
    m_closedByProgram = false;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        close();
        return false;
    };
    const QString driver = params.backend == Backend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driver, m_name);
    if (db.driverName() != driver) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        db = QSqlDatabase::addDatabase(driver, m_name);
    }
    if (!db.isValid())
        return fail(QStringLiteral("数据库驱动 %1 不可用").arg(driver));

    if (params.backend == Backend::Sqlite) {
        const QFileInfo fi(params.file);
        if (!fi.exists() || !fi.isFile())
            return fail(QStringLiteral("数据库文件不存在：%1").arg(params.file));
        db.setDatabaseName(params.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        db.setHostName(params.host);
        db.setPort(params.port);
        db.setDatabaseName(params.database);
        db.setUserName(params.user);
        db.setPassword(params.password);
        // The server's notices (a DROP ... IF EXISTS that finds nothing) are news to nobody:
        // libpq would print them on the terminal of the set-up program.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=%2;options='-c client_min_messages=warning'")
                                 .arg(params.connectTimeoutSeconds)
                                 .arg(applicationName()));
    }
    if (!db.open())
        return fail(failureText(db.lastError()));

    QSqlQuery probe(db);
    if (params.backend == Backend::Sqlite) {
        // A file that is not a database, or a locked one, opens without error: the first
        // statement tells.
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
            return fail(failureText(probe.lastError()));
        if (!registerSqliteCollation(sqliteHandle(db)))
            return fail(QStringLiteral("无法注册排序规则"));
        if (!registerSqliteScale(sqliteHandle(db)))
            return fail(QStringLiteral("无法注册数据库函数"));
        probe.exec(QStringLiteral("pragma journal_mode=wal"));
        probe.exec(QStringLiteral("pragma synchronous=normal"));
    } else {
        if (!probe.exec(QStringLiteral("set datestyle to ISO, YMD")))
            return fail(failureText(probe.lastError()));
    }
    return true;
}

bool Connection::transactionStands() const
{
    if (m_depth == 0 || m_lostBy || !isOpen())
        return false;
    if (m_params.backend == Backend::Sqlite) {
        sqlite3* handle = sqliteHandle(database());
        return handle && sqlite3_get_autocommit(handle) == 0;
    }
    // Active, idle in a transaction, or in a failed transaction that a rollback to a savepoint
    // recovers; idle or unknown means the transaction is gone.
    const int status = pgTransactionStatus(pgConnection(database()));
    return status == 1 || status == 2 || status == 3;
}

DbError Connection::failedInTransaction(const DbError& e)
{
    if (e.transactionLost())
        return e;
    if (transactionStands())
        return e;
    m_lostBy = std::make_unique<DbError>(e.endingTransaction());
    return *m_lostBy;
}

void Connection::refuseInLostTransaction() const
{
    if (m_depth > 0 && m_lostBy)
        throw *m_lostBy;
}

void Connection::close()
{
    m_closedByProgram = true;
    m_lostBy.reset();
    ++m_generation;
    emit m_events.aboutToClose();
    m_lockQuery.reset();
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
    m_depth = 0;
}

bool Connection::connected()
{
    if (!isOpen())
        return false;
    if (m_params.backend == Backend::Sqlite || m_depth > 0)
        return true;
    // libpq reports a dropped server only when a statement fails: ask it.
    QSqlQuery probe(database());
    if (probe.exec(QStringLiteral("select 1")))
        return true;
    return false;
}

bool Connection::reopenIfLost()
{
    if (m_params.backend != Backend::Postgres || m_depth > 0 || m_closedByProgram)
        return false;
    // The driver closes a connection it found broken; an open one is asked.
    if (isOpen()) {
        QSqlQuery probe(database());
        if (probe.exec(QStringLiteral("select 1")))
            return false; // the statement failed by itself
    }
    reopen();
    return true;
}

void Connection::reopenIfLostBefore()
{
    // Closed by a failed reopen, or by the driver that found the server gone.
    const bool wanted = m_lost || !m_closedByProgram;
    if (m_params.backend == Backend::Postgres && m_depth == 0 && wanted && !isOpen())
        reopen();
}

void Connection::reopen()
{
    QString error;
    const ConnectionParams params = m_params;
    if (!open(params, &error)) {
        m_lost = true; // the next action tries again
        throw DbError(error);
    }
    if (!m_reopenCheck)
        return;
    QString problem;
    try {
        problem = m_reopenCheck(*this);
    } catch (const DbError&) {
        close();
        m_lost = true; // not read: the next action tries again
        throw;
    } catch (...) {
        close();
        throw;
    }
    if (!problem.isEmpty()) {
        close();
        throw DbError(problem);
    }
}

void Connection::run(const QString& statement)
{
    emit m_events.aboutToRun();
    send([&] {
        QSqlQuery q(database());
        if (!q.exec(statement))
            throw dbErrorOf(q.lastError());
    });
}

void Connection::begin()
{
    emit m_events.aboutToRun();
    if (m_depth == 0) {
        if (m_params.backend == Backend::Sqlite) {
            // A deferred transaction that reads first cannot wait for the write lock later:
            // SQLite refuses it at once ("database is locked"), since its snapshot is stale.
            run(QStringLiteral("begin immediate"));
        } else {
            send([&] {
                QSqlDatabase db = database();
                if (!db.transaction())
                    throw dbErrorOf(db.lastError());
            });
        }
    }
    ++m_depth;
}

void Connection::lockKey(const QString& key)
{
    lockKeys({key});
}

void Connection::lockKeys(const QStringList& keys)
{
    if (m_params.backend != Backend::Postgres || keys.isEmpty())
        return;
    QString array = QStringLiteral("{");
    for (const QString& key : keys) {
        if (array.size() > 1)
            array += QLatin1Char(',');
        appendPgArrayText(array, key);
    }
    array += QLatin1Char('}');
    send([&] { lockArray(array); });
}

void Connection::lockArray(const QString& array)
{
    // Closing the connection (a reopen too) gives the statement up: it is prepared again here.
    if (!m_lockQuery) {
        m_lockQuery = std::make_unique<QSqlQuery>(database());
        // The first number keeps these locks apart from any other use of advisory locks; the
        // keys come as one array and are locked in its order.
        if (!m_lockQuery->prepare(QStringLiteral(
                "select pg_advisory_xact_lock(20817, hashtext(k)) from unnest(cast(? as text[])) as k"))) {
            const DbError error = dbErrorOf(m_lockQuery->lastError());
            m_lockQuery.reset();
            throw error;
        }
    }
    m_lockQuery->bindValue(0, array);
    if (!m_lockQuery->exec())
        throw dbErrorOf(m_lockQuery->lastError());
    m_lockQuery->finish();
}

void Connection::commit()
{
    emit m_events.aboutToRun();
    if (m_depth == 0)
        return;
    if (m_lostBy) {
        // Nothing of the transaction is left to commit.
        const DbError lost = *m_lostBy;
        rollback();
        throw lost;
    }
    if (--m_depth == 0) {
        QSqlDatabase db = database();
        if (!db.commit()) {
            const QString text = failureText(db.lastError());
            db.rollback();
            throw DbError(text);
        }
    }
}

void Connection::rollback()
{
    emit m_events.aboutToRun();
    if (m_depth == 0)
        return;
    m_depth = 0;
    m_lostBy.reset();
    database().rollback();
}

Transaction::Transaction(Connection& connection) : m_conn(connection)
{
    if (m_conn.inTransaction()) {
        m_savepoint = QStringLiteral("tx_%1").arg(++savepointCounter);
        m_conn.run(QStringLiteral("savepoint ") + m_savepoint);
    } else {
        m_conn.begin();
    }
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    if (!m_savepoint.isEmpty()) {
        try {
            m_conn.run(QStringLiteral("rollback to savepoint ") + m_savepoint);
        } catch (...) {
        }
    } else {
        m_conn.rollback();
    }
}

void Transaction::commit()
{
    m_done = true;
    if (!m_savepoint.isEmpty())
        m_conn.run(QStringLiteral("release savepoint ") + m_savepoint);
    else
        m_conn.commit();
}

Savepoint::Savepoint(Connection& connection) : m_conn(connection), m_name(QStringLiteral("sp_%1").arg(++savepointCounter))
{
    m_conn.run(QStringLiteral("savepoint ") + m_name);
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        m_conn.run(QStringLiteral("rollback to savepoint ") + m_name);
    } catch (...) {
    }
}

void Savepoint::release()
{
    m_done = true;
    m_conn.run(QStringLiteral("release savepoint ") + m_name);
}

} // namespace plat

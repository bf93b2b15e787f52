#include "dbsetup.h"

#include "dataset.h"
#include "dberror.h"
#include "openers.h"
#include "passwordhash.h"
#include "runlock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>
#include <cerrno>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// Resources of a static library must be pulled in by name.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace dbsetup {
namespace {

QString connectionName(const char* purpose)
{
    return QLatin1String(purpose) + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128);
}

QString quoteIdentifier(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

plat::ConnectionParams sqliteParams(const QString& file)
{
    plat::ConnectionParams p;
    p.backend = plat::Backend::Sqlite;
    p.file = file;
    return p;
}

// The local database is always an SQLite file beside the program.
QString schemaFile(bool server, plat::Backend backend)
{
    if (!server)
        return QStringLiteral("local.sqlite.sql");
    return backend == plat::Backend::Sqlite ? QStringLiteral("server.sqlite.sql") : QStringLiteral("server.postgres.sql");
}

QStringList namesAfter(const QStringList& statements, const QString& pattern)
{
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& s : statements)
        if (const auto m = re.match(s); m.hasMatch() && !out.contains(m.captured(1)))
            out << m.captured(1);
    return out;
}

// The tables of one database as its schema file creates them, in that order.
QStringList ownTables(bool server, plat::Backend backend)
{
    return namesAfter(schemaStatements(schemaFile(server, backend)), QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"));
}

// The server tables that a fresh set-up fills: operators, rights, functions, option lists.
QStringList seededTables()
{
    QStringList tables = namesAfter(schemaStatements(QStringLiteral("seed.sql")), QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\\w+)"));
    return tables << QStringLiteral("userk");
}

void seedAdministrator(plat::Connection& conn)
{
    plat::Dataset q(QStringLiteral("setup"), &conn);
    q.setSql(QStringLiteral("insert into userk(dm,loginuser,pd,userid,yfjejx,ckmc) "
                            "values(:dm,:loginuser,:pd,:userid,:yfjejx,:ckmc)"));
    q.setText(QStringLiteral("dm"), QStringLiteral("admin"));
    q.setText(QStringLiteral("loginuser"), QStringLiteral("管理员"));
    q.setText(QStringLiteral("pd"), plat::hashPassword(factoryPassword()));
    q.setText(QStringLiteral("userid"), QStringLiteral("01"));
    q.setInteger(QStringLiteral("yfjejx"), 1);
    q.setText(QStringLiteral("ckmc"), QString());
    q.execSql();
}

// Tables, rows and the version mark, in one transaction: the mark comes last, so a database
// without it never looks complete. Tables named in replace go first (an overwrite). With
// rowsFrom set, the rows come from there in place of those a fresh system gets (an upgrade).
void fill(plat::Connection& conn, bool server, const QStringList& replace,
          const std::function<void(plat::Connection&)>& rowsFrom = {})
{
    QStringList statements = schemaStatements(schemaFile(server, conn.backend()));
    if (statements.isEmpty())
        throw plat::DbError(QStringLiteral("找不到建表脚本"));
    if (server && !rowsFrom)
        statements += schemaStatements(QStringLiteral("seed.sql"));
    plat::Transaction tx(conn);
    if (conn.backend() == plat::Backend::Postgres)
        conn.run(QStringLiteral("set local lock_timeout = '10s'"));
    for (const QString& table : replace)
        conn.run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdentifier(table)));
    for (const QString& s : statements)
        conn.run(s);
    if (rowsFrom)
        rowsFrom(conn);
    else if (server)
        seedAdministrator(conn);
    for (const QString& s : schema::markStatements())
        conn.run(s);
    tx.commit();
}

void removeSqliteFiles(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

bool syncPath(const QString& path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString buildingName(const QString& file, qint64 pid)
{
    return QStringLiteral("%1.new-%2").arg(file).arg(pid);
}

// Only one process may replace an embedded file: none of the programs that work on its
// folder may be running (they would go on saving into the replaced file). The refusal names
// the programs that hold the lock; a program of an earlier release holds none, so whoever
// has the file itself open is refused as well.
bool lockFolderOf(plat::DataFolderLock& lock, const QString& file, QString* error)
{
    const QString folder = QFileInfo(file).absolutePath();
    const QString lockFile = plat::dataFolderLockPath(folder);
    if (!lock.acquire(folder, plat::DataFolderLock::Mode::Exclusive, error)) {
        // The folder too: a program holds it even when its lock file was deleted and made again.
        const QString holders = describeOpeners(processesWithOpen({folder, lockFile}));
        if (error && !holders.isEmpty())
            *error += QStringLiteral("\n正在使用的进程：\n") + holders;
        return false;
    }
    const QString openers = describeOpeners(processesWithOpen({file, file + QLatin1String("-wal")}));
    if (openers.isEmpty())
        return true;
    lock.release();
    if (error)
        *error = QStringLiteral("有程序正打开着数据库文件 %1（例如旧版程序，它不持有锁文件）：请先关闭所有打开它的程序。\n正在使用的进程：\n%2")
                     .arg(file, openers);
    return false;
}

// SQLite's words for a file another process holds: a program that this account cannot see
// (another account's, of an earlier release) has it open.
QString lockedFileText(const QString& text, const QString& file)
{
    if (!text.contains(QLatin1String("database is locked")))
        return text;
    return QStringLiteral("数据库文件 %1 正被别的程序打开着（可能是其他账户或旧版的程序）：请先关闭所有打开它的程序。（%2）").arg(file, text);
}

// Files that a set-up killed while building left behind: their process is gone.
void removeAbandonedBuilds(const QString& file)
{
    const QFileInfo target(file);
    const QString prefix = target.fileName() + QLatin1String(".new-");
    const QDir dir = target.absoluteDir();
    for (const QString& name : dir.entryList({prefix + QLatin1Char('*')}, QDir::Files)) {
        bool ok = false;
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            removeSqliteFiles(dir.filePath(name.left(prefix.size()) + QString::number(pid)));
    }
}

// The new file is built beside its place and renamed into it only when complete: whatever
// stops the set-up, the place holds the old file or the new one, never half of one. With
// keepOldAs set, the old file moves there first (an upgrade keeps it as the way back).
bool buildSqliteFile(const QString& file, bool server, QString* error,
                     const std::function<void(plat::Connection&)>& rowsFrom = {}, const QString& keepOldAs = {})
{
    const QFileInfo target(file);
    plat::makeDataFolder(target.absolutePath());
    removeAbandonedBuilds(file);
    // Named after this process: two set-ups at once never build into the same file.
    const QString building = buildingName(file, QCoreApplication::applicationPid());
    removeSqliteFiles(building);
    {
        // The company's data and the operators' password hashes: readable by the owner only.
        // SQLite gives its journal files the same rights.
        QFile f(building);
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
            if (error)
                *error = QStringLiteral("无法创建文件：%1").arg(building);
            return false;
        }
    }
    {
        plat::Connection conn(connectionName("setup-file"));
        if (!conn.open(sqliteParams(building), error)) {
            removeSqliteFiles(building);
            return false;
        }
        try {
            fill(conn, server, {}, rowsFrom);
            conn.run(QStringLiteral("pragma journal_mode=delete")); // everything in the one file
        } catch (const std::exception& e) {
            conn.close();
            removeSqliteFiles(building);
            if (error)
                *error = QString::fromUtf8(e.what());
            return false;
        }
    }
    syncPath(building, false);
    if (!keepOldAs.isEmpty() &&
        std::rename(QFile::encodeName(file).constData(), QFile::encodeName(keepOldAs).constData()) != 0) {
        removeSqliteFiles(building);
        if (error)
            *error = QStringLiteral("无法把原来的数据库留作 %1").arg(keepOldAs);
        return false;
    }
    if (!keepOldAs.isEmpty())
        QFile::setPermissions(keepOldAs, QFile::ReadOwner | QFile::WriteOwner);
    // A journal left by the old file would be read into the new one.
    QFile::remove(file + QLatin1String("-wal"));
    QFile::remove(file + QLatin1String("-shm"));
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(file).constData()) != 0) {
        removeSqliteFiles(building);
        if (error)
            *error = QStringLiteral("无法把新数据库放到 %1").arg(file);
        return false;
    }
    syncPath(target.absolutePath(), true);
    return true;
}

bool anyRows(plat::Connection& conn, const QString& table)
{
    plat::Dataset q(QStringLiteral("setup-rows"), &conn);
    q.open(QStringLiteral("select count(*) as n from (select 1 from %1 limit 1) x").arg(quoteIdentifier(table)));
    return q.asInteger(QStringLiteral("n")) > 0;
}

void inspectOpen(plat::Connection& conn, bool server, Found& found)
{
    found.inspection = schema::inspect(conn, server);
    found.pinyin = schema::pinyinOrdering(conn);
    const QStringList seeded = server ? seededTables() : QStringList();
    for (const QString& table : found.inspection.tables) {
        if (seeded.contains(table) || table == schema::markTable())
            continue;
        if (anyRows(conn, table)) {
            found.holdsData = true;
            break;
        }
    }
}

Found inspectSqlite(const QString& file, bool server)
{
    Found found;
    found.exists = QFileInfo::exists(file);
    if (!found.exists)
        return found;
    plat::Connection conn(connectionName("setup-inspect"));
    if (!conn.open(sqliteParams(file), &found.openError))
        return found;
    try {
        inspectOpen(conn, server, found);
    } catch (const std::exception& e) {
        found.openError = QString::fromUtf8(e.what());
    }
    return found;
}

bool createSqlite(const QString& file, bool server, bool overwrite, QString* error)
{
    const Found found = inspectSqlite(file, server);
    if (found.exists && !found.rebuildable() && !overwrite) {
        if (error)
            *error = QStringLiteral("数据库已存在：%1（加 --overwrite 才会重建）").arg(file);
        return false;
    }
    plat::DataFolderLock lock;
    if (found.exists && !lockFolderOf(lock, file, error))
        return false;
    return buildSqliteFile(file, server, error);
}

bool createPostgres(const plat::ConnectionParams& params, bool overwrite, QString* error)
{
    const Found found = inspectServerDatabase(params);
    if (!found.error.isEmpty()) {
        if (error)
            *error = found.error;
        return false;
    }
    if (!found.exists) {
        plat::Connection admin(connectionName("setup-admin"));
        plat::ConnectionParams ap = params;
        ap.database = QStringLiteral("postgres");
        if (!admin.open(ap, error))
            return false;
        try {
            admin.run(QStringLiteral("create database %1 template template0 encoding 'UTF8' locale_provider icu "
                                     "icu_locale 'zh' locale 'C.UTF-8'")
                          .arg(quoteIdentifier(params.database)));
        } catch (const std::exception& e) {
            if (error)
                *error = QString::fromUtf8(e.what());
            return false;
        }
    } else if (!found.openError.isEmpty()) {
        if (error)
            *error = found.openError;
        return false;
    } else if (!found.pinyin) {
        if (error)
            *error = QStringLiteral("数据库 %1 的排序规则不是拼音顺序：请用 ICU 区域 zh 建库（见管理说明）").arg(params.database);
        return false;
    } else if (!found.rebuildable() && !overwrite) {
        if (error)
            *error = QStringLiteral("数据库已存在：%1（加 --overwrite 才会重建）").arg(params.database);
        return false;
    }
    plat::Connection conn(connectionName("setup-server"));
    if (!conn.open(params, error))
        return false;
    QStringList replace;
    const QStringList candidates = ownTables(true, params.backend) << schema::markTable();
    for (const QString& table : candidates)
        if (found.inspection.tables.contains(table))
            replace << table;
    try {
        fill(conn, true, replace);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

// A server database is upgraded in place, one step per version: what turns a database of the
// version before into this one. Afterwards its tables and indexes are those a fresh set-up of
// this version makes.
struct UpgradeStep {
    int version;
    QStringList postgres;
};
// Version 2 made every key by which a dialog or an import replaces or refuses a row unique,
// in place of the plain indexes on those keys; a database holding such a key twice refuses
// the upgrade whole and stays as it was.
QStringList uniqueKeyIndexes()
{
    const struct {
        const char* table;
        const char* columns;
        bool plainBefore; // version 1 had a plain index ix_… on the key
    } keys[] = {
        {"w_clxxb", "cphm", true},      {"w_wdclxxb", "cphm", true},     {"w_jsyb", "sjxm", true},
        {"w_ksaddrb", "ksaddr", true},  {"w_jsaddrb", "jsaddr", true},   {"w_khmcb", "khmc", true},
        {"w_sfxmb", "xmmc", true},      {"w_jyzmcb", "jyzmc", true},     {"w_wxcmcb", "wxcmc", true},
        {"w_gysmcb", "gysmc", true},    {"w_spmcb", "spmc", true},       {"jf_spmcbd", "spmc, xhgg", true},
        {"jf_ygb", "ygxm", true},       {"w_kxxb", "kh", true},          {"jf_khzlb", "khxm", false},
        {"jf_spmcb", "spbh, spmc", false}, {"jf_kcb", "spbh, spmc", false},
    };
    QStringList out;
    for (const auto& k : keys) {
        const QString suffix = QStringLiteral("%1_%2").arg(QLatin1String(k.table), QString::fromLatin1(k.columns).remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('_')));
        if (k.plainBefore)
            out << QStringLiteral("DROP INDEX IF EXISTS ix_%1").arg(suffix);
        out << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_%1 ON %2 (%3)").arg(suffix, QLatin1String(k.table), QLatin1String(k.columns));
    }
    return out;
}
const QList<UpgradeStep>& upgradeSteps()
{
    // Version 1 brought the mark itself.
    static const QList<UpgradeStep> steps = {{1, {}}, {2, uniqueKeyIndexes()}};
    return steps;
}

QStringList columnsOf(plat::Connection& conn, const QString& schemaName, const QString& table)
{
    plat::Dataset q(QStringLiteral("setup-columns"), &conn);
    q.open(QStringLiteral("pragma %1.table_info(%2)").arg(schemaName, quoteIdentifier(table)));
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("name"));
    return out;
}

// The rows of an older embedded file, copied into the tables of a fresh one: every column both
// have, the iids kept, and the identities where the old file left them.
void copyRowsFrom(plat::Connection& conn, const QString& oldFile, bool server)
{
    {
        QSqlQuery attach(conn.database());
        attach.prepare(QStringLiteral("attach database ? as prev"));
        attach.addBindValue(oldFile);
        if (!attach.exec())
            throw plat::DbError(attach.lastError().text());
    }
    for (const QString& table : ownTables(server, plat::Backend::Sqlite)) {
        const QStringList before = columnsOf(conn, QStringLiteral("prev"), table);
        QStringList common;
        for (const QString& c : columnsOf(conn, QStringLiteral("main"), table))
            if (before.contains(c))
                common << quoteIdentifier(c);
        if (common.isEmpty())
            continue;
        const QString list = common.join(QLatin1Char(','));
        conn.run(QStringLiteral("insert into main.%1 (%2) select %2 from prev.%1").arg(quoteIdentifier(table), list));
    }
    plat::Dataset seq(QStringLiteral("setup-sequence"), &conn);
    seq.open(QStringLiteral("select count(*) as n from prev.sqlite_master where name = 'sqlite_sequence'"));
    if (seq.asInteger(QStringLiteral("n")) > 0) {
        conn.run(QStringLiteral("delete from main.sqlite_sequence"));
        conn.run(QStringLiteral("insert into main.sqlite_sequence (name, seq) select name, seq from prev.sqlite_sequence "
                                "where name in (select name from main.sqlite_master where type = 'table')"));
    }
}

QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// An embedded file is upgraded by building a fresh file of this version and copying the old
// rows into it: its tables, collations and indexes are then exactly those of a fresh set-up.
// The old file stays beside it as FILE.before-upgrade-vN-TIME.
bool upgradeSqlite(const QString& file, bool server, int version, QString* error)
{
    plat::DataFolderLock lock;
    if (!lockFolderOf(lock, file, error))
        return false;
    {
        // Everything the last saves left in the -wal goes into the file that is kept.
        plat::Connection old(connectionName("setup-upgrade-old"));
        QString openError;
        if (!old.open(sqliteParams(file), &openError)) {
            if (error)
                *error = lockedFileText(openError, file);
            return false;
        }
        try {
            old.run(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
        } catch (const std::exception& e) {
            if (error)
                *error = lockedFileText(QString::fromUtf8(e.what()), file);
            return false;
        }
    }
    const QString kept = QStringLiteral("%1.before-upgrade-v%2-%3").arg(file).arg(version).arg(stamp());
    if (!buildSqliteFile(file, server, error, [&](plat::Connection& conn) { copyRowsFrom(conn, file, server); }, kept)) {
        if (error)
            *error = lockedFileText(*error, file);
        return false;
    }
    std::printf("%s\n", qPrintable(QStringLiteral("原来的数据库留在 %1").arg(kept)));
    std::fflush(stdout);
    return true;
}

// Refuses (throws) while any other session is connected to the server database: a program of
// the earlier release would go on saving into the upgraded tables. Earlier releases name no
// program, so every session counts; a role that may not see another's details still sees
// that it is there.
void refuseOtherSessions(plat::Connection& conn, const QString& database)
{
    plat::Dataset q(QStringLiteral("setup-sessions"), &conn);
    // A session of another role shows its account only (no right to see more): its other
    // columns are empty then, backend_type included.
    q.open(QStringLiteral("select coalesce(usename, '?') as who, "
                          "case when backend_type is null then '（无权查看）' when client_port = -1 then '本机' "
                          "else coalesce(host(client_addr), '本机') end as address, "
                          "case when backend_type is null then '（无权查看）' "
                          "else coalesce(nullif(application_name, ''), '（没有名字）') end as program "
                          "from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid() "
                          "and (backend_type is null or backend_type = 'client backend') order by backend_start"));
    q.fetchAll();
    if (q.recordCount() == 0)
        return;
    QString list;
    for (int row = 0; row < q.recordCount(); ++row)
        list += QStringLiteral("\n  账户 %1，地址 %2，程序 %3").arg(q.textAt(row, 0), q.textAt(row, 1), q.textAt(row, 2));
    throw plat::DbError(QStringLiteral("还有 %1 个连接在使用数据库 %2，没有升级，什么也没有改：请先关闭所有工作站的程序"
                                       "（它们会把数据存进升级后的表里）。正在使用的连接（账户、地址、程序）：%3")
                            .arg(q.recordCount())
                            .arg(database, list));
}

bool upgrade(const plat::ConnectionParams& params, bool server, QString* error, int* from)
{
    plat::Connection conn(connectionName("setup-upgrade"));
    QString openError;
    if (!conn.open(params, &openError)) {
        if (error)
            *error = params.backend == plat::Backend::Sqlite ? lockedFileText(openError, params.file) : openError;
        return false;
    }
    try {
        const schema::Inspection found = schema::inspect(conn, server);
        if (from)
            *from = found.version;
        if (found.state == schema::State::Current)
            return true;
        if (found.state != schema::State::Older)
            throw plat::DbError(schema::problem(conn, server));
        if (params.backend == plat::Backend::Sqlite) {
            conn.close();
            return upgradeSqlite(params.file, server, found.version, error);
        }
        refuseOtherSessions(conn, params.database);
        plat::Transaction tx(conn);
        for (const UpgradeStep& step : upgradeSteps()) {
            if (step.version <= found.version || !server)
                continue;
            for (const QString& s : step.postgres)
                conn.run(s);
        }
        if (found.tables.contains(schema::markTable()))
            conn.run(QStringLiteral("DROP TABLE %1").arg(schema::markTable()));
        for (const QString& s : schema::markStatements())
            conn.run(s);
        // Once more at the end: a program may have logged in on the old version meanwhile.
        refuseOtherSessions(conn, params.database);
        tx.commit();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

QString columnType(plat::Connection& conn, const QString& table, const QString& column)
{
    plat::Dataset q(QStringLiteral("setup-type"), &conn);
    q.setSql(QStringLiteral("select data_type from information_schema.columns "
                            "where table_schema = current_schema() and table_name = :t and column_name = :c"));
    q.setText(QStringLiteral("t"), table);
    q.setText(QStringLiteral("c"), column);
    q.open();
    return q.text(QStringLiteral("data_type"));
}

// A value of the embedded file as the server column takes it: SQLite keeps booleans as
// numbers and may hold '' where the server wants no date or number.
QVariant serverValue(const QVariant& v, const QString& type)
{
    if (v.isNull())
        return {};
    if (type == QLatin1String("boolean"))
        return QVariant(v.toLongLong() != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    if (type != QLatin1String("text") && v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return {};
    return v;
}
} // namespace

bool Found::rebuildable() const
{
    return exists && openError.isEmpty() &&
           (inspection.state == schema::State::Empty || (inspection.state == schema::State::Incomplete && !holdsData));
}

QString factoryPassword()
{
    return QStringLiteral("1");
}

QStringList schemaStatements(const QString& fileName)
{
    initSchemaResource();
    QFile f(QStringLiteral(":/schema/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    QString current;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

bool runStatements(plat::Connection& connection, const QStringList& statements, QString* error)
{
    try {
        plat::Transaction tx(connection);
        for (const QString& s : statements)
            connection.run(s);
        tx.commit();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

Found inspectServerDatabase(const plat::ConnectionParams& params)
{
    if (params.backend == plat::Backend::Sqlite)
        return inspectSqlite(params.file, true);
    Found found;
    plat::Connection conn(connectionName("setup-inspect"));
    QString openError;
    auto openAndInspect = [&] {
        if (!conn.open(params, &openError))
            return false;
        found.exists = true;
        try {
            inspectOpen(conn, true, found);
        } catch (const std::exception& e) {
            found.error = QString::fromUtf8(e.what());
        }
        return true;
    };
    if (openAndInspect())
        return found;
    // Missing, or is the server away? Ask the server's own database.
    plat::Connection admin(connectionName("setup-inspect-admin"));
    plat::ConnectionParams ap = params;
    ap.database = QStringLiteral("postgres");
    if (!admin.open(ap)) {
        found.error = openError;
        return found;
    }
    try {
        plat::Dataset q(QStringLiteral("setup-exists"), &admin);
        q.setSql(QStringLiteral("select count(*) as n from pg_database where datname = :name"));
        q.setText(QStringLiteral("name"), params.database);
        q.open();
        found.exists = q.asInteger(QStringLiteral("n")) > 0;
    } catch (const std::exception& e) {
        found.error = QString::fromUtf8(e.what());
        return found;
    }
    // A database whose creation finished between the two questions (a set-up killed while the
    // server was still creating it) opens now, and is inspected like any other.
    if (found.exists && !openAndInspect())
        found.openError = openError;
    return found;
}

Found inspectLocalDatabase(const QString& file)
{
    return inspectSqlite(file, false);
}

bool createServerDatabase(const plat::ConnectionParams& params, bool overwrite, QString* error)
{
    if (params.backend == plat::Backend::Sqlite)
        return createSqlite(params.file, true, overwrite, error);
    return createPostgres(params, overwrite, error);
}

bool createLocalDatabase(const QString& file, bool overwrite, QString* error)
{
    return createSqlite(file, false, overwrite, error);
}

bool upgradeServerDatabase(const plat::ConnectionParams& params, QString* error, int* from)
{
    return upgrade(params, true, error, from);
}

bool upgradeLocalDatabase(const QString& file, QString* error, int* from)
{
    return upgrade(sqliteParams(file), false, error, from);
}

bool checkServerFile(const QString& file, QString* error, int* version)
{
    plat::Connection conn(connectionName("setup-check"));
    if (!QFileInfo(file).isFile()) {
        if (error)
            *error = QStringLiteral("数据库文件不存在：%1").arg(file);
        return false;
    }
    if (!conn.open(sqliteParams(file), error))
        return false;
    try {
        plat::Dataset q(QStringLiteral("setup-check"), &conn);
        q.open(QStringLiteral("pragma integrity_check"));
        if (q.textAt(0, 0) != QLatin1String("ok"))
            throw plat::DbError(QStringLiteral("文件已损坏：%1").arg(q.textAt(0, 0)));
        // A complete database of an earlier version is a good backup: the one taken before an
        // upgrade is the way back to the earlier program.
        const schema::Inspection found = schema::inspect(conn, true);
        if (found.state != schema::State::Older) {
            const QString problem = schema::problem(conn, true);
            if (!problem.isEmpty())
                throw plat::DbError(problem);
        }
        if (!found.tables.contains(QStringLiteral("userk")))
            throw plat::DbError(QStringLiteral("这不是服务器数据库（没有操作员表）"));
        if (version)
            *version = found.version;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool resetPassword(const plat::ConnectionParams& params, const QString& code, const QString& password, QString* error)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(password).hasMatch()) {
        if (error)
            *error = QStringLiteral("密码必须为数字值！");
        return false;
    }
    plat::Connection conn(connectionName("setup-password"));
    if (!conn.open(params, error))
        return false;
    try {
        plat::Transaction tx(conn);
        plat::Dataset q(QStringLiteral("setup-password"), &conn);
        q.setSql(QStringLiteral("update userk set pd=:pd where dm=:dm"));
        q.setText(QStringLiteral("pd"), plat::hashPassword(password));
        q.setText(QStringLiteral("dm"), code);
        if (q.execSql() == 0)
            throw plat::DbError(QStringLiteral("没有代码为 %1 的操作员").arg(code));
        tx.commit();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool copyEmbeddedToServer(const QString& sqliteFile, const plat::ConnectionParams& target, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (target.backend != plat::Backend::Postgres)
        return fail(QStringLiteral("目标必须是 PostgreSQL 服务器上的数据库（设置文件 server_type=postgres）"));
    const Found source = inspectSqlite(sqliteFile, true);
    if (!source.exists)
        return fail(QStringLiteral("数据库文件不存在：%1").arg(sqliteFile));
    if (!source.openError.isEmpty())
        return fail(source.openError);
    if (source.inspection.state != schema::State::Current)
        return fail(QStringLiteral("%1：请先在原来的程序文件夹里运行 qcfleet-setup --upgrade").arg(sqliteFile));
    const Found dest = inspectServerDatabase(target);
    if (!dest.error.isEmpty() || !dest.openError.isEmpty())
        return fail(dest.error + dest.openError);
    if (!dest.exists || dest.inspection.state != schema::State::Current)
        return fail(QStringLiteral("服务器数据库 %1 还没有建好：先运行 qcfleet-setup --server-only").arg(target.database));
    if (dest.holdsData)
        return fail(QStringLiteral("服务器数据库 %1 里已有业务数据，不能再搬入").arg(target.database));
    if (!dest.pinyin)
        return fail(QStringLiteral("数据库 %1 的排序规则不是拼音顺序").arg(target.database));

    // No program may save into the embedded file while its rows move: those saves would stay
    // behind.
    plat::DataFolderLock lock;
    if (!lockFolderOf(lock, sqliteFile, error))
        return false;
    plat::Connection from(connectionName("setup-copy-from"));
    plat::Connection to(connectionName("setup-copy-to"));
    if (!from.open(sqliteParams(sqliteFile), error) || !to.open(target, error))
        return false;
    try {
        plat::Transaction tx(to);
        for (const QString& table : ownTables(true, plat::Backend::Postgres)) {
            to.run(QStringLiteral("delete from %1").arg(table));
            plat::Dataset rows(QStringLiteral("setup-copy-rows"), &from);
            rows.open(QStringLiteral("select * from %1 order by iid").arg(table));
            QStringList columns, types;
            for (int c = 0; c < rows.fieldCount(); ++c) {
                columns << rows.fieldName(c);
                types << columnType(to, table, rows.fieldName(c));
            }
            QStringList placeholders;
            for (int c = 0; c < columns.size(); ++c)
                placeholders << QStringLiteral(":p%1").arg(c);
            plat::Dataset insert(QStringLiteral("setup-copy-insert"), &to);
            const QString sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
            for (int r = 0; r < rows.recordCount(); ++r) {
                insert.setSql(sql);
                for (int c = 0; c < columns.size(); ++c)
                    insert.setParam(placeholders.at(c).mid(1), serverValue(rows.valueAt(r, c), types.at(c)));
                insert.execSql();
            }
            to.run(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'iid'), coalesce((select max(iid) from %1), 0) + 1, false)").arg(table));
        }
        tx.commit();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}

} // namespace dbsetup

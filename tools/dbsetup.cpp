#include "dbsetup.h"

#include "dataset.h"
#include "passwordhash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// Resources of a static library must be pulled in by name.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace dbsetup {
namespace {
QString quoteIdentifier(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool createEmptySqliteFile(const QString& file, bool overwrite, QString* error)
{
    const QFileInfo fi(file);
    if (fi.exists()) {
        if (!overwrite) {
            if (error)
                *error = QStringLiteral("数据库已存在：%1（加 --overwrite 才会重建）").arg(file);
            return false;
        }
        QFile::remove(file);
        QFile::remove(file + QLatin1String("-wal"));
        QFile::remove(file + QLatin1String("-shm"));
    }
    QDir().mkpath(fi.absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法创建文件：%1").arg(file);
        return false;
    }
    return true;
}

bool seedAdministrator(plat::Connection& conn, QString* error)
{
    plat::Dataset q(QStringLiteral("setup"), &conn);
    try {
        q.setSql(QStringLiteral("insert into userk(dm,loginuser,pd,userid,yfjejx,ckmc) "
                                "values(:dm,:loginuser,:pd,:userid,:yfjejx,:ckmc)"));
        q.setText(QStringLiteral("dm"), QStringLiteral("admin"));
        q.setText(QStringLiteral("loginuser"), QStringLiteral("管理员"));
        q.setText(QStringLiteral("pd"), plat::hashPassword(factoryPassword()));
        q.setText(QStringLiteral("userid"), QStringLiteral("01"));
        q.setInteger(QStringLiteral("yfjejx"), 1);
        q.setText(QStringLiteral("ckmc"), QString());
        q.execSql();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}
} // namespace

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

namespace {
bool createServer(const plat::ConnectionParams& params, bool overwrite, QString* error);
bool createLocal(const QString& file, bool overwrite, QString* error);

// A half-made database file is worse than none: the next start would take it for a real one.
bool removeOnFailure(bool ok, const QString& file)
{
    if (!ok && !file.isEmpty()) {
        QFile::remove(file);
        QFile::remove(file + QLatin1String("-wal"));
        QFile::remove(file + QLatin1String("-shm"));
    }
    return ok;
}
} // namespace

bool createServerDatabase(const plat::ConnectionParams& params, bool overwrite, QString* error)
{
    const bool existed = QFileInfo::exists(params.file);
    const bool ok = createServer(params, overwrite, error);
    return params.backend == plat::Backend::Sqlite && !(existed && !overwrite) ? removeOnFailure(ok, params.file) : ok;
}

bool createLocalDatabase(const QString& file, bool overwrite, QString* error)
{
    const bool existed = QFileInfo::exists(file);
    const bool ok = createLocal(file, overwrite, error);
    return existed && !overwrite ? ok : removeOnFailure(ok, file);
}

namespace {
bool createServer(const plat::ConnectionParams& params, bool overwrite, QString* error)
{
    const bool sqlite = params.backend == plat::Backend::Sqlite;
    if (sqlite) {
        if (!createEmptySqliteFile(params.file, overwrite, error))
            return false;
    } else {
        plat::Connection admin(QStringLiteral("setup-admin-") + QUuid::createUuid().toString(QUuid::Id128));
        plat::ConnectionParams ap = params;
        ap.database = QStringLiteral("postgres");
        if (!admin.open(ap, error))
            return false;
        try {
            plat::Dataset exists(QStringLiteral("exists"), &admin);
            exists.setSql(QStringLiteral("select count(*) as n from pg_database where datname = :name"));
            exists.setText(QStringLiteral("name"), params.database);
            exists.open();
            if (exists.asInteger(QStringLiteral("n")) > 0) {
                if (!overwrite) {
                    if (error)
                        *error = QStringLiteral("数据库已存在：%1（加 --overwrite 才会重建）").arg(params.database);
                    return false;
                }
                admin.run(QStringLiteral("drop database %1 with (force)").arg(quoteIdentifier(params.database)));
            }
            admin.run(QStringLiteral("create database %1 template template0 encoding 'UTF8' locale_provider icu "
                                     "icu_locale 'zh' locale 'C.UTF-8'")
                          .arg(quoteIdentifier(params.database)));
        } catch (const std::exception& e) {
            if (error)
                *error = QString::fromUtf8(e.what());
            return false;
        }
    }

    plat::Connection conn(QStringLiteral("setup-") + QUuid::createUuid().toString(QUuid::Id128));
    if (!conn.open(params, error))
        return false;
    QStringList statements = schemaStatements(sqlite ? QStringLiteral("server.sqlite.sql") : QStringLiteral("server.postgres.sql"));
    statements += schemaStatements(QStringLiteral("seed.sql"));
    if (statements.isEmpty()) {
        if (error)
            *error = QStringLiteral("找不到建表脚本");
        return false;
    }
    if (!runStatements(conn, statements, error))
        return false;
    return seedAdministrator(conn, error);
}

bool createLocal(const QString& file, bool overwrite, QString* error)
{
    if (!createEmptySqliteFile(file, overwrite, error))
        return false;
    plat::Connection conn(QStringLiteral("setup-local-") + QUuid::createUuid().toString(QUuid::Id128));
    plat::ConnectionParams p;
    p.file = file;
    if (!conn.open(p, error))
        return false;
    return runStatements(conn, schemaStatements(QStringLiteral("local.sqlite.sql")), error);
}
} // namespace

} // namespace dbsetup

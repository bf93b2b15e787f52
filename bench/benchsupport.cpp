#include "benchsupport.h"

#include "dbsetup.h"
#include "dbware.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <unistd.h>
#include <utility>
#include <cstdio>
#include <vector>

namespace bench {
namespace {

bool create(const plat::ConnectionParams& params)
{
    QString error;
    if (dbsetup::createServerDatabase(params, true, &error))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
}

void exec(QSqlQuery& query, const RawStatement& statement)
{
    query.setForwardOnly(true);
    query.prepare(statement.sql);
    for (const QVariant& value : statement.values)
        query.addBindValue(value);
    query.exec();
}

} // namespace

double medianMs(int runs, const std::function<void()>& run)
{
    return medianMs(runs, [] {}, run);
}

double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& run)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(std::move(t));
}

std::pair<double, double> inTurns(int runs, const std::function<void()>& prepareA, const std::function<void()>& a,
                                  const std::function<void()>& prepareB, const std::function<void()>& b)
{
    std::vector<double> ta, tb;
    for (int i = 0; i < runs; ++i) {
        ta.push_back(medianMs(1, prepareA, a));
        tb.push_back(medianMs(1, prepareB, b));
    }
    return {median(std::move(ta)), median(std::move(tb))};
}

std::pair<double, double> inTurns(int runs, const std::function<void()>& a, const std::function<void()>& b)
{
    return inTurns(runs, [] {}, a, [] {}, b);
}

double median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

void readEveryValue(QSqlQuery& query)
{
    const int n = query.record().count();
    qint64 touched = 0;
    while (query.next())
        for (int i = 0; i < n; ++i)
            touched += query.value(i).isValid();
    if (touched == 0)
        std::fprintf(stderr, "no rows\n");
}

void readEveryValue(const QSqlDatabase& db, const RawStatement& statement)
{
    QSqlQuery query(db);
    exec(query, statement);
    readEveryValue(query);
}

long residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toLong() * sysconf(_SC_PAGESIZE);
}

double rawBytes(QSqlQuery& query)
{
    double bytes = 0;
    while (query.next()) {
        const QSqlRecord r = query.record();
        for (int i = 0; i < r.count(); ++i) {
            const QVariant v = r.value(i);
            bytes += v.typeId() == QMetaType::QString ? v.toString().toUtf8().size() : 8;
        }
    }
    return bytes;
}

double rawBytes(const QSqlDatabase& db, const RawStatement& statement)
{
    QSqlQuery query(db);
    exec(query, statement);
    return rawBytes(query);
}

QString newLocalDatabase(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("local.db"));
    QString error;
    if (dbsetup::createLocalDatabase(file, true, &error))
        return file;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return {};
}

std::optional<plat::ConnectionParams> newSqliteDatabase(const QString& folder)
{
    plat::ConnectionParams p;
    p.file = QDir(folder).filePath(QStringLiteral("bench.db"));
    if (!create(p))
        return std::nullopt;
    return p;
}

int onEachBackend(const QString& folder, const QString& postgresPrefix,
                  const std::function<void(const char* label, const plat::ConnectionParams& params)>& measure)
{
    const std::optional<plat::ConnectionParams> sqlite = newSqliteDatabase(folder);
    if (!sqlite)
        return 1;
    measure("sqlite", *sqlite);
    const int port = qEnvironmentVariableIntValue("QCFLEET_PG_PORT");
    if (port <= 0)
        return 0;
    plat::ConnectionParams p;
    p.backend = plat::Backend::Postgres;
    p.host = qEnvironmentVariable("QCFLEET_PG_HOST", QStringLiteral("127.0.0.1"));
    p.port = port;
    p.user = qEnvironmentVariable("QCFLEET_PG_USER", QStringLiteral("postgres"));
    const QString name = QStringLiteral("%1_%2").arg(postgresPrefix).arg(QCoreApplication::applicationPid());
    p.database = name;
    if (!create(p))
        return 1;
    measure("postgres", p);
    plat::Connection admin(QStringLiteral("bench-admin"));
    p.database = QStringLiteral("postgres");
    if (admin.open(p))
        admin.run(QStringLiteral("drop database %1 with (force)").arg(name));
    return 0;
}

int withDataModuleOnEachBackend(const QString& postgresPrefix,
                                const std::function<void(const char* label, Tdbhouse& module)>& measure)
{
    QTemporaryDir dir;
    const QString localFile = newLocalDatabase(dir.path());
    if (localFile.isEmpty())
        return 1;
    return onEachBackend(dir.path(), postgresPrefix, [&](const char* label, const plat::ConnectionParams& params) {
        Tdbhouse module;
        dbhouse = &module;
        QString error;
        plat::ConnectionParams localParams;
        localParams.file = localFile;
        if (module.adoacccon.open(params, &error) && module.bdado.open(localParams, &error))
            measure(label, module);
        else
            std::fprintf(stderr, "%s\n", qPrintable(error));
        module.adoacccon.close();
        module.bdado.close();
        dbhouse = nullptr;
    });
}

} // namespace bench

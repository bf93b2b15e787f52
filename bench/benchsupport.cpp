/*
 * Timing and reading helpers for the benchmarks. Run figures are taken one at a time in
 * milliseconds and reduced to a median or to a spread; alternate interleaves our code with a floor
 * and keeps their per-run ratios. Rows are read either through QSqlQuery or straight through the
 * SQLite or libpq C API found behind a Qt connection. Process memory and load are read from /proc.
 * Throwaway databases are created on SQLite and, when a port is configured, on PostgreSQL,
 * optionally with the data module opened on them.
 */
#include "benchsupport.h"

#include "dbsetup.h"
#include "dataset.h"
#include "dbware.h"
#include "drivercell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <unistd.h>
#include <utility>
#include <cstdio>
#include <vector>

namespace bench {
namespace {

// Errors go to stderr so a failed setup still shows why.
bool create(const plat::ConnectionParams& params)
{
    QString error;
    if (dbsetup::createServerDatabase(params, true, &error))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
}

// Values are bound positionally in their list order. Forward-only lets the driver skip keeping
// rows for going back.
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
    // The same timing with an empty prepare step.
    return medianMs(runs, [] {}, run);
}

// prepare runs outside the timed span, so only run is measured. Each run is timed alone, from
// nanoseconds to milliseconds.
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
    // The first of the pair is ours, the second the floor, each a median over its own runs.
    const Alternated turns = alternate(runs, prepareA, a, prepareB, b);
    return {turns.ours.median, turns.floor.median};
}

std::pair<double, double> inTurns(int runs, const std::function<void()>& a, const std::function<void()>& b)
{
    return inTurns(runs, [] {}, a, [] {}, b);
}

// Takes the upper middle for an even count: {1,2,3,4} gives index 2, that is 3. Needs at least one
// figure.
double median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

// Counting valid values makes the loop read each one. The warning also fires when every value read
// was invalid.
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

namespace {

using Visitor = std::function<void(const std::vector<plat::DriverCell>& cells)>;

// The rows read, with a warning when their cells were never really touched.
qint64 checkedRows(qint64 rows, qint64 touched)
{
    // An empty result is not warned about here; only rows whose cells summed to nothing are.
    if (touched == 0 && rows > 0)
        std::fprintf(stderr, "nothing read\n");
    return rows;
}

qint64 readEverySqliteCell(sqlite3* db, const RawStatement& statement, const Visitor& visit)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    // On a failed prepare the statement reads as zero rows.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 0;
    }
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& v = statement.values.at(i);
        switch (v.typeId()) {
        case QMetaType::Int:
        // Parameters are 1-based in SQLite, hence i + 1.
        case QMetaType::LongLong: sqlite3_bind_int64(stmt, i + 1, v.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(stmt, i + 1, v.toDouble()); break;
        default: {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the buffer goes
            // out of scope at the end of this block.
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    const int n = sqlite3_column_count(stmt);
    qint64 rows = 0, touched = 0;
    // One vector is reused for every row and is filled only when there is a visitor.
    std::vector<plat::DriverCell> cells(static_cast<size_t>(n));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < n; ++c) {
            const plat::DriverCell cell = plat::sqliteCell(stmt, c);
            // Sums a part of every cell so the reads count toward a figure that checkedRows tests.
            touched += cell.integer + qint64(cell.number) + qint64(cell.text.size());
            if (visit)
                cells[size_t(c)] = cell;
        }
        if (visit)
            visit(cells);
    }
    sqlite3_finalize(stmt);
    return checkedRows(rows, touched);
}

// The statement with its '?' placeholders numbered as PostgreSQL's ($1, $2 ...), quoted texts
// left alone.
QByteArray numberedPlaceholders(const QString& sql)
{
    // A quote toggles the quoted state, so "a = ? and b = '?'" becomes "a = $1 and b = '?'". A
    // doubled quote toggles twice and leaves it unchanged.
    QString out;
    bool quoted = false;
    int n = 0;
    for (QChar c : sql) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            out += QStringLiteral("$%1").arg(++n);
        else
            out += c;
    }
    return out.toUtf8();
}

qint64 readEveryPostgresCell(PGconn* conn, const RawStatement& statement, const Visitor& visit)
{
    // The texts are all built before any pointer is taken. Pushing into texts in the same loop
    // could reallocate it and leave earlier pointers dangling.
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    for (const QVariant& v : statement.values)
        texts.push_back(v.toString().toUtf8());
    for (const QByteArray& t : texts)
        values.push_back(t.constData());
    // Every value goes as text with no types given, and results come back as text (format 0).
    PGresult* result = PQexecParams(conn, numberedPlaceholders(statement.sql).constData(), int(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        std::fprintf(stderr, "%s\n", PQerrorMessage(conn));
    const int rows = PQntuples(result), n = PQnfields(result);
    qint64 touched = 0;
    std::vector<plat::DriverCell> cells(static_cast<size_t>(n));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < n; ++c) {
            // Length plus first byte, so each non-null value is actually touched.
            touched += PQgetisnull(result, r, c) ? 0 : PQgetlength(result, r, c) + PQgetvalue(result, r, c)[0];
            if (visit) {
                plat::DriverCell& cell = cells[size_t(c)];
                cell.kind = PQgetisnull(result, r, c) ? plat::DriverCell::Kind::Null : plat::DriverCell::Kind::Text;
                // The view points into the result. It is valid only until PQclear, so a visitor
                // must copy anything it keeps.
                cell.text = std::string_view(PQgetvalue(result, r, c), size_t(PQgetlength(result, r, c)));
            }
        }
        if (visit)
            visit(cells);
    }
    PQclear(result);
    return checkedRows(rows, touched);
}

} // namespace

qint64 forEachRow(const QSqlDatabase& db, const RawStatement& statement, const Visitor& visit)
{
    // SQLite is tried first, then the driver handle is checked against both names libpq's
    // connection type can report.
    if (sqlite3* handle = plat::sqliteHandle(db))
        return readEverySqliteCell(handle, statement, visit);
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        return readEveryPostgresCell(*static_cast<PGconn* const*>(handle.constData()), statement, visit);
    // Any other backend reads as zero rows.
    std::fprintf(stderr, "no C API behind the connection\n");
    return 0;
}

qint64 readEveryValue(const QSqlDatabase& db, const RawStatement& statement)
{
    // No visitor: only the row count and the touch check.
    return forEachRow(db, statement, {});
}

double loadAverage()
{
    double load = 0;
    // The first field is the one-minute load average. An unreadable file gives 0.
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

Spread spreadOf(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    // Median as in median(), then minimum and maximum.
    return {figures[figures.size() / 2], figures.front(), figures.back()};
}

Alternated alternate(int runs, const std::function<void()>& prepareOurs, const std::function<void()>& ours,
                     const std::function<void()>& prepareFloor, const std::function<void()>& floor)
{
    std::vector<double> a, b, ratios;
    for (int i = 0; i < runs; ++i) {
        // Odd runs swap the order, so neither side always runs first. Each ratio pairs one run of
        // each: ours 12 ms and floor 8 ms give 1.5.
        if (i % 2 == 0) {
            a.push_back(medianMs(1, prepareOurs, ours));
            b.push_back(medianMs(1, prepareFloor, floor));
        } else {
            b.push_back(medianMs(1, prepareFloor, floor));
            a.push_back(medianMs(1, prepareOurs, ours));
        }
        ratios.push_back(a.back() / b.back());
    }
    return {spreadOf(a), spreadOf(b), spreadOf(ratios)};
}

Alternated alternate(int runs, const std::function<void()>& ours, const std::function<void()>& floor)
{
    return alternate(runs, [] {}, ours, [] {}, floor);
}

void printFigure(const QString& what, const QString& floorName, const Alternated& f)
{
    // One greppable line: names, both medians, the median ratio with its range, and the current
    // load.
    std::printf("FIGURE | %s | %.1f ms | %s | %.1f ms | %.2fx | %.2f-%.2fx | load %.1f\n", qPrintable(what),
                f.ours.median, qPrintable(floorName), f.floor.median, f.ratio.median, f.ratio.low, f.ratio.high,
                loadAverage());
    std::fflush(stdout);
}

long residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> parts = f.readAll().split(' ');
    // The second field is resident pages: 2500 pages of 4096 bytes give 10,240,000.
    return parts.value(1).toLong() * sysconf(_SC_PAGESIZE);
}

void waitUntilRead(plat::Dataset& dataset)
{
    // A dataset that is not reading returns at once; otherwise a local event loop runs until
    // readFinished.
    if (!dataset.reading())
        return;
    QEventLoop loop;
    QObject::connect(&dataset, &plat::Dataset::readFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

double rawBytes(QSqlQuery& query)
{
    double bytes = 0;
    while (query.next()) {
        const QSqlRecord r = query.record();
        for (int i = 0; i < r.count(); ++i) {
            const QVariant v = r.value(i);
            // Strings count their UTF-8 length and everything else 8 bytes, so "abc" and an
            // integer give 11.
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
    // SQLite is always measured. A failed creation on either backend returns 1.
    const std::optional<plat::ConnectionParams> sqlite = newSqliteDatabase(folder);
    if (!sqlite)
        return 1;
    measure("sqlite", *sqlite);
    const int port = qEnvironmentVariableIntValue("QCFLEET_PG_PORT");
    // Without a positive QCFLEET_PG_PORT the run ends after SQLite with 0.
    if (port <= 0)
        return 0;
    plat::ConnectionParams p;
    p.backend = plat::Backend::Postgres;
    p.host = qEnvironmentVariable("QCFLEET_PG_HOST", QStringLiteral("127.0.0.1"));
    p.port = port;
    p.user = qEnvironmentVariable("QCFLEET_PG_USER", QStringLiteral("postgres"));
    // The process id keeps parallel runs on one server from sharing a database.
    const QString name = QStringLiteral("%1_%2").arg(postgresPrefix).arg(QCoreApplication::applicationPid());
    p.database = name;
    if (!create(p))
        return 1;
    measure("postgres", p);
    plat::Connection admin(QStringLiteral("bench-admin"));
    // Dropping a database needs a connection to another one, hence the switch to postgres. The
    // drop forces out any sessions still on it.
    p.database = QStringLiteral("postgres");
    if (admin.open(p))
        admin.run(QStringLiteral("drop database %1 with (force)").arg(name));
    return 0;
}

int withDataModuleOnEachBackend(const QString& postgresPrefix,
                                const std::function<void(const char* label, Tdbhouse& module)>& measure)
{
    QTemporaryDir dir;
    // The temporary folder, and with it both databases, goes away when this function returns.
    const QString localFile = newLocalDatabase(dir.path());
    if (localFile.isEmpty())
        return 1;
    return onEachBackend(dir.path(), postgresPrefix, [&](const char* label, const plat::ConnectionParams& params) {
        // A fresh module per backend: adoacccon on the backend under test, bdado on the shared
        // local file. The global dbhouse points at it only while it is measured.
        Tdbhouse module;
        dbhouse = &module;
        QString error;
        plat::ConnectionParams localParams;
        localParams.file = localFile;
        if (module.adoacccon.open(params, &error) && module.bdado.open(localParams, &error))
            measure(label, module);
        else
            std::fprintf(stderr, "%s\n", qPrintable(error));
        // Both are closed even when an open failed, before the module is destroyed.
        module.adoacccon.close();
        module.bdado.close();
        dbhouse = nullptr;
    });
}

} // namespace bench

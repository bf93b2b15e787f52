#pragma once
#include "connection.h"
#include "drivercell.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QSqlQuery;
class Tdbhouse;
namespace plat {
class Dataset;
}

// What the benchmarks share: the median of timed runs, the raw lower bound's reading of a query,
// and the fresh databases they measure on.
namespace bench {

// The median wall time of the runs, in milliseconds.
double medianMs(int runs, const std::function<void()>& run);
// The same with prepare() run untimed before each run.
double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& run);

// The median of the figures.
double median(std::vector<double> figures);

// Two operations timed in turns, run after run, each after its own untimed preparation, the one
// that goes first changing from run to run, so that other work on the computer and whatever one
// leaves warm for the next weigh on both alike: the median of each, in milliseconds.
std::pair<double, double> inTurns(int runs, const std::function<void()>& prepareA, const std::function<void()>& a,
                                  const std::function<void()>& prepareB, const std::function<void()>& b);
std::pair<double, double> inTurns(int runs, const std::function<void()>& a, const std::function<void()>& b);

// Reads every value of every row of the executed query once.
void readEveryValue(QSqlQuery& query);

// A statement as the raw lower bound runs it: prepared, its values bound in order.
struct RawStatement {
    QString sql;
    QVariantList values;
};

// Runs the statement and reads every cell of every row once through the database's own C API
// (SQLite's statement, libpq's result), past the Qt driver: the fastest honest floor for any
// read. Returns the rows read.
qint64 readEveryValue(const QSqlDatabase& db, const RawStatement& statement);

// The same, handing each row's cells to the visitor; a PostgreSQL cell comes as its text.
qint64 forEachRow(const QSqlDatabase& db, const RawStatement& statement,
                  const std::function<void(const std::vector<plat::DriverCell>& cells)>& visit);

// The load average over the last minute, the second figure every bench prints beside its own.
double loadAverage();

// One side of timed runs: the median and the spread, in milliseconds.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};
Spread spreadOf(std::vector<double> figures);

// Two operations timed in turns as inTurns times them (the side that goes first changing from run
// to run), each after its own untimed preparation: each side's spread and the spread of the runs'
// ratios.
struct Alternated {
    Spread ours;
    Spread floor;
    Spread ratio;
};
Alternated alternate(int runs, const std::function<void()>& prepareOurs, const std::function<void()>& ours,
                     const std::function<void()>& prepareFloor, const std::function<void()>& floor);
Alternated alternate(int runs, const std::function<void()>& ours, const std::function<void()>& floor);

// Prints one figure as a line of the benchmarks' table:
//   FIGURE | what | ours ms | floor | floor ms | ratio median | ratio low-high | load
// bench/run-all.sh gathers these lines.
void printFigure(const QString& what, const QString& floorName, const Alternated& figure);

// The process's resident memory, in bytes.
long residentBytes();

// Runs the event loop until the dataset's open result is read to its end, as a window reads it
// while the clerk waits: what follows the last rows (a list's footer sums, its count) is done
// when it returns.
void waitUntilRead(plat::Dataset& dataset);

// The size of the executed query's rows as raw data: each text's UTF-8 bytes, 8 bytes for every
// other value.
double rawBytes(QSqlQuery& query);
// The same for the rows of the statement.
double rawBytes(const QSqlDatabase& db, const RawStatement& statement);

// A fresh local database, local.db in the folder: its path, or an empty string after printing why not.
QString newLocalDatabase(const QString& folder);

// A fresh SQLite database with every table, bench.db in the folder; nothing after printing why not.
std::optional<plat::ConnectionParams> newSqliteDatabase(const QString& folder);

// Measures on a fresh SQLite database in the folder, and on a fresh PostgreSQL database too when
// QCFLEET_PG_PORT names a server (as scripts/test.sh sets it); that one is named after the prefix
// and the process and dropped afterwards. The exit code: 1 when a database could not be created.
int onEachBackend(const QString& folder, const QString& postgresPrefix,
                  const std::function<void(const char* label, const plat::ConnectionParams& params)>& measure);

// As onEachBackend, with a fresh local database beside it: on each backend the data module is
// opened on that backend's database and on the local one, and is the one the windows use (dbhouse)
// while measure runs; it is closed afterwards.
int withDataModuleOnEachBackend(const QString& postgresPrefix,
                                const std::function<void(const char* label, Tdbhouse& module)>& measure);

} // namespace bench

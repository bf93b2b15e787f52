// Opening 10,000 and 100,000 transport lines (w_ysmxb, every column) into a list grid, alternated
// with the fastest honest floor: every cell of the same statement read in the same process
// through SQLite's or libpq's own C API. SQLite always; PostgreSQL too when QCFLEET_PG_PORT names
// a server (as scripts/test.sh sets it). With QCFLEET_BENCH_MILLION set, also how a million rows
// keep the window answering.
#include "benchsupport.h"
#include "dataset.h"
#include "listgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

namespace {

const int kRows = 100000;

// The table's stored size: its pages on SQLite, its heap on PostgreSQL.
double storedMb(plat::Connection& c)
{
    QSqlQuery q(c.database());
    if (c.backend() == plat::Backend::Sqlite)
        q.exec("select sum(pgsize) from dbstat where name='w_ysmxb'");
    else
        q.exec("select pg_table_size('w_ysmxb')");
    return q.next() ? q.value(0).toDouble() / 1e6 : 0;
}

void fill(plat::Connection& c, int from, int to)
{
    plat::Transaction tx(c);
    QSqlQuery q(c.database());
    q.prepare("insert into w_ysmxb(djh,cphm,zhdd,xhdd,drqc,gls,avgyj,hwmc,zl,yfdj,yfje,zhyzje,jzfs,zsrje,jyje,qtxhje,"
              "glje,gzje,zzcje,skr,djrq,nf,yf,bzsm,yskje,wskje,jldjlx,khmc,zdjh) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
              "?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const QStringList places = {"武汉", "北京", "上海", "广州", "长沙", "郑州"};
    const QStringList goods = {"钢材", "水泥", "化肥", "粮食", "家电"};
    for (int i = from; i < to; ++i) {
        const QVariantList v = {
            QStringLiteral("YS240305%1%2").arg(i % 90 + 10).arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("鄂A%1").arg(10000 + i % 500),
            places[i % places.size()], places[(i + 2) % places.size()], QStringLiteral("2024-03-05"),
            double(100 + i % 900), 2.35, goods[i % goods.size()], 30.5, 120.0, 3660.0, 0.0, QStringLiteral("按吨"),
            3660.0, 800.0, 50.0, 120.0, 300.0, 1270.0, QStringLiteral("张三"),
            QStringLiteral("2024-%1-%2 00:00:00").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
            2024, i % 12 + 1, QStringLiteral("备注"), 1000.0, 2660.0, 1,
            QStringLiteral("客户%1").arg(i % 1000), QStringLiteral("ZH2403050%1").arg(i / 5)};
        for (const QVariant& x : v)
            q.addBindValue(x);
        q.exec();
    }
    tx.commit();
}

void measure(const char* label, const plat::ConnectionParams& params)
{
    plat::Connection c(QStringLiteral("bench-%1").arg(QLatin1String(label)));
    c.open(params);
    const QString sql = QStringLiteral("select * from w_ysmxb order by iid");
    plat::Dataset ds(QStringLiteral("bench"), &c);
    plat::ListGrid grid;
    grid.resize(1200, 800);
    grid.setDataset(&ds);
    grid.show();
    auto floor = [&] { bench::readEveryValue(c.database(), {sql, {}}); };
    auto openAlone = [&] {
        ds.open(sql);
        ds.fetchAll();
    };
    auto openIntoGrid = [&] {
        ds.open(sql);
        ds.fetchAll();
        grid.viewport()->repaint();
    };
    // The same ratio at every size: the cost is per cell, not per list.
    int filled = 0;
    for (const int rows : {10000, kRows}) {
        ds.close();
        fill(c, filled, rows);
        filled = rows;
        ds.open(sql);
        const QString size =
            QStringLiteral("%1k rows x %2 columns, %3").arg(rows / 1000).arg(ds.fieldCount()).arg(QLatin1String(label));
        ds.close();
        bench::printFigure(QStringLiteral("list open (dataset alone), ") + size, QStringLiteral("C API, every cell"),
                           bench::alternate(7, openAlone, floor));
        bench::printFigure(QStringLiteral("list open into the grid, ") + size, QStringLiteral("C API, every cell"),
                           bench::alternate(7, openIntoGrid, floor));
    }

    // What the rows hold: the process's resident growth, freed memory handed back first.
    ds.close();
    malloc_trim(0);
    const long residentBefore = bench::residentBytes();
    ds.open(sql);
    ds.fetchAll();
    const double resident = double(bench::residentBytes() - residentBefore) / 1e6;
    const double stored = storedMb(c);
    std::printf("MEMORY | list of %d rows, %s | resident growth %.1f MB | stored %.1f MB | ratio %.2f | load %.1f\n",
                ds.recordCount(), label, resident, stored, resident / stored, bench::loadAverage());
    const double sort = bench::medianMs(3, [&] { grid.sortByField(QStringLiteral("khmc"), Qt::AscendingOrder); });
    std::printf("grid sort %s: by a text column (pinyin), %.1f ms per click\n", label, sort);
    if (!qEnvironmentVariableIsSet("QCFLEET_BENCH_MILLION"))
        return;

    // A million rows: the time until the first rows are on the screen, the longest the window
    // then waits for its events while the rest is read, and the time until every row is there
    // (and sorted).
    ds.close();
    {
        QSqlQuery grow(c.database());
        grow.exec("insert into w_ysmxb(djh,cphm,zhdd,xhdd,drqc,gls,avgyj,hwmc,zl,yfdj,yfje,zhyzje,jzfs,zsrje,jyje,qtxhje,glje,"
                  "gzje,zzcje,skr,djrq,nf,yf,bzsm,yskje,wskje,jldjlx,khmc,zdjh) select djh || '-' || k.n,cphm,zhdd,xhdd,drqc,gls,avgyj,"
                  "hwmc,zl,yfdj,yfje,zhyzje,jzfs,zsrje,jyje,qtxhje,glje,gzje,zzcje,skr,djrq,nf,yf,bzsm,yskje,wskje,jldjlx,"
                  "khmc,zdjh from w_ysmxb cross join (select 1 as n union all select 2 union all select 3 union all select 4 "
                  "union all select 5 union all select 6 union all select 7 union all select 8 union all select 9) as k");
    }
    QElapsedTimer clock;
    clock.start();
    ds.open(sql);
    grid.viewport()->repaint();
    const double firstRows = clock.elapsed();
    double longestWait = 0;
    qint64 last = clock.elapsed();
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestWait = std::max(longestWait, double(now - last));
        last = now;
    });
    probe.start(0);
    while (ds.reading() && clock.elapsed() < 120000)
        QCoreApplication::processEvents();
    probe.stop();
    // The last step: the last rows, the kept sort (the grid still sorts by a text column), the
    // reading's end.
    longestWait = std::max(longestWait, double(clock.elapsed() - last));
    const int allRows = ds.fetchedCount();
    const double allAfter = clock.elapsed();
    ds.close();
    // The database's own time to its first row, as the raw query meets it.
    QElapsedTimer rawClock;
    rawClock.start();
    double rawFirst = 0;
    {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.exec(sql);
        q.next();
        rawFirst = rawClock.elapsed();
    }
    std::printf("million rows %s: first rows shown after %.0f ms (the raw query's first row %.0f ms), the window waited "
                "at most %.0f ms for its events, all %d rows after %.0f ms\n",
                label, firstRows, rawFirst, longestWait, allRows, allAfter);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    return bench::onEachBackend(dir.path(), QStringLiteral("qcfleet_bench"), measure);
}

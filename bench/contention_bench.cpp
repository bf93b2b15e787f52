// Workstations saving at once on one database: numbered receipts (1, 2 and 4 processes × 500)
// card top-ups, and the same new cards saved by each workstation through the card dialog's save
// (3 × 40, then 2 × 500), with the card numbers stored more than once. For each run: saves tried and failed, and how long a
// save takes, waiting for the other workstations included (median and worst). The lower bound
// is the median of one workstation saving alone, and the ratio of the contended median to it is
// printed. SQLite always; PostgreSQL too when QCFLEET_PG_PORT names a server.
#include "benchsupport.h"
#include "saverun.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QStringList databaseArgs(const plat::ConnectionParams& p)
{
    if (p.backend == plat::Backend::Sqlite)
        return {QStringLiteral("sqlite"), p.file};
    return {QStringLiteral("postgres"), p.host, QString::number(p.port), p.database, p.user};
}

void clear(const plat::ConnectionParams& p)
{
    plat::Connection c(QStringLiteral("bench-clear"));
    if (!c.open(p))
        return;
    c.run(QStringLiteral("delete from dd_hkb"));
    c.run(QStringLiteral("delete from w_kczb"));
    c.run(QStringLiteral("delete from w_kxxb"));
    c.run(QStringLiteral("insert into w_kxxb(kh,klb,ye,bzsm) values('A1','',0,'')"));
    c.close();
}

QString doubledCards(const plat::ConnectionParams& p)
{
    plat::Connection c(QStringLiteral("bench-count"));
    if (!c.open(p))
        return QStringLiteral("?");
    QSqlQuery q(c.database());
    q.exec(QStringLiteral("select count(*) from (select kh from w_kxxb group by kh having count(*) > 1) d"));
    return q.next() ? q.value(0).toString() : QStringLiteral("?");
}

void measure(const char* label, const plat::ConnectionParams& params)
{
    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/saveworker");
    const struct {
        const char* kind;
        int processes;
        int count;
    } runs[] = {{"number", 1, 500}, {"number", 2, 500}, {"number", 4, 500}, {"topup", 1, 500}, {"topup", 3, 40}, {"topup", 2, 500},
                {"card", 1, 500}, {"card", 3, 40}, {"card", 2, 500}};
    QHash<QString, double> alone;
    for (const auto& r : runs) {
        clear(params);
        const contention::SaveRun run = contention::runWorkers(worker, QString::fromLatin1(r.kind), r.processes, r.count,
                                                               databaseArgs(params));
        const double median = contention::median(run.okMs);
        const double worst = run.okMs.isEmpty() ? 0 : *std::max_element(run.okMs.begin(), run.okMs.end());
        if (r.processes == 1)
            alone.insert(QString::fromLatin1(r.kind), median);
        const double bound = alone.value(QString::fromLatin1(r.kind));
        std::printf("%-8s %-6s %d x %-3d tried %4d failed %4d  save median %7.3f ms  worst %8.3f ms  ratio %.2f\n",
                    label, r.kind, r.processes, r.count, run.tried, run.failed, median, worst,
                    bound > 0 ? median / bound : 0.0);
        if (QByteArray(r.kind) == "card")
            std::printf("         card numbers stored more than once: %s\n", qPrintable(doubledCards(params)));
        if (!run.failures.isEmpty())
            std::printf("         first failure: %s\n", qPrintable(run.failures.first()));
        if (!run.trouble.isEmpty())
            std::printf("         worker trouble: %s\n", qPrintable(run.trouble));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    return bench::onEachBackend(dir.path(), QStringLiteral("qcfleet_contention_bench"), measure);
}

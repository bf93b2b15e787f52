// The receipts tab of the money book over 200,000 receipts of one year, queried for the whole
// year with its total, against the raw read of the same rows with the same driver. SQLite
// always; PostgreSQL too when QCFLEET_PG_PORT names a server.
#include "benchsupport.h"
#include "clock.h"
#include "cwszgl.h"
#include "dataset.h"
#include "dbware.h"
#include "listgrid.h"
#include "messages.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

#include <malloc.h>

#include <cstdio>
#include <vector>

namespace {

const int kRows = 200000;

void fill(plat::Connection& c)
{
    plat::Transaction tx(c);
    QSqlQuery q(c.database());
    q.prepare("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs) "
              "values(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const QStringList methods = {"现金", "打卡", "微信", "支付宝"};
    const QDate first(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const QDate day = first.addDays(i % 366);
        const QVariantList v = {QStringLiteral("CW%1%2").arg(day.toString("yyMMdd")).arg(i, 9, 10, QLatin1Char('0')),
                                QString(),
                                QStringLiteral("YS%1%2").arg(day.toString("yyMMdd")).arg(i, 7, 10, QLatin1Char('0')),
                                QStringLiteral("运费收款"),
                                double(100 + i % 5000) + 0.5,
                                day.toString("yyyy-MM-dd") + QStringLiteral(" 00:00:00"),
                                QStringLiteral("出纳"),
                                QString(),
                                QStringLiteral("客户%1").arg(i % 1000),
                                QStringLiteral("应收款"),
                                QString(),
                                QStringLiteral("鄂A%1").arg(10000 + i % 500),
                                methods[i % methods.size()]};
        for (const QVariant& x : v)
            q.addBindValue(x);
        q.exec();
    }
    tx.commit();
}

void measure(const char* label, Tdbhouse& module)
{
    plat::fixClock(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    plat::Connection& server = module.adoacccon;
    fill(server);

    // The list's statement as the database receives it, with the window's values for the year.
    plat::Dataset statement(QStringLiteral("statement"), &server);
    statement.setSql(QStringLiteral("select * from dd_hkb where khmc like :khmc  and djrq>= :rq0  and djrq<= :rq1  and bz= :bz  "
                                    "order by zddh"));
    const bench::RawStatement rawQuery{statement.preparedSql(),
                                       {QStringLiteral("%%"), QStringLiteral("2024-01-01 00:00:00"),
                                        QStringLiteral("2024-12-31 00:00:00"), QStringLiteral("应收款")}};
    auto rawRun = [&] { bench::readEveryValue(server.database(), rawQuery); };
    const double dataBytes = bench::rawBytes(server.database(), rawQuery);

    // The dataset alone with the window's statement and values: what the grid and the total add
    // comes on top.
    plat::Dataset alone(QStringLiteral("alone"), &server);
    auto bindYear = [](plat::Dataset& ds) {
        ds.setText(QStringLiteral("khmc"), QStringLiteral("%%"));
        ds.setDate(QStringLiteral("rq0"), QDate(2024, 1, 1));
        ds.setDate(QStringLiteral("rq1"), QDate(2024, 12, 31));
        ds.setText(QStringLiteral("bz"), QStringLiteral("应收款"));
    };
    auto aloneRun = [&] {
        alone.close();
        alone.setSql(statement.sql());
        bindYear(alone);
        alone.open();
        alone.fetchAll();
        alone.close();
    };
    // The total's own pass, as the window runs it.
    plat::Dataset& sum = *module.qsum;
    auto totalRun = [&] {
        sum.close();
        sum.setSql(QStringLiteral("select sum(hkje) as expr1001 from dd_hkb where  khmc like :khmc   and djrq>= :rq0  and djrq<= :rq1  "
                                  "and bz= :bz "));
        bindYear(sum);
        sum.open();
        sum.close();
    };

    TFormcwszgl window;
    window.resize(1024, 700);
    window.show();
    window.rbsr2->click(); // the year
    QPushButton* query = window.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    plat::Dataset& list = *module.qsrcx;
    // Until the clerk sees the first rows and the total; then until every row is read.
    auto firstRowsRun = [&] {
        query->click();
        window.DBGridEh2->viewport()->repaint();
    };
    auto oursRun = [&] {
        query->click();
        list.fetchAll();
        window.DBGridEh2->viewport()->repaint();
    };

    // Rounds that take each measure in turn, so a busy machine weighs on all of them alike.
    const int rounds = 7;
    std::vector<double> rawMs, aloneMs, totalMs, firstMs, oursMs;
    for (int i = 0; i < rounds; ++i) {
        rawMs.push_back(bench::medianMs(1, rawRun));
        aloneMs.push_back(bench::medianMs(1, aloneRun));
        totalMs.push_back(bench::medianMs(1, totalRun));
        firstMs.push_back(bench::medianMs(1, firstRowsRun));
        list.fetchAll();
        oursMs.push_back(bench::medianMs(1, oursRun));
    }
    const double raw = bench::median(rawMs);
    const double datasetOnly = bench::median(aloneMs);
    const double total = bench::median(totalMs);
    const double firstRows = bench::median(firstMs);
    const double ours = bench::median(oursMs);

    list.close();
    malloc_trim(0);
    const long before = bench::residentBytes();
    query->click();
    list.fetchAll();
    const long after = bench::residentBytes();
    std::printf("ledger receipts %s: %d of %d rows for the year, raw read %.1f ms, tab query with its total %.1f ms, "
                "ratio %.2f (goal 1.3); a bare dataset reading and freeing the same rows %.1f ms; total pass %.1f ms; first rows and total shown after %.1f ms, ratio %.2f; "
                "resident growth %.1f MB for %.1f MB of data, ratio %.2f (goal 3); total %s\n",
                label, list.recordCount(), kRows, raw, ours, ours / raw, datasetOnly, total, firstRows, firstRows / raw,
                (after - before) / 1e6, dataBytes / 1e6, (after - before) / dataBytes, qPrintable(window.receiptsTotal()));
    window.close();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScriptedAnswerer answers;
    return bench::withDataModuleOnEachBackend(QStringLiteral("qcfleet_lbench"), measure);
}

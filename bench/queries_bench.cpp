// The transport list opened on 100,000 order lines with its footer sums, against the raw read of
// the same rows with the same driver; and the whole-trip statistics over those lines, against the
// aggregate query read raw plus one batched local insert in one transaction. SQLite always;
// PostgreSQL too when QCFLEET_PG_PORT names a server.
#include "batchwrite.h"
#include "benchsupport.h"
#include "clmttj.h"
#include "clock.h"
#include "clysgl.h"
#include "dbware.h"
#include "messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <malloc.h>

#include <cstdio>

namespace {

const int kRows = 100000;

void fill(plat::Connection& c)
{
    plat::Transaction tx(c);
    QSqlQuery q(c.database());
    q.prepare("insert into w_ysmxb(djh,cphm,zhdd,xhdd,drqc,gls,avgyj,hwmc,zl,yfdj,yfje,zhyzje,jzfs,zsrje,jyje,qtxhje,"
              "glje,gzje,zzcje,btllje,skr,djrq,nf,yf,bzsm,yskje,wskje,jldjlx,khmc,zdjh) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
              "?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const QStringList places = {"武汉", "北京", "上海", "广州", "长沙", "郑州"};
    const QStringList goods = {"钢材", "水泥", "化肥", "粮食", "家电"};
    for (int i = 0; i < kRows; ++i) {
        const QVariantList v = {
            QStringLiteral("YS240305%1%2").arg(i % 90 + 10).arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("鄂A%1").arg(10000 + (i / 5) % 500),
            places[i % places.size()], places[(i + 2) % places.size()], QStringLiteral("2024-03-05"),
            double(100 + i % 900), 2.35, goods[i % goods.size()], 30.5, 120.0, 3660.0, 0.0, QStringLiteral("现金"),
            3660.0, 800.0, 50.0, 120.0, 300.0, 1270.0, 2390.0, QStringLiteral("张三"),
            QStringLiteral("2024-%1-%2 00:00:00").arg((i / 5) % 12 + 1, 2, 10, QLatin1Char('0')).arg((i / 5) % 28 + 1, 2, 10, QLatin1Char('0')),
            2024, (i / 5) % 12 + 1, QStringLiteral("备注"), 1000.0, 2660.0, 1,
            QStringLiteral("客户%1").arg(i % 1000), QStringLiteral("ZH2403050%1").arg(i / 5)};
        for (const QVariant& x : v)
            q.addBindValue(x);
        q.exec();
    }
    tx.commit();
}

void measureList(const char* label, plat::Connection& server)
{
    // The list's statement as the database receives it (its sort in the dataset's collation).
    plat::Dataset statement(QStringLiteral("statement"), &server);
    statement.setSql(QStringLiteral("select * from w_ysmxb where cphm like :cphm  order by djh,iid "));
    const bench::RawStatement rawQuery{statement.preparedSql(), {QStringLiteral("%%")}};
    const double raw = bench::medianMs(5, [&] { bench::readEveryValue(server.database(), rawQuery); });
    const double dataBytes = bench::rawBytes(server.database(), rawQuery);

    TFormclysgl list;
    list.resize(1024, 700);
    list.show();
    list.findChild<QLineEdit*>("Edit2")->clear();
    list.findChild<QLineEdit*>("Edit3")->clear();
    QPushButton* search = list.findChild<QPushButton*>("BitBtn1");
    const double ours = bench::medianMs(5, [&] {
        search->click();
        list.grid()->viewport()->repaint();
    });
    const double footer = bench::medianMs(5, [&] {
        list.grid()->setFooterVisible(false);
        list.grid()->setFooterVisible(true);
    });
    dbhouse->qhchz->close();
    malloc_trim(0);
    const long before = bench::residentBytes();
    search->click();
    const long after = bench::residentBytes();
    std::printf("transport list %s: %d rows, raw read %.1f ms, list with footer sums %.1f ms, ratio %.2f (goal 1.3); "
                "footer-sum pass %.1f ms; memory %.1f MB for %.1f MB of data, ratio %.2f (goal 3)\n",
                label, dbhouse->qhchz->recordCount(), raw, ours, ours / raw, footer, (after - before) / 1e6, dataBytes / 1e6,
                (after - before) / dataBytes);
    list.close();
}

void measureStatistics(const char* label, plat::Connection& server, plat::Connection& local)
{
    const QString aggregate = QStringLiteral(
        "select zdjh,nf,yf,cphm,djrq,sum(yfje) as yfje,sum(zhyzje) as zhyzje,sum(jyje) as jyje,sum(qtxhje) as qtxhje,"
        "sum(glje) as glje,sum(btllje) as btllje,sum(zsrje) as zsrje,sum(gzje) as gzje from w_ysmxb where cphm like ? "
        " group by zdjh,nf,yf,cphm,djrq order by zdjh,nf,yf,djrq,cphm");
    static const char* names[] = {"zdjh", "nf", "yf", "djrq", "cphm", "yfje", "zhyzje", "zsrje", "jyje", "qtxhje", "glje", "btllje", "gzje"};
    // The aggregate as the database receives it from the statistics, each value read by position.
    plat::Dataset statement(QStringLiteral("statement"), &server);
    statement.setSql(QString(aggregate).replace("like ?", "like :cphm "));
    const QString aggregateSql = statement.preparedSql();
    static const int columnOf[] = {0, 1, 2, 4, 3, 5, 6, 11, 7, 8, 9, 10, 12};
    const double bound = bench::medianMs(5, [&] {
        QList<plat::BatchColumn> columns;
        for (int i = 0; i < 13; ++i)
            columns.append({QString::fromLatin1(names[i]), i == 0 || i == 4 ? plat::BatchType::Text
                                                           : i < 3           ? plat::BatchType::Integer
                                                           : i == 3          ? plat::BatchType::DateTime
                                                                             : plat::BatchType::Number});
        plat::BatchRows rows(columns);
        QSqlQuery q(server.database());
        q.setForwardOnly(true);
        q.prepare(aggregateSql);
        q.addBindValue(QStringLiteral("%%"));
        q.exec();
        while (q.next()) {
            QVariantList v;
            for (int i = 0; i < 13; ++i)
                v << q.value(columnOf[i]);
            rows.append(v);
        }
        plat::Transaction tx(local);
        QSqlQuery del(local.database());
        del.exec(QStringLiteral("delete from x_clmttjb"));
        plat::insertRows(local, QStringLiteral("x_clmttjb"), rows);
        tx.commit();
    });
    forms::Filters filters;
    filters.add(QString(), QStringLiteral("cphm"), QStringLiteral("%%"));
    int stored = 0;
    int drawn = 0;
    const double ours = bench::medianMs(5, [&] {
        // The bar's work: a repaint only when its filled width (600 pixels) changes.
        int width = -1;
        drawn = 0;
        stored = RebuildTripStatistics(filters, [&](int done, int total) {
            const int w = int(qint64(600) * done / total);
            if (w != width) {
                width = w;
                ++drawn;
            }
        });
    });
    std::printf("trip statistics %s: %d lines into %d rows, aggregate read + batched local insert %.1f ms, statistics %.1f ms, "
                "ratio %.2f (goal 1.5); bar drawn %d times\n",
                label, kRows, stored, bound, ours, ours / bound, drawn);
}

void measure(const char* label, Tdbhouse& module)
{
    plat::fixClock(QDateTime(QDate(2024, 12, 31), QTime(9, 0)));
    fill(module.adoacccon);
    measureList(label, module.adoacccon);
    measureStatistics(label, module.adoacccon, module.bdado);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScriptedAnswerer answers;
    return bench::withDataModuleOnEachBackend(QStringLiteral("qcfleet_qbench"), measure);
}

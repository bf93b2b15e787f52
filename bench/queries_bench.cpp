// The transport list's 查询 on 100,000 order lines until every row is read and the footer summed,
// against the raw read of the same rows through the C API; and the whole-trip statistics' 查询
// over those lines with the window's bar drawn, against the rebuild alone and against the
// aggregate query read raw plus one batched local insert in one transaction. The two sides of each
// figure run in turns. SQLite always; PostgreSQL too when QCFLEET_PG_PORT names a server.
#include "batchwrite.h"
#include "benchsupport.h"
#include "clmttj.h"
#include "clock.h"
#include "clysgl.h"
#include "dbware.h"
#include "messages.h"

#include <QApplication>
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
    const double dataBytes = bench::rawBytes(server.database(), rawQuery);

    TFormclysgl list;
    list.resize(1024, 700);
    list.show();
    list.findChild<QLineEdit*>("Edit2")->clear();
    list.findChild<QLineEdit*>("Edit3")->clear();
    QPushButton* search = list.findChild<QPushButton*>("BitBtn1");
    plat::Dataset& rows = *dbhouse->qhchz;
    // The clerk's 查询 until the whole list is there: every row read, the footer summed, painted.
    const auto query = [&] {
        search->click();
        bench::waitUntilRead(rows);
        list.grid()->viewport()->repaint();
    };
    bench::printFigure(QStringLiteral("transport list of %1k lines, every row read and the footer summed, %2")
                           .arg(kRows / 1000)
                           .arg(QLatin1String(label)),
                       QStringLiteral("C API, every cell"),
                       bench::alternate(7, query, [&] { bench::readEveryValue(server.database(), rawQuery); }));
    const double footer = bench::medianMs(5, [&] {
        list.grid()->setFooterVisible(false);
        list.grid()->setFooterVisible(true);
    });
    rows.close();
    malloc_trim(0);
    const long before = bench::residentBytes();
    query();
    const long after = bench::residentBytes();
    std::printf("transport list %s: %d rows, footer-sum pass %.1f ms; resident growth %.1f MB for %.1f MB of data, "
                "ratio %.2f (goal 3)\n",
                label, rows.recordCount(), footer, (after - before) / 1e6, dataBytes / 1e6, (after - before) / dataBytes);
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
    const auto bound = [&] {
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
    };
    forms::Filters filters;
    filters.add(QString(), QStringLiteral("cphm"), QStringLiteral("%%"));
    const auto alone = [&] { RebuildTripStatistics(filters, {}); };

    // The clerk's 查询 in the window, its bar drawn as the work goes, under the same filters (no
    // plate, no year, every month), until the result is on screen.
    TFormclmttj window;
    window.resize(1024, 700);
    window.show();
    window.findChild<QLineEdit*>("Edit2")->clear();
    QCoreApplication::processEvents();
    const auto query = [&] {
        window.BitBtn1Click();
        bench::waitUntilRead(*dbhouse->qmttj);
        QCoreApplication::processEvents(); // what waits to be painted
    };
    const QString what = QStringLiteral("trip statistics (查询) over %1k lines, %2").arg(kRows / 1000).arg(QLatin1String(label));
    bench::printFigure(what, QStringLiteral("the rebuild alone, no bar"), bench::alternate(9, query, alone));
    bench::printFigure(what, QStringLiteral("aggregate read + batched local insert"), bench::alternate(9, query, bound));
    std::printf("trip statistics %s: %d lines into %d rows\n", label, kRows, dbhouse->qmttj->recordCount());
    window.close();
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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScriptedAnswerer answers;
    return bench::withDataModuleOnEachBackend(QStringLiteral("qcfleet_qbench"), measure);
}

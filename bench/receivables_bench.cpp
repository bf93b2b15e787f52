// The receivables window opened on 100,000 transport orders with its footer sums and the first
// order's receipts, against the raw reads of the same rows with the same driver (every value of
// every row read once). SQLite always; PostgreSQL too when QCFLEET_PG_PORT names a server.
#include "benchsupport.h"
#include "clock.h"
#include "dbware.h"
#include "listgrid.h"
#include "messages.h"
#include "ysyskgl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Each order gets two receipts in fill, so the database holds 200,000 receipt rows beside these
// orders.
const int kOrders = 100000;

// The orders of one year, and two receipts for each.
void fill(plat::Connection& c)
{
    // Every insert runs inside this one transaction and is committed together at the end.
    plat::Transaction tx(c);
    QSqlQuery order(c.database());
    order.prepare("insert into w_yshzb(djh,cphm,zhdd,xhdd,srje,zcje,llje,yskje,wskje,nf,yf,djrq,qtsm,bzsm,jldjlx,gzje,hwmc,"
                  "drqc,khmc,skr,zdjh) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    QSqlQuery receipt(c.database());
    receipt.prepare("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs) "
                    "values(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const QStringList places = {"武汉", "北京", "上海", "广州", "长沙", "郑州"};
    const QStringList goods = {"钢材", "水泥", "化肥", "粮食", "家电"};
    // Each order takes its month from i % 12 + 1 and its day from i % 28 + 1, so every date is
    // valid in every month; for i = 13 the date is 2024-02-14 and djh is YS24030523000013.
    for (int i = 0; i < kOrders; ++i) {
        const QString djh = QStringLiteral("YS240305%1%2").arg(i % 90 + 10).arg(i, 6, 10, QLatin1Char('0'));
        const QString day = QStringLiteral("2024-%1-%2 00:00:00").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        const QString plate = QStringLiteral("鄂A%1").arg(10000 + i % 500);
        const QString customer = QStringLiteral("客户%1").arg(i % 1000);
        const QVariantList head = {djh, plate, places[i % places.size()], places[(i + 2) % places.size()], 3660.0, 1270.0,
                                   2390.0, 1000.0, 2660.0, 2024, i % 12 + 1, day, QStringLiteral("其它"), QStringLiteral("备注"),
                                   QStringLiteral("1"), 300.0, goods[i % goods.size()], QStringLiteral("2024-03-05"), customer,
                                   QStringLiteral("张三"), QStringLiteral("ZH2403050%1").arg(i / 5)};
        for (const QVariant& v : head)
            order.addBindValue(v);
        order.exec();
        // Each receipt points back to its order through qkdh and lxdh. Its number is built from 2
        // * i + k padded to seven digits, so i = 13, k = 1 gives CW240305010000027, and no two
        // receipts share a number.
        for (int k = 0; k < 2; ++k) {
            const QVariantList row = {QStringLiteral("CW24030501%1").arg(2 * i + k, 7, 10, QLatin1Char('0')), QString(), djh,
                                      QStringLiteral("运费收款"), 500.0, day, QStringLiteral("管理员"), djh, customer,
                                      QStringLiteral("应收款"), QString(), plate, QStringLiteral("现金")};
            for (const QVariant& v : row)
                receipt.addBindValue(v);
            receipt.exec();
        }
    }
    tx.commit();
}

// A first window is shown only to capture both prepared statements, the first order's djh and the
// row counts. It is destroyed before any timing starts.
void measureWindow(const char* label, plat::Connection& server)
{
    // The window's two statements as the database receives them, read raw.
    std::unique_ptr<TFormysyskgl> window = std::make_unique<TFormysyskgl>();
    window->show();
    const QString ordersSql = dbhouse->qhchz->preparedSql();
    const QString receiptsSql = dbhouse->qskmx->preparedSql();
    // The receipts statement is later bound with this djh, so the raw read fetches the same
    // receipts the window showed for its current order.
    const QString firstOrder = dbhouse->qhchz->text(QStringLiteral("djh"));
    const int orderCount = dbhouse->qhchz->recordCount();
    const int receiptCount = dbhouse->qskmx->recordCount();
    window.reset();
    // The orders statement is bound with a pattern that matches every value and with the year
    // 2024.
    const bench::RawStatement orders{ordersSql, {QStringLiteral("%%"), 2024}};
    const bench::RawStatement receipts{receiptsSql, {firstOrder}};
    const double dataBytes = bench::rawBytes(server.database(), orders) + bench::rawBytes(server.database(), receipts);

    // Opening: the window made and shown, its query run, the sums under the list, the first
    // order's receipts, the list painted. Each run times the raw reads right before it, so that
    // other work on the computer weighs on both alike.
    std::vector<double> raws, opens, ratios;
    // Nine runs each time the raw reads and then a fresh window. Besides the two medians, the
    // printed ratio is the median of the per-run ratios, not raw over ours.
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        bench::readEveryValue(server.database(), orders);
        bench::readEveryValue(server.database(), receipts);
        raws.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        window = std::make_unique<TFormysyskgl>();
        window->resize(1024, 700);
        window->show();
        window->dbgrid1->viewport()->repaint();
        opens.push_back(timer.nsecsElapsed() / 1e6);
        ratios.push_back(opens.back() / raws.back());
        window->close();
        window.reset();
    }
    const double raw = bench::median(raws);
    const double ours = bench::median(opens);
    // A fresh window supplies the srje footer text for the report. It is kept open so the footer
    // timing below runs on the same grid.
    const QString sum = [&] {
        window = std::make_unique<TFormysyskgl>();
        window->show();
        return window->dbgrid1->footerText(QStringLiteral("srje"));
    }();
    // Hiding and then showing the footer is what the report calls the footer-sum pass, timed as a
    // median of five.
    const double footer = bench::medianMs(5, [&] {
        window->dbgrid1->setFooterVisible(false);
        window->dbgrid1->setFooterVisible(true);
    });
    window->close();
    window.reset();

    // Freed heap is returned to the system first, so the growth measured next comes from this
    // window's rows.
    malloc_trim(0);
    const long before = bench::residentBytes();
    window = std::make_unique<TFormysyskgl>();
    window->show();
    const long after = bench::residentBytes();
    window->close();
    window.reset();

    std::printf("receivables window %s: %d orders (sum %s) and %d receipts, raw reads %.1f ms, window open %.1f ms, "
                "ratio %.2f (goal 1.3); footer-sum pass %.1f ms; memory %.1f MB for %.1f MB of data, ratio %.2f (goal 3)\n",
                label, orderCount, qPrintable(sum), receiptCount, raw, ours, bench::median(ratios), footer, (after - before) / 1e6,
                dataBytes / 1e6, (after - before) / dataBytes);
}

void measure(const char* label, Tdbhouse& module)
{
    // The clock is pinned to the last day of 2024, the year every filled row is dated in.
    plat::fixClock(QDateTime(QDate(2024, 12, 31), QTime(9, 0)));
    fill(module.adoacccon);
    measureWindow(label, module.adoacccon);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the windows show and paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScriptedAnswerer answers;
    // measure runs once per backend with a fresh data module, and its result becomes the exit
    // code.
    return bench::withDataModuleOnEachBackend(QStringLiteral("qcfleet_rbench"), measure);
}

// The period reconciliation against its raw lower bound: reading the period's orders, its
// receipts and the sums before it once, and writing as many statement lines in one batched
// local write. One customer with 10,000 orders and 20,000 receipts; 1,000 customers with 20
// orders and 20 receipts each. Also where a run spends its time, as its progress bar shows it:
// the milliseconds at which the bar reaches 10 (start), 70 (sources read), 90 (statements built)
// and 0 (stored).
#include "batchwrite.h"
#include "benchsupport.h"
#include "clock.h"
#include "dbware.h"
#include "messages.h"
#include "reconcile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

namespace {

const QDate Start(2023, 1, 1);
const QDate End(2023, 12, 31);

QString customerName(int c)
{
    return QStringLiteral("客户%1").arg(c, 4, 10, QLatin1Char('0'));
}

// Orders and receipts spread over the year before and the period.
void generate(plat::Connection& server, int customers, int orders, int receipts)
{
    using plat::BatchType;
    plat::BatchRows heads({{"djh", BatchType::Text}, {"khmc", BatchType::Text}, {"djrq", BatchType::Date},
                           {"cphm", BatchType::Text}, {"zhdd", BatchType::Text}, {"xhdd", BatchType::Text},
                           {"srje", BatchType::Number}, {"bzsm", BatchType::Text}});
    plat::BatchRows money({{"zddh", BatchType::Text}, {"khmc", BatchType::Text}, {"djrq", BatchType::Date},
                           {"hkje", BatchType::Number}, {"bz", BatchType::Text}, {"zy", BatchType::Text},
                           {"khbh", BatchType::Text}});
    plat::BatchRows names({{"khmc", BatchType::Text}});
    int n = 0;
    for (int c = 0; c < customers; ++c) {
        const QString name = customerName(c);
        names.append({name});
        for (int i = 0; i < orders; ++i, ++n) {
            const QDate day = Start.addDays(-60 + (i * 425) / orders);
            heads.append({QStringLiteral("YS%1").arg(n, 8, 10, QLatin1Char('0')), name, day, QStringLiteral("鄂A%1").arg(i % 50),
                          QStringLiteral("武汉"), QStringLiteral("长沙"), 100.125 + i % 7, QString()});
        }
        for (int i = 0; i < receipts; ++i, ++n)
            money.append({QStringLiteral("CW%1").arg(n, 10, 10, QLatin1Char('0')), name,
                          Start.addDays(-30 + (i * 397) / receipts), 40.375 + i % 5, QStringLiteral("应收款"),
                          QStringLiteral("运费收款"), QStringLiteral("鄂A1")});
    }
    plat::Transaction t(server);
    plat::insertRows(server, QStringLiteral("w_yshzb"), heads);
    plat::insertRows(server, QStringLiteral("dd_hkb"), money);
    plat::insertRows(server, QStringLiteral("w_khmcb"), names);
    t.commit();
}

// Reads what a statement is made of once and writes lines rows in one batched local write.
void lowerBound(plat::Connection& server, plat::Connection& local, const QString* customer)
{
    const QString cond = customer ? QStringLiteral(" and khmc= ?") : QString();
    auto run = [&](const QString& sql, bool withBz, bool withEnd) {
        QSqlQuery q(server.database());
        q.prepare(sql.arg(cond));
        q.addBindValue(QStringLiteral("2023-01-01 00:00:00"));
        if (withEnd)
            q.addBindValue(QStringLiteral("2023-12-31 00:00:00"));
        if (withBz)
            q.addBindValue(QStringLiteral("应收款"));
        if (customer)
            q.addBindValue(*customer);
        q.exec();
        bench::readEveryValue(q);
        return q.numRowsAffected();
    };
    run(QStringLiteral("select khmc,sum(srje) from w_yshzb where djrq< ?%1 group by khmc"), false, false);
    run(QStringLiteral("select khmc,sum(hkje) from dd_hkb where djrq< ? and bz= ?%1 group by khmc"), true, false);
    QSqlQuery orders(server.database());
    orders.prepare(QStringLiteral("select khmc,djrq,cphm,zhdd,xhdd,srje,bzsm from w_yshzb where djrq>= ? and djrq<= ?%1 order by djrq,djh,iid").arg(cond));
    orders.addBindValue(QStringLiteral("2023-01-01 00:00:00"));
    orders.addBindValue(QStringLiteral("2023-12-31 00:00:00"));
    if (customer)
        orders.addBindValue(*customer);
    orders.exec();
    // The same columns as the statement's lines.
    using plat::BatchType;
    plat::BatchRows lines({{"khbh", BatchType::Text},    {"khmc", BatchType::Text},    {"drq", BatchType::DateTime},
                           {"strdrq", BatchType::Text},  {"djh", BatchType::Text},     {"spmc", BatchType::Text},
                           {"xhgg", BatchType::Text},    {"dw", BatchType::Text},      {"sl", BatchType::Number},
                           {"dj", BatchType::Number},    {"je", BatchType::Number},    {"yfkje", BatchType::Number},
                           {"qkje", BatchType::Number},  {"ye", BatchType::Number},    {"bzsm", BatchType::Text},
                           {"ksrq", BatchType::DateTime}, {"jsrq", BatchType::DateTime}, {"pxdrq", BatchType::DateTime}});
    const QVariant start = QDateTime(Start, QTime(0, 0)), end = QDateTime(End, QTime(0, 0));
    while (orders.next())
        lines.append({orders.value(0), orders.value(0), orders.value(1), orders.value(1), orders.value(2), orders.value(3),
                      orders.value(4), QString(), QVariant(), QVariant(), orders.value(5), QVariant(), QVariant(), QVariant(),
                      orders.value(6), start, end, orders.value(1)});
    QSqlQuery receipts(server.database());
    receipts.prepare(QStringLiteral("select khmc,djrq,khbh,hkje,zy from dd_hkb where djrq>= ? and djrq<= ? and bz= ?%1 order by zddh").arg(cond));
    receipts.addBindValue(QStringLiteral("2023-01-01 00:00:00"));
    receipts.addBindValue(QStringLiteral("2023-12-31 00:00:00"));
    receipts.addBindValue(QStringLiteral("应收款"));
    if (customer)
        receipts.addBindValue(*customer);
    receipts.exec();
    while (receipts.next())
        lines.append({receipts.value(0), receipts.value(0), receipts.value(1), receipts.value(1), receipts.value(2),
                      QStringLiteral("客户付款"), QString(), QString(), QVariant(), QVariant(), QVariant(), receipts.value(3),
                      QVariant(), QVariant(), receipts.value(4), start, end, receipts.value(1)});
    plat::Transaction t(local);
    QSqlQuery(local.database()).exec(QStringLiteral("delete from x_cwmxb"));
    plat::insertRows(local, QStringLiteral("x_cwmxb"), lines);
    t.commit();
}

void measure(const char* label, Tdbhouse& module, bool all)
{
    OperatorName = QStringLiteral("管理员");
    plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    const QString one = customerName(0);
    if (all)
        generate(module.adoacccon, 1000, 20, 20);
    else
        generate(module.adoacccon, 1, 10000, 20000);

    const double bound = bench::medianMs(5, [&] { lowerBound(module.adoacccon, module.bdado, all ? nullptr : &one); });
    const double runMs = bench::medianMs(5, [&] {
        if (all)
            reconcile::RunAllCustomers(Start, End);
        else
            reconcile::RunOneCustomer(one, Start, End);
    });
    QElapsedTimer clock;
    QStringList marks;
    const reconcile::Progress progress = [&](int position, int maximum) {
        if (maximum == 100)
            marks << QStringLiteral("%1 at %2 ms").arg(position).arg(clock.nsecsElapsed() / 1e6, 0, 'f', 1);
    };
    clock.start();
    if (all)
        reconcile::RunAllCustomers(Start, End, progress);
    else
        reconcile::RunOneCustomer(one, Start, End, progress);
    std::printf("progress bar %s: %s\n", label, qPrintable(marks.join(QStringLiteral(", "))));
    QSqlQuery count(module.bdado.database());
    count.exec(QStringLiteral("select count(*) from x_cwmxb"));
    count.next();
    std::printf("%s %s: bound %.1f ms, run %.1f ms (ratio %.2f), %d statement lines\n",
                all ? "reconciliation of 1,000 customers x 20 orders + 20 receipts"
                    : "reconciliation of one customer, 10,000 orders + 20,000 receipts",
                label, bound, runMs, runMs / bound, count.value(0).toInt());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScriptedAnswerer answers;
    int rc = 0;
    for (bool all : {false, true})
        rc |= bench::withDataModuleOnEachBackend(all ? QStringLiteral("qcfleet_rcall") : QStringLiteral("qcfleet_rcone"),
                                                 [&](const char* label, Tdbhouse& module) { measure(label, module, all); });
    return rc;
}

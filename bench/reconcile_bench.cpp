// The period reconciliation alternated with its floor: reading the period's orders, its
// receipts and the sums before it once through the database's own C API, and writing as many
// statement lines through SQLite's C API, one prepared insert stepped per line. One customer
// with 10,000 orders and 20,000 receipts; 1,000 customers with 20 orders and 20 receipts each.
// Also where a run spends its time, as its progress bar shows it: the milliseconds at which the
// bar reaches 10 (start), 70 (sources read), 90 (statements built) and 0 (stored).
#include "batchwrite.h"
#include "benchsupport.h"
#include "clock.h"
#include "dbware.h"
#include "messages.h"
#include "reconcile.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <sqlite3.h>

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

// Binds a cell read from the server to the local statement's parameter, where it stands (the
// cell lives until the server's next row, the statement is stepped before).
void bindCell(sqlite3_stmt* insert, int parameter, const plat::DriverCell& cell)
{
    switch (cell.kind) {
    case plat::DriverCell::Kind::Integer: sqlite3_bind_int64(insert, parameter, cell.integer); break;
    case plat::DriverCell::Kind::Number: sqlite3_bind_double(insert, parameter, cell.number); break;
    case plat::DriverCell::Kind::Text:
        sqlite3_bind_text(insert, parameter, cell.text.data(), int(cell.text.size()), SQLITE_STATIC);
        break;
    default: sqlite3_bind_null(insert, parameter);
    }
}

void bindText(sqlite3_stmt* insert, int parameter, const char* text)
{
    sqlite3_bind_text(insert, parameter, text, -1, SQLITE_STATIC);
}

// Reads what a statement is made of once, every cell through the database's own C API, and
// writes as many lines into the local database through SQLite's C API, one prepared insert
// stepped per line, in one transaction.
void lowerBound(plat::Connection& server, plat::Connection& local, const QString* customer)
{
    const QString cond = customer ? QStringLiteral(" and khmc= ?") : QString();
    const QString from = QStringLiteral("2023-01-01 00:00:00"), to = QStringLiteral("2023-12-31 00:00:00"),
                  kind = QStringLiteral("应收款");
    auto values = [&](QVariantList v) {
        if (customer)
            v << *customer;
        return v;
    };
    bench::readEveryValue(server.database(),
                          {QStringLiteral("select khmc,sum(srje) from w_yshzb where djrq< ?%1 group by khmc").arg(cond), values({from})});
    bench::readEveryValue(server.database(),
                          {QStringLiteral("select khmc,sum(hkje) from dd_hkb where djrq< ? and bz= ?%1 group by khmc").arg(cond),
                           values({from, kind})});
    plat::Transaction t(local);
    sqlite3* db = plat::sqliteHandle(local.database());
    sqlite3_exec(db, "delete from x_cwmxb", nullptr, nullptr, nullptr);
    // The same columns as the statement's lines.
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into x_cwmxb(khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,ye,bzsm,ksrq,jsrq,pxdrq) "
                       "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    const char* start = "2023-01-01 00:00:00";
    const char* end = "2023-12-31 00:00:00";
    // Every line starts with the customer, the date and one more column, and covers the year.
    auto step = [&](const std::vector<plat::DriverCell>& c) {
        for (int p : {1, 2})
            bindCell(insert, p, c[0]);
        for (int p : {3, 4, 18})
            bindCell(insert, p, c[1]);
        bindCell(insert, 5, c[2]);
        bindText(insert, 16, start);
        bindText(insert, 17, end);
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    };
    bench::forEachRow(server.database(),
                      {QStringLiteral("select khmc,djrq,cphm,zhdd,xhdd,srje,bzsm from w_yshzb where djrq>= ? and djrq<= ?%1 "
                                      "order by djrq,djh,iid").arg(cond),
                       values({from, to})},
                      [&](const std::vector<plat::DriverCell>& c) {
                          // khbh, khmc, drq, strdrq, djh, spmc, xhgg, je, bzsm, ksrq, jsrq, pxdrq
                          bindCell(insert, 6, c[3]);
                          bindCell(insert, 7, c[4]);
                          bindText(insert, 8, "");
                          bindCell(insert, 11, c[5]);
                          bindCell(insert, 15, c[6]);
                          step(c);
                      });
    bench::forEachRow(server.database(),
                      {QStringLiteral("select khmc,djrq,khbh,hkje,zy from dd_hkb where djrq>= ? and djrq<= ? and bz= ?%1 "
                                      "order by zddh").arg(cond),
                       values({from, to, kind})},
                      [&](const std::vector<plat::DriverCell>& c) {
                          bindText(insert, 6, "客户付款");
                          bindText(insert, 7, "");
                          bindText(insert, 8, "");
                          bindCell(insert, 12, c[3]);
                          bindCell(insert, 15, c[4]);
                          step(c);
                      });
    sqlite3_finalize(insert);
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

    const bench::Alternated figure = bench::alternate(
        7,
        [&] {
            if (all)
                reconcile::RunAllCustomers(Start, End);
            else
                reconcile::RunOneCustomer(one, Start, End);
        },
        [&] { lowerBound(module.adoacccon, module.bdado, all ? nullptr : &one); });
    bench::printFigure(QStringLiteral("%1, %2").arg(all ? QStringLiteral("reconciliation of 1,000 customers x 20 orders + 20 receipts")
                                                        : QStringLiteral("reconciliation of one customer, 10,000 orders + 20,000 receipts"),
                                                    QLatin1String(label)),
                       QStringLiteral("C API reads + C API insert per line"), figure);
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

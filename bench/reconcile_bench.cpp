// The period reconciliation alternated with its floor: the same reading, sums, balances and
// writing done as directly as the C APIs allow (lowerBound). One customer with 10,000 orders and
// 20,000 receipts; 1,000 customers with 20 orders and 20 receipts each.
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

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

void bindText(sqlite3_stmt* insert, int parameter, const std::string& text)
{
    sqlite3_bind_text(insert, parameter, text.data(), int(text.size()), SQLITE_STATIC);
}

// A cell as a number: SQLite's as stored, PostgreSQL's from its text.
double numberOf(const plat::DriverCell& cell)
{
    switch (cell.kind) {
    case plat::DriverCell::Kind::Integer: return double(cell.integer);
    case plat::DriverCell::Kind::Number: return cell.number;
    case plat::DriverCell::Kind::Text: return std::strtod(std::string(cell.text).c_str(), nullptr);
    default: return 0;
    }
}

// The year and month of a stored date ("2023-01-05 ..."): 202301.
int monthOf(const plat::DriverCell& cell)
{
    const std::string_view t = cell.text;
    if (cell.kind != plat::DriverCell::Kind::Text || t.size() < 7)
        return 0;
    return std::atoi(std::string(t.substr(0, 4)).c_str()) * 100 + std::atoi(std::string(t.substr(5, 2)).c_str());
}

double round2(double value)
{
    return std::round(value * 100) / 100;
}

// What the floor keeps of a customer while it reads: its sums before the period and by month.
struct MonthSums {
    double freight = 0;
    double received = 0;
    bool hasOrders = false;
};
struct CustomerSums {
    double priorFreight = 0;
    double priorReceived = 0;
    std::map<int, MonthSums> months;
};

void step(sqlite3* db, sqlite3_stmt* insert)
{
    if (sqlite3_step(insert) != SQLITE_DONE)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
}

// The same work as the reconciliation, done as directly as the C APIs allow: the sums before the
// period, the period's orders and receipts and (for every customer) the customer list read once,
// every cell through the database's own C API; each order and receipt written as a statement line
// as it is read, the month sums kept on the way; then per customer the opening balance, a
// subtotal per month with orders, the total with the closing balance and the statement's head.
// Every line and head through SQLite's C API, one prepared insert stepped per line, in one
// transaction.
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
    auto key = [](const plat::DriverCell& cell) { return std::string(cell.text); };
    std::unordered_map<std::string, CustomerSums> sums;
    std::vector<std::string> customers;
    if (customer)
        customers.push_back(customer->toStdString());
    else
        bench::forEachRow(server.database(), {QStringLiteral("select distinct khmc from w_khmcb order by khmc"), {}},
                          [&](const std::vector<plat::DriverCell>& c) { customers.push_back(key(c[0])); });
    bench::forEachRow(server.database(),
                      {QStringLiteral("select khmc,sum(srje) from w_yshzb where djrq< ?%1 group by khmc").arg(cond), values({from})},
                      [&](const std::vector<plat::DriverCell>& c) { sums[key(c[0])].priorFreight = numberOf(c[1]); });
    bench::forEachRow(server.database(),
                      {QStringLiteral("select khmc,sum(hkje) from dd_hkb where djrq< ? and bz= ?%1 group by khmc").arg(cond),
                       values({from, kind})},
                      [&](const std::vector<plat::DriverCell>& c) { sums[key(c[0])].priorReceived = numberOf(c[1]); });

    plat::Transaction t(local);
    sqlite3* db = plat::sqliteHandle(local.database());
    sqlite3_exec(db, "delete from x_cwmxb", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "delete from x_cwhzb", nullptr, nullptr, nullptr);
    // The same columns as the statement's lines and heads.
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into x_cwmxb(khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,ye,bzsm,ksrq,jsrq,pxdrq) "
                       "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    sqlite3_stmt* head = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into x_cwhzb(khbh,khmc,lxr,lxdh,czhm,ksrq,jsrq,sqje,sqye,bqxsje,bqfkje,bqjyje,ye,dzrq,zdr,"
                       "zdjh,bzsm) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &head, nullptr);
    const char* start = "2023-01-01 00:00:00";
    const char* end = "2023-12-31 00:00:00";
    const std::string receiptText = reconcile::ReceiptText.toStdString(),
                      lateText = reconcile::LateReceiptText.toStdString();
    // A dated line: the customer, the date and one more column, and the year it covers.
    auto dated = [&](const std::vector<plat::DriverCell>& c) {
        for (int p : {1, 2})
            bindCell(insert, p, c[0]);
        for (int p : {3, 4, 18})
            bindCell(insert, p, c[1]);
        bindCell(insert, 5, c[2]);
        bindText(insert, 16, start);
        bindText(insert, 17, end);
        step(db, insert);
    };
    bench::forEachRow(server.database(),
                      {QStringLiteral("select khmc,djrq,cphm,zhdd,xhdd,srje,bzsm from w_yshzb where djrq>= ? and djrq<= ?%1 "
                                      "order by djrq,djh,iid").arg(cond),
                       values({from, to})},
                      [&](const std::vector<plat::DriverCell>& c) {
                          MonthSums& month = sums[key(c[0])].months[monthOf(c[1])];
                          month.freight += numberOf(c[5]);
                          month.hasOrders = true;
                          // khbh, khmc, drq, strdrq, djh, spmc, xhgg, je, bzsm, ksrq, jsrq, pxdrq
                          bindCell(insert, 6, c[3]);
                          bindCell(insert, 7, c[4]);
                          bindText(insert, 8, "");
                          bindCell(insert, 11, c[5]);
                          bindCell(insert, 15, c[6]);
                          dated(c);
                      });
    bench::forEachRow(server.database(),
                      {QStringLiteral("select khmc,djrq,khbh,hkje,zy from dd_hkb where djrq>= ? and djrq<= ? and bz= ?%1 "
                                      "order by zddh").arg(cond),
                       values({from, to, kind})},
                      [&](const std::vector<plat::DriverCell>& c) {
                          MonthSums& month = sums[key(c[0])].months[monthOf(c[1])];
                          const double amount = round2(numberOf(c[3]));
                          month.received += amount;
                          bindText(insert, 6, month.hasOrders ? receiptText : lateText);
                          bindText(insert, 7, "");
                          bindText(insert, 8, "");
                          sqlite3_bind_double(insert, 12, amount);
                          bindCell(insert, 15, c[4]);
                          dated(c);
                      });

    const std::string opening = reconcile::OpeningLabel.toStdString(), subtotal = reconcile::SubtotalLabel.toStdString(),
                      total = reconcile::TotalLabel.toStdString();
    // A line of sums: the customer, its label and amounts, the year and where it sorts; a
    // negative balance moves into the credit column.
    auto sumLine = [&](const std::string& name, const std::string& label, double freight, double received,
                       const double* balance) {
        bindText(insert, 1, name);
        bindText(insert, 4, label);
        sqlite3_bind_double(insert, 11, freight);
        sqlite3_bind_double(insert, 12, received);
        if (balance) {
            sqlite3_bind_double(insert, 13, *balance < 0 ? 0 : *balance);
            if (*balance < 0)
                sqlite3_bind_double(insert, 14, -*balance);
        }
        bindText(insert, 16, start);
        bindText(insert, 17, end);
        bindText(insert, 18, end);
        step(db, insert);
    };
    for (const std::string& name : customers) {
        const CustomerSums& s = sums[name];
        const double priorFreight = round2(s.priorFreight), priorReceived = round2(s.priorReceived);
        const double prior = priorFreight - priorReceived;
        sumLine(name, opening, priorFreight, priorReceived, &prior);
        double freight = 0, received = 0;
        for (const auto& [month, m] : s.months) {
            received += m.received;
            if (!m.hasOrders)
                continue;
            freight += m.freight;
            sumLine(name, subtotal, round2(m.freight), round2(m.received), nullptr);
        }
        freight = round2(freight);
        received = round2(received);
        const double closing = std::max(prior, 0.0) + freight - received - std::max(-prior, 0.0);
        sumLine(name, total, freight, received, &closing);
        // khbh, khmc, ksrq, jsrq, sqje, sqye, bqxsje, bqfkje, bqjyje, ye, dzrq, zdr; the rest empty
        for (int p : {1, 2})
            bindText(head, p, name);
        for (int p : {3, 4, 5, 16, 17})
            bindText(head, p, "");
        bindText(head, 6, start);
        bindText(head, 7, end);
        sqlite3_bind_double(head, 8, std::max(prior, 0.0));
        sqlite3_bind_double(head, 9, std::max(-prior, 0.0));
        sqlite3_bind_double(head, 10, freight);
        sqlite3_bind_double(head, 11, received);
        sqlite3_bind_double(head, 12, std::max(closing, 0.0));
        sqlite3_bind_double(head, 13, std::max(-closing, 0.0));
        bindText(head, 14, "2024-03-05 00:00:00");
        bindText(head, 15, "管理员");
        step(db, head);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(head);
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
                       QStringLiteral("C API reads, sums + C API insert per line"), figure);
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

#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The receivable statement of a customer for a period (账期): the opening balance carried over,
// the period's transport orders month by month with the receipts of each month and a subtotal,
// the receipts of months without orders and after the last order's month, and the total with
// the closing balance; beside it the statement head. The statement is built in memory from the
// customer's orders and receipts, read once, and written into the local working tables
// x_cwmxb / x_cwhzb in one local transaction: a failure leaves the previous statement in place.
// The ledger is only read.
namespace reconcile {

inline const QString OpeningLabel = QStringLiteral("上期余额(欠款)");
inline const QString SubtotalLabel = QStringLiteral("小计");
inline const QString TotalLabel = QStringLiteral("总计");
inline const QString ReceiptText = QStringLiteral("客户付款");
inline const QString LateReceiptText = QStringLiteral("客户付款.");
inline const QString LateReceiptRemark = QStringLiteral("(所在月份没有销售明细记录,财务对账放到最后了)");

// The two runs differ in the sort dates of order and subtotal lines and in the head.
enum class RunKind { OneCustomer, AllCustomers };

struct Order {
    QDateTime djrq;
    QString cphm;
    QString zhdd;
    QString xhdd;
    QVariant srje; // may be null
    QString bzsm;
};

struct Receipt {
    QDateTime djrq;
    QString khbh; // the plate it was booked for
    QString zy;
    double hkje = 0;
};

// What the statement of one customer is made of.
struct Sources {
    QString customer;
    double priorFreight = 0;  // sum of srje before the period, raw
    double priorReceipts = 0; // sum of hkje of receipts before the period, raw
    QList<Order> orders;      // of the period, by djrq, djh, iid
    QList<Receipt> receipts;  // of the period, by zddh
};

struct Period {
    QDate start;
    QDate end;
    QDate today;
    QString operatorName;
    RunKind kind = RunKind::OneCustomer;
};

// One line of x_cwmxb; a null QVariant is a NULL column.
struct Line {
    QString khbh;
    QString khmc;
    QVariant drq; // QDateTime or null
    QString strdrq;
    QString djh;
    QString spmc;
    QString xhgg;
    QVariant je;
    QVariant yfkje;
    QVariant qkje;
    QVariant ye;
    QString bzsm;
    QDateTime pxdrq;
};

// The row of x_cwhzb.
struct Head {
    QString customer;
    QDate ksrq;
    QDate jsrq;
    double sqje = 0;
    QVariant sqye;
    double bqxsje = 0;
    double bqfkje = 0;
    double bqjyje = 0;
    QVariant ye;
    QDate dzrq;
    QString zdr;
};

struct Statement {
    QList<Line> lines; // in insertion (iid) order
    Head head;
};

// The statement of one customer, lines in the order they are stored.
Statement BuildStatement(const Sources& sources, const Period& period);

// Reads the sources of one customer, or of every customer when customer is null, from the
// server: the period's orders and receipts and the sums before it, each in one statement.
QList<Sources> ReadSources(const QDate& start, const QDate& end, const QString* customer);

// Replaces the working statement (both local tables) with these statements, in one local
// transaction. Throws DbError; on failure the previous working statement stays.
void StoreStatements(const QList<Statement>& statements);

// Progress of a run: position within 0..maximum. Both runs report where the time goes: 10 at
// the start, 70 once the sources are read, 90 once the statements are built (the all-customers
// run steps once per customer on the way), 0 when the statements are stored.
using Progress = std::function<void(int position, int maximum)>;

// The one-customer run: the working statement becomes customer's for [start, end].
void RunOneCustomer(const QString& customer, const QDate& start, const QDate& end, const Progress& progress = {});
// The all-customers run: a statement for every distinct name of w_khmcb, by name.
void RunAllCustomers(const QDate& start, const QDate& end, const Progress& progress = {});

} // namespace reconcile

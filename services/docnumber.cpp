#include "docnumber.h"

#include "clock.h"
#include "likepattern.h"
#include "dbware.h"
#include "dberror.h"

#include <QLocale>

namespace {

struct Numbering {
    plat::Dataset* dataset;
    const char* statement;
    const char* parameter;
    int width;
};

// The count numbers after the largest stored one of the base (none stored: from 1). The running
// number's width is never exceeded: numbers compare as text, so a longer number would not be
// found as the largest one and the same number would come back again.
QStringList numbersAfter(const QString& largest, const QString& base, int width, const QString& fullMessage, int count)
{
    qint64 running = 1;
    if (!largest.isEmpty()) {
        const QString tail = largest.mid(base.size(), width);
        bool ok = !tail.isEmpty();
        for (const QChar c : tail)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!ok)
            throw plat::UserError(QStringLiteral("单据编号“%1”的流水号不是数字，无法生成新编号！").arg(largest));
        running = tail.toLongLong() + 1;
    }
    qint64 limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    if (running + std::max(count, 1) - 1 >= limit)
        throw plat::UserError(fullMessage);
    QStringList numbers;
    numbers.reserve(count);
    for (int i = 0; i < count; ++i)
        numbers << base + QStringLiteral("%1").arg(running + i, width, 10, QLatin1Char('0'));
    return numbers;
}

QStringList nextNumbers(const Numbering& n, const QString& base, const QString& fullMessage, int count)
{
    plat::Dataset& q = *n.dataset;
    // Until this transaction ends, another workstation drawing from the same base waits here
    // and then finds this one's number stored.
    q.connection()->lockKey(base);
    q.close();
    q.setSql(QString::fromUtf8(n.statement));
    q.setText(QString::fromLatin1(n.parameter), plat::likePrefix(base));
    q.open();
    const QString largest = q.text(QStringLiteral("expr1000"));
    q.close();
    return numbersAfter(largest, base, n.width, fullMessage, count);
}

QString dayFullMessage()
{
    return QStringLiteral("当日单据编号已用完，无法保存！");
}

QString dayBase(const char* prefix)
{
    return QString::fromLatin1(prefix) + QLocale::c().toString(plat::today(), QStringLiteral("yyMMdd")) + OperatorId;
}

QStringList nextOfDay(plat::Dataset* dataset, const char* prefix, const char* statement, const char* parameter,
                      int width, int count)
{
    return nextNumbers({dataset, statement, parameter, width}, dayBase(prefix), dayFullMessage(), count);
}

QString nextOfDay(plat::Dataset* dataset, const char* prefix, const char* statement, const char* parameter, int width)
{
    return nextOfDay(dataset, prefix, statement, parameter, width, 1).first();
}

// A dataset of the connection kept for one statement that runs again and again, so that the
// statement stays prepared (on PostgreSQL preparing costs round trips).
plat::Dataset& keptDataset(plat::Connection& connection, const QString& name)
{
    auto* q = connection.events()->findChild<plat::Dataset*>(name, Qt::FindDirectChildrenOnly);
    return q ? *q : *new plat::Dataset(name, &connection, connection.events());
}

const char* const ysStatement = "select max(djh) as expr1000 from w_yshzb where djh like :djh";
const char* const cwStatement = "select max(zddh) as expr1000 from dd_hkb where zddh like :zddh";

} // namespace

TripNumbers NextTripNumbers(int orders, int receipts, const std::optional<QString>& proposedTrip)
{
    const QString ys = dayBase("YS");
    const QString zh = dayBase("ZH");
    const QString cw = dayBase("CW");
    plat::Connection& server = dbhouse->adoacccon;
    // In the order a save draws them one by one.
    server.lockKeys({ys, zh, cw});
    plat::Dataset& q = keptDataset(server, QStringLiteral("tripnumbers"));
    q.close();
    // The whole-trip numbers are searched only when the proposed one is taken.
    const QString sql = QStringLiteral(
        "select (select max(djh) from w_yshzb where djh like :ys) as ys,"
        " (select max(zddh) from dd_hkb where zddh like :cw) as cw,"
        " case when exists(select 1 from w_yshzb where zdjh= :zdjh) then 1 else 0 end as taken,"
        " case when exists(select 1 from w_yshzb where zdjh= :taken) then"
        " (select max(zdjh) from w_yshzb where zdjh like :zh) end as zh");
    if (q.sql() != sql)
        q.setSql(sql);
    q.setText(QStringLiteral("ys"), plat::likePrefix(ys));
    q.setText(QStringLiteral("zh"), plat::likePrefix(zh));
    q.setText(QStringLiteral("cw"), plat::likePrefix(cw));
    for (const char* name : {"zdjh", "taken"}) {
        if (proposedTrip)
            q.setText(QString::fromLatin1(name), *proposedTrip);
        else
            q.setNull(QString::fromLatin1(name));
    }
    q.open();
    const QString largestYS = q.text(QStringLiteral("ys"));
    const QString largestZH = q.text(QStringLiteral("zh"));
    const QString largestCW = q.text(QStringLiteral("cw"));
    const bool taken = proposedTrip && q.asInteger(QStringLiteral("taken")) != 0;
    q.close();

    TripNumbers numbers;
    numbers.orders = orders ? numbersAfter(largestYS, ys, 4, dayFullMessage(), orders) : QStringList();
    numbers.receipts = receipts ? numbersAfter(largestCW, cw, 5, dayFullMessage(), receipts) : QStringList();
    numbers.trip = taken ? numbersAfter(largestZH, zh, 4, dayFullMessage(), 1).first() : proposedTrip.value_or(QString());
    return numbers;
}

QString NextZHNumber()
{
    return nextOfDay(dbhouse->qlsh, "ZH", "select max(zdjh) as expr1000 from w_yshzb where zdjh like :zdjh", "zdjh", 4);
}

QString NextYSNumber()
{
    return nextOfDay(dbhouse->qlsh, "YS", ysStatement, "djh", 4);
}

QStringList NextYSNumbers(int count)
{
    return nextOfDay(dbhouse->qlsh, "YS", ysStatement, "djh", 4, count);
}

QString NextFPNumber()
{
    return nextOfDay(dbhouse->qlsh, "FP", "select max(djh) as expr1000 from cl_fpb where djh like :djh", "djh", 5);
}

QString NextCWNumber()
{
    return nextOfDay(dbhouse->qlsh, "CW", cwStatement, "zddh", 5);
}

QStringList NextCWNumbers(int count)
{
    return nextOfDay(dbhouse->qlsh, "CW", cwStatement, "zddh", 5, count);
}

QString NextWXNumber()
{
    return nextOfDay(dbhouse->cx, "WX", "select max(djh) as expr1000 from w_wxhzb where djh like :djh", "djh", 4);
}

QString NextTDNumber()
{
    return nextOfDay(dbhouse->cx, "TD", "select max(zdtddjh) as expr1000 from w_hchzb where zdtddjh like :zdtddjh ",
                     "zdtddjh", 4);
}

QString NextPCNumber()
{
    return nextOfDay(dbhouse->cx, "PC", "select max(djh) as expr1000 from w_pcb where djh like :djh", "djh", 4);
}

QString NextCustomerNumber()
{
    return NextCustomerNumbers(1).first();
}

QStringList NextCustomerNumbers(int count)
{
    return nextNumbers({dbhouse->qlsh, "select max(djh) as expr1000 from jf_khzlb where djh like :djh ", "djh", 7},
                       QLocale::c().toString(plat::today(), QStringLiteral("yyyy")),
                       QStringLiteral("本年客户编号已用完，无法保存！"), count);
}

QStringList StoreWithNewNumbers(plat::Connection& connection, const std::function<QStringList()>& draw,
                                const std::function<void(const QStringList& numbers)>& store)
{
    // Drawing holds the base until the transaction ends, so a collision needs a number stored
    // without drawing (typed by hand, or by an older program): a few rounds are plenty.
    constexpr int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        const QStringList numbers = draw();
        plat::Savepoint savepoint(connection);
        try {
            store(numbers);
            savepoint.release();
            return numbers;
        } catch (const plat::DbError& e) {
            if (!e.isUniqueViolation() || attempt == attempts)
                throw;
        }
    }
}

QString StoreWithNewNumber(plat::Connection& connection, const std::function<QString()>& draw,
                           const std::function<void(const QString& number)>& store)
{
    return StoreWithNewNumbers(
               connection, [&] { return QStringList{draw()}; }, [&](const QStringList& numbers) { store(numbers.first()); })
        .first();
}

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

// The running number's width is never exceeded: numbers compare as text, so a longer number
// would not be found as the largest one and the same number would come back again.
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

    qint64 running = 1;
    if (!largest.isEmpty()) {
        const QString tail = largest.mid(base.size(), n.width);
        bool ok = !tail.isEmpty();
        for (const QChar c : tail)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!ok)
            throw plat::UserError(QStringLiteral("单据编号“%1”的流水号不是数字，无法生成新编号！").arg(largest));
        running = tail.toLongLong() + 1;
    }
    qint64 limit = 1;
    for (int i = 0; i < n.width; ++i)
        limit *= 10;
    if (running + std::max(count, 1) - 1 >= limit)
        throw plat::UserError(fullMessage);
    QStringList numbers;
    numbers.reserve(count);
    for (int i = 0; i < count; ++i)
        numbers << base + QStringLiteral("%1").arg(running + i, n.width, 10, QLatin1Char('0'));
    return numbers;
}

QString nextNumber(const Numbering& n, const QString& base, const QString& fullMessage)
{
    return nextNumbers(n, base, fullMessage, 1).first();
}

QString dayBase(const char* prefix)
{
    return QString::fromLatin1(prefix) + QLocale::c().toString(plat::today(), QStringLiteral("yyMMdd")) + OperatorId;
}

QStringList nextOfDay(plat::Dataset* dataset, const char* prefix, const char* statement, const char* parameter,
                      int width, int count)
{
    return nextNumbers({dataset, statement, parameter, width}, dayBase(prefix),
                       QStringLiteral("当日单据编号已用完，无法保存！"), count);
}

QString nextOfDay(plat::Dataset* dataset, const char* prefix, const char* statement, const char* parameter, int width)
{
    return nextOfDay(dataset, prefix, statement, parameter, width, 1).first();
}

const char* const ysStatement = "select max(djh) as expr1000 from w_yshzb where djh like :djh";
const char* const cwStatement = "select max(zddh) as expr1000 from dd_hkb where zddh like :zddh";

} // namespace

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

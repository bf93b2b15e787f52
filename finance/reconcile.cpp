/*
 * Builds customer account statements for a period and writes them to two local tables. ReadSources
 * gathers, per customer name, the freight and 应收款 receipt sums before the period, and the orders
 * (w_yshzb) and receipts (dd_hkb) inside it. BuildStatement turns one customer's sources into
 * lines: an opening line, each month's orders followed by its receipts and a subtotal, receipts of
 * months without orders, and a total, plus a head. StoreStatements empties x_cwmxb and x_cwhzb and
 * inserts every line and head in one transaction, while RunOneCustomer and RunAllCustomers chain
 * these steps and report progress from 10% to 90%, then 0.
 */
#include "reconcile.h"

#include "batchwrite.h"
#include "clock.h"
#include "dbware.h"
#include "fieldtext.h"
#include "rounding.h"

#include <QHash>

#include <algorithm>

namespace reconcile {

namespace {

// Only dd_hkb rows of this kind count, both before the period and within it.
const QString ReceiptKind = QStringLiteral("应收款");
// An empty date counts as day 0 of the date system.
const QDate DayZero(1899, 12, 30);

double round2(double value)
{
    return RoundDecimals(value, 2);
}

QDateTime at(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

struct Window {
    QDateTime from;
    QDateTime to;
    // Both bounds are inclusive.
    bool contains(const QDateTime& moment) const { return moment >= from && moment <= to; }
};

// The month of a date, cut to the period: from the later of the month's first day and the
// period start to the earlier of the month's last day and the period end, whole days.
Window monthWindow(const QDateTime& moment, const Period& period)
{
    // With no orders the moment is invalid and DayZero's month is used; cut to a later period, the
    // window runs from the period start to the last day of that month, so from lies after to and
    // the window contains nothing.
    const QDate day = moment.isValid() ? moment.date() : DayZero;
    const QDate first(day.year(), day.month(), 1);
    const QDate last(day.year(), day.month(), day.daysInMonth());
    return {at(std::max(first, period.start)), at(std::min(last, period.end))};
}

int yearMonth(const QDateTime& moment)
{
    const QDate day = moment.isValid() ? moment.date() : DayZero;
    // year * 100 + month, so two moments give the same value exactly when they share year and
    // month.
    return day.year() * 100 + day.month();
}

// Builds the lines in the order they are stored; keeps in memory what the statement
// needs of them (the receipts already placed, the order lines of the open month).
class Builder {
public:
    // m_placed holds one flag per receipt so each receipt gets exactly one line; the all-customer
    // run changes the sort dates of order lines and subtotals and the head's columns.
    Builder(const Sources& sources, const Period& period)
        : m_src(sources), m_period(period), m_placed(sources.receipts.size(), false)
    {
        m_start = at(period.start);
        m_end = at(period.end);
        m_batch = period.kind == RunKind::AllCustomers;
    }

    Statement build()
    {
        const double priorFreight = round2(m_src.priorFreight);
        const double priorReceipts = round2(m_src.priorReceipts);
        // Example: prior freight 500 and prior receipts 800 give prior -300, so priorCredit is 300
        // and the opening line shows qkje 0 and ye 300.
        const double prior = priorFreight - priorReceipts;
        const double priorCredit = prior < 0 ? -prior : 0;
        {
            Line opening = label(OpeningLabel, openingSortDate());
            opening.je = priorFreight;
            opening.yfkje = priorReceipts;
            setBalance(opening, prior);
            m_lines.append(opening);
        }

        const QList<Order>& orders = m_src.orders;
        int monthStart = 0; // first order of the open month
        for (int i = 0; i < orders.size(); ++i) {
            // Orders arrive sorted by djrq, so a change of year and month between neighbours ends
            // a month: its receipts and subtotal go in before the first order line of the next
            // month.
            if (i > 0 && yearMonth(orders.at(i).djrq) != yearMonth(orders.at(i - 1).djrq)) {
                closeMonth(orders.at(i - 1).djrq, monthStart, i, false);
                monthStart = i;
            }
            m_lines.append(orderLine(orders.at(i)));
        }

        // The receipts of months without orders, then the last month and what follows it.
        const QDateTime lastDate = orders.isEmpty() ? QDateTime() : orders.last().djrq;
        const Window last = monthWindow(lastDate, m_period);
        QList<int> early;
        for (int r = 0; r < m_src.receipts.size(); ++r) {
            const QDateTime& d = m_src.receipts.at(r).djrq;
            // Receipts still unplaced and dated before the last order month belong to months
            // without orders; with no orders, last.from is the period start and none qualify.
            if (!m_placed.at(r) && d >= m_start && d < last.from)
                early.append(r);
        }
        // stable_sort orders them by date and keeps the zddh read order for equal dates.
        std::stable_sort(early.begin(), early.end(),
                         [&](int a, int b) { return m_src.receipts.at(a).djrq < m_src.receipts.at(b).djrq; });
        for (int r : early) {
            // The sort offsets rise from +3000 days here to +3635 for receipts after the last
            // month and +3640 for the total, so sorted by pxdrq these lines keep that order.
            Line line = receiptLine(m_src.receipts.at(r), LateReceiptText, m_period.today.addDays(3000));
            line.bzsm += LateReceiptRemark;
            place(r, line);
        }
        // With no orders the window is empty, so this subtotal is 0 and 0 and every receipt is
        // placed at +3635.
        closeMonth(lastDate, monthStart, int(orders.size()), true);

        double subtotalFreight = 0;
        double receiptLines = 0;
        for (const Line& line : m_lines) {
            // Freight comes only from subtotals, so order amounts are not counted twice; receipts
            // come from every other line except the opening, and orderLine never sets yfkje.
            if (line.strdrq == SubtotalLabel)
                subtotalFreight += line.je.toDouble();
            else if (line.strdrq != OpeningLabel)
                receiptLines += line.yfkje.toDouble();
        }
        const double openingDebt = round2(m_lines.first().qkje.toDouble());
        const double freight = round2(subtotalFreight);
        const double received = round2(receiptLines);
        // Example: opening debt 0, credit 300, freight 1000 and received 200 give closing 0 + 1000
        // - 200 - 300 = 500, the same as prior + freight - received.
        const double closing = openingDebt + freight - received - priorCredit;
        {
            Line total = label(TotalLabel, at(m_period.today.addDays(3640)));
            total.je = freight;
            total.yfkje = received;
            setBalance(total, closing);
            m_lines.append(total);
        }

        Statement statement;
        statement.lines = m_lines;
        Head& head = statement.head;
        head.customer = m_src.customer;
        head.ksrq = m_period.start;
        head.jsrq = m_period.end;
        head.bqxsje = freight;
        head.bqfkje = received;
        head.dzrq = m_period.today;
        head.zdr = m_period.operatorName;
        // Example with prior -300, freight 100 and received 0: the one-customer head gets sqje 0
        // and bqjyje -200; the batch head gets sqje 0, sqye 300, bqjyje 0 and ye 200.
        if (!m_batch) {
            // The one-customer head keeps a closing credit as a negative balance.
            head.sqje = openingDebt;
            head.bqjyje = closing;
        } else {
            const double balance = prior + freight - received;
            head.sqje = prior < 0 ? 0 : prior;
            if (prior < 0)
                head.sqye = -prior;
            head.bqjyje = balance < 0 ? 0 : balance;
            if (balance < 0)
                head.ye = -balance;
        }
        return statement;
    }

private:
    // Before every dated line, also for periods older than the sort offsets reach.
    QDateTime openingSortDate() const
    {
        // today - 3650 days lies before the +3000 and later offsets, and start - 1 day lies before
        // every line dated in the period.
        return at(std::min(m_period.today.addDays(-3650), m_period.start.addDays(-1)));
    }

    // A negative debt moves into the credit column.
    static void setBalance(Line& line, double balance)
    {
        // The line's ye is written only for a negative balance; otherwise it keeps what it had.
        if (balance < 0) {
            line.qkje = 0.0;
            line.ye = -balance;
        } else {
            line.qkje = balance;
        }
    }

    Line base() const
    {
        Line line;
        line.khbh = m_src.customer;
        return line;
    }

    Line label(const QString& text, const QDateTime& sortDate) const
    {
        Line line = base();
        line.strdrq = text;
        line.pxdrq = sortDate;
        return line;
    }

    Line orderLine(const Order& order) const
    {
        Line line = base();
        // khbh (from base) and khmc both hold the customer name; the order's cphm is shown in djh.
        line.khmc = m_src.customer;
        line.drq = order.djrq;
        line.strdrq = plat::dateTimeText(order.djrq);
        line.djh = order.cphm;
        line.spmc = order.zhdd;
        line.xhgg = order.xhdd;
        line.je = order.srje;
        line.bzsm = order.bzsm;
        // The batch run sorts every order line at the period end; a single customer's lines sort
        // by their own date.
        line.pxdrq = m_batch ? m_end : order.djrq;
        return line;
    }

    Line receiptLine(const Receipt& receipt, const QString& text, const QDate& sortDay) const
    {
        Line line = base();
        line.khmc = m_src.customer;
        line.drq = receipt.djrq;
        line.strdrq = plat::dateTimeText(receipt.djrq);
        line.djh = receipt.khbh;
        line.spmc = text;
        line.yfkje = round2(receipt.hkje);
        line.bzsm = receipt.zy;
        // closeMonth passes an invalid day for in-month receipts, which then sort by their own
        // date.
        line.pxdrq = sortDay.isValid() ? at(sortDay) : receipt.djrq;
        return line;
    }

    void place(int receipt, const Line& line)
    {
        m_placed[receipt] = true;
        m_lines.append(line);
    }

    // The receipts of the month of `moment` not yet placed, by number, and its subtotal over the
    // order lines [firstOrder, endOrder); the last month also places every receipt after it.
    void closeMonth(const QDateTime& moment, int firstOrder, int endOrder, bool lastMonth)
    {
        const Window window = monthWindow(moment, m_period);
        double monthReceipts = 0;
        // monthReceipts counts every receipt in the window, placed or not, while a line is added
        // only for unplaced ones, in the zddh order of reading.
        for (int r = 0; r < m_src.receipts.size(); ++r) {
            const Receipt& receipt = m_src.receipts.at(r);
            if (!window.contains(receipt.djrq))
                continue;
            monthReceipts += receipt.hkje;
            if (!m_placed.at(r))
                place(r, receiptLine(receipt, ReceiptText, {}));
        }
        if (lastMonth) {
            // The last month also places every receipt left over, those after it in the period, at
            // +3635 days.
            for (int r = 0; r < m_src.receipts.size(); ++r) {
                if (!m_placed.at(r))
                    place(r, receiptLine(m_src.receipts.at(r), ReceiptText, m_period.today.addDays(3635)));
            }
        }
        double monthFreight = 0;
        for (int i = firstOrder; i < endOrder; ++i) {
            const Order& order = m_src.orders.at(i);
            // A null srje converts to 0.
            if (window.contains(order.djrq))
                monthFreight += order.srje.toDouble();
        }
        // A middle month's subtotal sorts at its last day (cut to the period end); the last
        // month's subtotal, and every subtotal in a batch, sorts at the period end.
        Line subtotal = label(SubtotalLabel, (lastMonth || m_batch) ? m_end : window.to);
        subtotal.je = round2(monthFreight);
        subtotal.yfkje = round2(monthReceipts);
        m_lines.append(subtotal);
    }

    const Sources& m_src;
    const Period& m_period;
    QVector<bool> m_placed;
    QDateTime m_start;
    QDateTime m_end;
    bool m_batch = false;
    QList<Line> m_lines;
};

void bindPeriod(plat::Dataset& q, const QDate& start, const QDate& end)
{
    q.setDate(QStringLiteral("rq0"), start);
    q.setDate(QStringLiteral("rq1"), end);
}

QString customerCondition(const QString* customer)
{
    // The condition goes into each statement through %1; with a null customer there is no khmc
    // filter, and khmc must be bound only when a customer is given.
    return customer ? QStringLiteral(" and khmc= :khmc") : QString();
}

// Per customer name: the sum of one column before the period start.
QHash<QString, double> priorSums(const QString& statement, const QDate& start, const QString* customer)
{
    plat::Dataset& q = *dbhouse->qsum;
    q.close();
    q.setSql(statement.arg(customerCondition(customer)));
    q.setDate(QStringLiteral("rq0"), start);
    // The freight statement has no :bz, so the kind is bound only where the text asks for it.
    if (q.sql().contains(QLatin1String(":bz")))
        q.setText(QStringLiteral("bz"), ReceiptKind);
    if (customer)
        q.setText(QStringLiteral("khmc"), *customer);
    q.open();
    QHash<QString, double> sums;
    for (q.first(); !q.eof(); q.next())
        sums.insert(q.text(QStringLiteral("khmc")), q.asFloat(QStringLiteral("expr1001")));
    q.close();
    return sums;
}

} // namespace

Statement BuildStatement(const Sources& sources, const Period& period)
{
    return Builder(sources, period).build();
}

QList<Sources> ReadSources(const QDate& start, const QDate& end, const QString* customer)
{
    const QHash<QString, double> freight = priorSums(
        QStringLiteral("select khmc,sum(srje) as expr1001 from w_yshzb where djrq< :rq0%1 group by khmc"), start, customer);
    const QHash<QString, double> received = priorSums(
        QStringLiteral("select khmc,sum(hkje) as expr1001 from dd_hkb where djrq< :rq0 and bz= :bz%1 group by khmc"),
        start, customer);

    QHash<QString, int> index;
    QList<Sources> all;
    // Creates a customer's entry with its prior sums on first sight, keeping first-seen order;
    // names absent from a hash get 0. The returned reference into all is used at once, before the
    // next call can append.
    auto sourcesOf = [&](const QString& name) -> Sources& {
        auto it = index.constFind(name);
        if (it == index.constEnd()) {
            it = index.insert(name, int(all.size()));
            Sources s;
            s.customer = name;
            s.priorFreight = freight.value(name);
            s.priorReceipts = received.value(name);
            all.append(s);
        }
        return all[*it];
    };
    // Creating the named customer first means all is never empty in a one-customer read, even when
    // no rows are found.
    if (customer)
        sourcesOf(*customer);

    plat::Dataset& q = *dbhouse->qcx;
    q.close();
    q.setSql(QStringLiteral("select khmc,djrq,cphm,zhdd,xhdd,srje,bzsm from w_yshzb where djrq>= :rq0 and djrq<= :rq1%1 "
                            "order by djrq,djh,iid")
                 .arg(customerCondition(customer)));
    bindPeriod(q, start, end);
    if (customer)
        q.setText(QStringLiteral("khmc"), *customer);
    q.open();
    {
        const int khmc = q.fieldIndex(QStringLiteral("khmc")), srje = q.fieldIndex(QStringLiteral("srje"));
        for (int r = 0; r < q.recordCount(); ++r) {
            q.moveTo(r);
            Order order;
            order.djrq = q.asDateTime(QStringLiteral("djrq"));
            order.cphm = q.text(QStringLiteral("cphm"));
            order.zhdd = q.text(QStringLiteral("zhdd"));
            order.xhdd = q.text(QStringLiteral("xhdd"));
            const QVariant& amount = q.valueRef(r, srje);
            // A null srje stays null rather than becoming 0.
            order.srje = amount.isNull() ? QVariant() : QVariant(amount.toDouble());
            order.bzsm = q.text(QStringLiteral("bzsm"));
            sourcesOf(q.textAt(r, khmc)).orders.append(order);
        }
    }
    q.close();

    plat::Dataset& s = *dbhouse->qsum;
    s.close();
    s.setSql(QStringLiteral("select khmc,djrq,khbh,hkje,zy from dd_hkb where djrq>= :rq0 and djrq<= :rq1 and bz= :bz%1 "
                            "order by zddh")
                 .arg(customerCondition(customer)));
    bindPeriod(s, start, end);
    s.setText(QStringLiteral("bz"), ReceiptKind);
    if (customer)
        s.setText(QStringLiteral("khmc"), *customer);
    s.open();
    {
        const int khmc = s.fieldIndex(QStringLiteral("khmc"));
        for (int r = 0; r < s.recordCount(); ++r) {
            s.moveTo(r);
            Receipt receipt;
            receipt.djrq = s.asDateTime(QStringLiteral("djrq"));
            receipt.khbh = s.text(QStringLiteral("khbh"));
            receipt.zy = s.text(QStringLiteral("zy"));
            receipt.hkje = s.asFloat(QStringLiteral("hkje"));
            sourcesOf(s.textAt(r, khmc)).receipts.append(receipt);
        }
    }
    s.close();

    // Customers with nothing in the period still carry their prior sums.
    for (auto it = freight.constBegin(); it != freight.constEnd(); ++it)
        sourcesOf(it.key());
    for (auto it = received.constBegin(); it != received.constEnd(); ++it)
        sourcesOf(it.key());
    return all;
}

void StoreStatements(const QList<Statement>& statements)
{
    using plat::BatchType;
    plat::BatchRows lines({{"khbh", BatchType::Text},    {"khmc", BatchType::Text},    {"drq", BatchType::DateTime},
                           {"strdrq", BatchType::Text},  {"djh", BatchType::Text},     {"spmc", BatchType::Text},
                           {"xhgg", BatchType::Text},    {"dw", BatchType::Text},      {"sl", BatchType::Number},
                           {"dj", BatchType::Number},    {"je", BatchType::Number},    {"yfkje", BatchType::Number},
                           {"qkje", BatchType::Number},  {"ye", BatchType::Number},    {"bzsm", BatchType::Text},
                           {"ksrq", BatchType::DateTime}, {"jsrq", BatchType::DateTime}, {"pxdrq", BatchType::DateTime}});
    plat::BatchRows heads({{"khbh", BatchType::Text},     {"khmc", BatchType::Text},    {"lxr", BatchType::Text},
                           {"lxdh", BatchType::Text},     {"czhm", BatchType::Text},    {"ksrq", BatchType::DateTime},
                           {"jsrq", BatchType::DateTime}, {"sqje", BatchType::Number},  {"sqye", BatchType::Number},
                           {"bqxsje", BatchType::Number}, {"bqfkje", BatchType::Number}, {"bqjyje", BatchType::Number},
                           {"ye", BatchType::Number},     {"dzrq", BatchType::DateTime}, {"zdr", BatchType::Text},
                           {"zdjh", BatchType::Text},     {"bzsm", BatchType::Text}});
    for (const Statement& st : statements) {
        // Every line of a statement carries the head's start and end as midnight date-times.
        const QVariant ksrq = at(st.head.ksrq), jsrq = at(st.head.jsrq);
        for (const Line& l : st.lines)
            lines.appendByName({{"khbh", l.khbh},   {"khmc", l.khmc},   {"drq", l.drq},     {"strdrq", l.strdrq},
                                {"djh", l.djh},     {"spmc", l.spmc},   {"xhgg", l.xhgg},   {"dw", QString()},
                                {"sl", QVariant()}, {"dj", QVariant()}, {"je", l.je},       {"yfkje", l.yfkje},
                                {"qkje", l.qkje},   {"ye", l.ye},       {"bzsm", l.bzsm},   {"ksrq", ksrq},
                                {"jsrq", jsrq},     {"pxdrq", l.pxdrq}});
        const Head& h = st.head;
        heads.appendByName({{"khbh", h.customer}, {"khmc", h.customer},   {"lxr", QString()},
                            {"lxdh", QString()},  {"czhm", QString()},    {"ksrq", ksrq},
                            {"jsrq", jsrq},       {"sqje", h.sqje},       {"sqye", h.sqye},
                            {"bqxsje", h.bqxsje}, {"bqfkje", h.bqfkje},   {"bqjyje", h.bqjyje},
                            {"ye", h.ye},         {"dzrq", at(h.dzrq)},   {"zdr", h.zdr},
                            {"zdjh", QString()},  {"bzsm", QString()}});
    }
    plat::Connection& local = dbhouse->bdado;
    plat::Transaction transaction(local);
    // Both tables are emptied before the inserts, so after the commit they hold only this run's
    // statements.
    dbhouse->qupbd->execSql(QStringLiteral("delete from x_cwmxb "));
    dbhouse->qupbd->execSql(QStringLiteral("delete from x_cwhzb "));
    plat::insertRows(local, QStringLiteral("x_cwmxb"), lines);
    plat::insertRows(local, QStringLiteral("x_cwhzb"), heads);
    transaction.commit();
}

namespace {

Period periodOf(const QDate& start, const QDate& end, RunKind kind)
{
    Period period;
    period.start = start;
    period.end = end;
    period.today = plat::today();
    period.operatorName = OperatorName;
    period.kind = kind;
    return period;
}

void report(const Progress& progress, int position, int maximum)
{
    if (progress)
        progress(position, maximum);
}

} // namespace

void RunOneCustomer(const QString& customer, const QDate& start, const QDate& end, const Progress& progress)
{
    // The connection is checked before any query of the run.
    dbhouse->ReconnectIfServerLost();
    report(progress, 10, 100);
    const QList<Sources> sources = ReadSources(start, end, &customer);
    report(progress, 70, 100);
    const Period period = periodOf(start, end, RunKind::OneCustomer);
    // first() exists because ReadSources creates the named customer first.
    const Statement statement = BuildStatement(sources.first(), period);
    report(progress, 90, 100);
    StoreStatements({statement});
    // The bar is set back to 0 once the statements are stored.
    report(progress, 0, 100);
}

void RunAllCustomers(const QDate& start, const QDate& end, const Progress& progress)
{
    dbhouse->ReconnectIfServerLost();
    report(progress, 10, 100);
    QStringList customers;
    {
        plat::Dataset& q = *dbhouse->qkhdxun;
        q.close();
        // Only names in w_khmcb get a statement; sources read for other names are not used.
        q.open(QStringLiteral("select distinct khmc from w_khmcb order by khmc "));
        for (q.first(); !q.eof(); q.next())
            customers.append(q.text(QStringLiteral("khmc")));
        q.close();
    }
    const QList<Sources> all = ReadSources(start, end, nullptr);
    QHash<QString, int> byName;
    for (int i = 0; i < all.size(); ++i)
        byName.insert(all.at(i).customer, i);
    report(progress, 70, 100);

    const Period period = periodOf(start, end, RunKind::AllCustomers);
    QList<Statement> statements;
    statements.reserve(customers.size());
    for (int c = 0; c < customers.size(); ++c) {
        const QString& name = customers.at(c);
        const auto it = byName.constFind(name);
        // A customer absent from the read still gets a statement, built from sources with only its
        // name set.
        Sources none;
        none.customer = name;
        statements.append(BuildStatement(it == byName.constEnd() ? none : all.at(*it), period));
        // One step per customer between the reading and the writing, as the one-customer run.
        const int n = int(customers.size());
        // Example with 4 customers: after the second, 70*4 + 20*2 = 320 of 400, which is 80%;
        // after the last, 360 of 400, matching the 90% reported next.
        report(progress, 70 * n + 20 * (c + 1), 100 * n);
    }
    report(progress, 90, 100);
    StoreStatements(statements);
    report(progress, 0, 100);
}

} // namespace reconcile

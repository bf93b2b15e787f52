// The receivable statement a customer gets on paper: each run compared line by line with a
// statement worked out by hand, on both databases.
#include "clock.h"
#include "reconcile.h"
#include "testsystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using reconcile::LateReceiptRemark;
using std::nullopt;
using Amount = std::optional<double>;

const QDate Today(2024, 7, 10);
const QString Jia = "甲物流";

// One expected line of x_cwmxb.
struct Expected {
    QString strdrq;
    QString khmc;
    QString djh;
    QString spmc;
    QString bzsm;
    Amount je;
    Amount yfkje;
    Amount qkje;
    Amount ye;
    QDate pxdrq;
};

class ReconcileTest : public ::testing::Test {
protected:
    TestSystem sys;

    void SetUp() override
    {
        plat::fixClock(QDateTime(Today, QTime(9, 30)));
        OperatorName = "对账员";
    }
    void TearDown() override { plat::releaseClock(); }

    void order(const QString& khmc, const QString& djrq, double srje, const QString& cphm = "鄂A1",
               const QString& djh = {})
    {
        sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,zhdd,xhdd,srje,bzsm) "
                         "values('%1','%2','%3 00:00:00','%4','武汉','长沙',%5,'备%1')")
                     .arg(djh.isEmpty() ? QString("YS%1").arg(++m_orders, 4, 10, QChar('0')) : djh, khmc, djrq, cphm)
                     .arg(srje, 0, 'g', 17));
    }
    void money(const QString& zddh, const QString& khmc, const QString& djrq, double hkje,
               const QString& bz = "应收款", const QString& qkdh = {})
    {
        sys.exec(QString("insert into dd_hkb(zddh,khmc,djrq,hkje,bz,zy,khbh,czy,qkdh) "
                         "values('%1','%2','%3 00:00:00',%4,'%5','摘%1','鄂B2','录入员','%6')")
                     .arg(zddh, khmc, djrq)
                     .arg(hkje, 0, 'g', 17)
                     .arg(bz, qkdh));
    }
    void customer(const QString& khmc) { sys.exec(QString("insert into w_khmcb(khmc) values('%1')").arg(khmc)); }

    // The lines of one customer in iid order against the table.
    void expectLines(const QString& khbh, const QList<Expected>& expected)
    {
        plat::Dataset& q = *sys.module->qcxbd;
        q.close();
        q.setSql("select * from x_cwmxb where khbh= :khbh order by iid ");
        q.setText("khbh", khbh);
        q.open();
        ASSERT_EQ(q.recordCount(), expected.size()) << qPrintable(khbh);
        auto amount = [&](const char* field, const Amount& want, int row) {
            if (!want) {
                EXPECT_TRUE(q.isNull(field)) << "line " << row << ' ' << field << " = " << q.asFloat(field);
            } else {
                EXPECT_DOUBLE_EQ(q.asFloat(field), *want) << "line " << row << ' ' << field;
            }
        };
        for (int i = 0; i < expected.size(); ++i) {
            q.moveTo(i);
            const Expected& e = expected.at(i);
            SCOPED_TRACE(QString("line %1 %2").arg(i + 1).arg(e.strdrq).toStdString());
            EXPECT_EQ(q.text("strdrq"), e.strdrq);
            EXPECT_EQ(q.text("khbh"), khbh);
            EXPECT_EQ(q.text("khmc"), e.khmc);
            EXPECT_EQ(q.text("djh"), e.djh);
            EXPECT_EQ(q.text("spmc"), e.spmc);
            EXPECT_EQ(q.text("bzsm"), e.bzsm);
            EXPECT_EQ(q.text("dw"), "");
            EXPECT_TRUE(q.isNull("sl") && q.isNull("dj"));
            amount("je", e.je, i + 1);
            amount("yfkje", e.yfkje, i + 1);
            amount("qkje", e.qkje, i + 1);
            amount("ye", e.ye, i + 1);
            const bool dated = e.khmc == khbh;
            EXPECT_EQ(q.isNull("drq"), !dated);
            if (dated) {
                EXPECT_EQ(q.asDate("drq").toString("yyyy-MM-dd"), e.strdrq);
            }
            EXPECT_EQ(q.asDate("pxdrq"), e.pxdrq);
        }
    }

    // The three-month fixture: orders in March and May, receipts before, inside and after the
    // period, in a month without orders, halves at two decimals; and rows that must stay out.
    void threeMonths()
    {
        order(Jia, "2024-01-15", 800.125);
        order(Jia, "2024-02-10", 400, "鄂A9", "YS-FEB");
        money("CW90", Jia, "2024-02-20", 300.375); // before the period
        order(Jia, "2024-03-05", 500.5, "鄂A1");
        order(Jia, "2024-03-20", 250.25, "鄂A2");
        order(Jia, "2024-05-08", 1000, "鄂A3");
        order(Jia, "2024-05-31", 99.875, "鄂A4");
        money("CW02", Jia, "2024-03-10", 200.125);
        money("CW01", Jia, "2024-03-25", 100);
        money("CW03", Jia, "2024-04-12", 50.375, "应收款", "YS-FEB"); // pays the February order
        money("CW07", Jia, "2024-04-05", 10);
        money("CW04", Jia, "2024-05-15", 600);
        money("CW05", Jia, "2024-06-10", 300.625);
        money("CW06", Jia, "2024-07-02", 999);             // after the period
        money("CW08", Jia, "2024-04-20", 77, "应付款");    // a payment to a namesake
        money("CW09", "乙运输", "2024-03-15", 55);          // another customer
        order("乙运输", "2024-03-15", 66);
    }

    // The statement of the fixture for 2024-03-01 .. 2024-06-30, worked out by hand.
    static QList<Expected> threeMonthsByHand()
    {
        const QString remark = LateReceiptRemark;
        const double opening = 1200.12 - 300.38;
        return {
            {"上期余额(欠款)", "", "", "", "", 1200.12, 300.38, opening, nullopt, Today.addDays(-3650)},
            {"2024-03-05", Jia, "鄂A1", "武汉", "备YS0002", 500.5, nullopt, nullopt, nullopt, QDate(2024, 3, 5)},
            {"2024-03-20", Jia, "鄂A2", "武汉", "备YS0003", 250.25, nullopt, nullopt, nullopt, QDate(2024, 3, 20)},
            // March closes when the May order comes: its receipts by number, then its subtotal.
            {"2024-03-25", Jia, "鄂B2", "客户付款", "摘CW01", nullopt, 100, nullopt, nullopt, QDate(2024, 3, 25)},
            {"2024-03-10", Jia, "鄂B2", "客户付款", "摘CW02", nullopt, 200.12, nullopt, nullopt, QDate(2024, 3, 10)},
            {"小计", "", "", "", "", 750.75, 300.12, nullopt, nullopt, QDate(2024, 3, 31)},
            {"2024-05-08", Jia, "鄂A3", "武汉", "备YS0004", 1000, nullopt, nullopt, nullopt, QDate(2024, 5, 8)},
            {"2024-05-31", Jia, "鄂A4", "武汉", "备YS0005", 99.875, nullopt, nullopt, nullopt, QDate(2024, 5, 31)},
            // April had no order: its receipts by date, at the end of the statement.
            {"2024-04-05", Jia, "鄂B2", "客户付款.", "摘CW07" + remark, nullopt, 10, nullopt, nullopt, Today.addDays(3000)},
            {"2024-04-12", Jia, "鄂B2", "客户付款.", "摘CW03" + remark, nullopt, 50.38, nullopt, nullopt, Today.addDays(3000)},
            {"2024-05-15", Jia, "鄂B2", "客户付款", "摘CW04", nullopt, 600, nullopt, nullopt, QDate(2024, 5, 15)},
            // June comes after the last order's month.
            {"2024-06-10", Jia, "鄂B2", "客户付款", "摘CW05", nullopt, 300.62, nullopt, nullopt, Today.addDays(3635)},
            {"小计", "", "", "", "", 1099.88, 600, nullopt, nullopt, QDate(2024, 6, 30)},
            {"总计", "", "", "", "", 1850.63, 1261.12, 899.74 + 1850.63 - 1261.12, nullopt, Today.addDays(3640)},
        };
    }

    QString head(const QString& khbh, const QString& field)
    {
        return sys.localScalar(QString("select %1 from x_cwhzb where khbh='%2'").arg(field, khbh));
    }

private:
    int m_orders = 0;
};

TEST_F(ReconcileTest, OneCustomerStatementMatchesTheHandWorkedTable)
{
    threeMonths();
    reconcile::RunOneCustomer(Jia, QDate(2024, 3, 1), QDate(2024, 6, 30));

    expectLines(Jia, threeMonthsByHand());
    EXPECT_EQ(sys.localScalar("select count(*) from x_cwhzb"), "1");
    EXPECT_DOUBLE_EQ(head(Jia, "sqje").toDouble(), 899.74);
    EXPECT_DOUBLE_EQ(head(Jia, "bqxsje").toDouble(), 1850.63);
    EXPECT_DOUBLE_EQ(head(Jia, "bqfkje").toDouble(), 1261.12);
    EXPECT_DOUBLE_EQ(head(Jia, "bqjyje").toDouble(), 899.74 + 1850.63 - 1261.12);
    EXPECT_EQ(head(Jia, "khmc"), Jia);
    EXPECT_EQ(head(Jia, "zdr"), "对账员");
    EXPECT_EQ(head(Jia, "sqye") + head(Jia, "ye") + head(Jia, "lxr") + head(Jia, "zdjh"), "");
    EXPECT_EQ(QDate::fromString(head(Jia, "dzrq").left(10), "yyyy-MM-dd"), Today);
    EXPECT_EQ(QDate::fromString(head(Jia, "ksrq").left(10), "yyyy-MM-dd"), QDate(2024, 3, 1));

    // The ledger is only read: who booked each row stays.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb where czy<>'录入员'"), "0");

    // The grid order: date order, then the late receipts and the total.
    plat::Dataset& q = *sys.module->qcxbd;
    q.open("select strdrq from x_cwmxb order by pxdrq, iid ");
    QStringList shown;
    for (q.first(); !q.eof(); q.next())
        shown << q.text("strdrq");
    EXPECT_EQ(shown.join(' '), "上期余额(欠款) 2024-03-05 2024-03-10 2024-03-20 2024-03-25 小计 2024-05-08 2024-05-15 "
                               "2024-05-31 小计 2024-04-05 2024-04-12 2024-06-10 总计");

    // A second run over the same data gives the same statement.
    reconcile::RunOneCustomer(Jia, QDate(2024, 3, 1), QDate(2024, 6, 30));
    expectLines(Jia, threeMonthsByHand());
}

TEST_F(ReconcileTest, CreditsAndEmptyPeriods)
{
    // A prior credit and receipts beyond the debt; the period has no order.
    order(Jia, "2023-12-01", 100);
    money("CW01", Jia, "2023-12-05", 150.5);
    money("CW02", Jia, "2024-03-03", 20);
    money("CW03", Jia, "2024-04-09", 30.25);
    reconcile::RunOneCustomer(Jia, QDate(2024, 3, 1), QDate(2024, 4, 30));
    expectLines(Jia, {
        {"上期余额(欠款)", "", "", "", "", 100, 150.5, 0, 50.5, Today.addDays(-3650)},
        {"2024-03-03", Jia, "鄂B2", "客户付款", "摘CW02", nullopt, 20, nullopt, nullopt, Today.addDays(3635)},
        {"2024-04-09", Jia, "鄂B2", "客户付款", "摘CW03", nullopt, 30.25, nullopt, nullopt, Today.addDays(3635)},
        {"小计", "", "", "", "", 0, 0, nullopt, nullopt, QDate(2024, 4, 30)},
        {"总计", "", "", "", "", 0, 50.25, 0, 100.75, Today.addDays(3640)},
    });
    EXPECT_DOUBLE_EQ(head(Jia, "sqje").toDouble(), 0);
    EXPECT_DOUBLE_EQ(head(Jia, "bqjyje").toDouble(), -100.75); // one customer: credit stays negative
    EXPECT_EQ(head(Jia, "sqye") + head(Jia, "ye"), "");

    // A start after the end: the opening line, an empty subtotal, the total.
    reconcile::RunOneCustomer(Jia, QDate(2024, 5, 1), QDate(2024, 4, 1));
    EXPECT_EQ(sys.localScalar("select count(*) from x_cwmxb"), "3");
    EXPECT_EQ(sys.localScalar("select count(*) from x_cwhzb"), "1");
}

TEST_F(ReconcileTest, OldPeriodsKeepTheOpeningLineFirst)
{
    // A period older than the sort offsets: the opening line still sorts before the orders, so
    // the last month keeps its freight and receipts.
    order(Jia, "2010-03-05", 100);
    money("CW01", Jia, "2010-03-06", 40);
    reconcile::RunOneCustomer(Jia, QDate(2010, 3, 1), QDate(2010, 3, 31));
    expectLines(Jia, {
        {"上期余额(欠款)", "", "", "", "", 0, 0, 0, nullopt, QDate(2010, 2, 28)},
        {"2010-03-05", Jia, "鄂A1", "武汉", "备YS0001", 100, nullopt, nullopt, nullopt, QDate(2010, 3, 5)},
        {"2010-03-06", Jia, "鄂B2", "客户付款", "摘CW01", nullopt, 40, nullopt, nullopt, QDate(2010, 3, 6)},
        {"小计", "", "", "", "", 100, 40, nullopt, nullopt, QDate(2010, 3, 31)},
        {"总计", "", "", "", "", 100, 40, 60, nullopt, Today.addDays(3640)},
    });
}

TEST_F(ReconcileTest, AllCustomersGiveEachTheSingleRunsLines)
{
    threeMonths();
    customer(Jia);
    customer("乙运输");
    customer("丙贸易"); // nothing at all
    customer("丁公司");
    money("CW50", "丁公司", "2023-11-11", 50); // a prior credit of 50 and nothing in the period

    reconcile::RunAllCustomers(QDate(2024, 3, 1), QDate(2024, 6, 30));

    // The lines of the single run, in iid order, with order lines and subtotals at the period end.
    QList<Expected> jia = threeMonthsByHand();
    for (Expected& e : jia) {
        if (e.strdrq == "小计" || e.spmc == "武汉")
            e.pxdrq = QDate(2024, 6, 30);
    }
    expectLines(Jia, jia);
    expectLines("丙贸易", {
        {"上期余额(欠款)", "", "", "", "", 0, 0, 0, nullopt, Today.addDays(-3650)},
        {"小计", "", "", "", "", 0, 0, nullopt, nullopt, QDate(2024, 6, 30)},
        {"总计", "", "", "", "", 0, 0, 0, nullopt, Today.addDays(3640)},
    });
    expectLines("丁公司", {
        {"上期余额(欠款)", "", "", "", "", 0, 50, 0, 50, Today.addDays(-3650)},
        {"小计", "", "", "", "", 0, 0, nullopt, nullopt, QDate(2024, 6, 30)},
        {"总计", "", "", "", "", 0, 0, 0, 50, Today.addDays(3640)},
    });

    // Heads split credits; customers follow each other in name order, each statement whole.
    EXPECT_EQ(sys.localScalar("select count(*) from x_cwhzb"), "4");
    EXPECT_DOUBLE_EQ(head(Jia, "bqjyje").toDouble(), 899.74 + 1850.63 - 1261.12);
    EXPECT_EQ(head("丁公司", "sqje").toDouble(), 0);
    EXPECT_EQ(head("丁公司", "sqye").toDouble(), 50);
    EXPECT_EQ(head("丁公司", "bqjyje").toDouble(), 0);
    EXPECT_EQ(head("丁公司", "ye").toDouble(), 50);
    EXPECT_EQ(head("丙贸易", "sqye") + head("丙贸易", "ye"), "");
    plat::Dataset& q = *sys.module->qcxbd;
    q.open("select khbh, strdrq from x_cwmxb order by iid ");
    QStringList order;
    for (q.first(); !q.eof(); q.next()) {
        if (q.text("strdrq") == "上期余额(欠款)")
            order << q.text("khbh");
    }
    q.open("select khbh from x_cwhzb order by iid ");
    QStringList heads;
    for (q.first(); !q.eof(); q.next())
        heads << q.text("khbh");
    EXPECT_EQ(order, heads);
    EXPECT_EQ(heads, (QStringList{"丙贸易", "丁公司", Jia, "乙运输"})); // pinyin order
    EXPECT_EQ(sys.localScalar("select max(iid)-min(iid)+1 from x_cwmxb where khbh='乙运输'"),
              sys.localScalar("select count(*) from x_cwmxb where khbh='乙运输'"));

    // Heads by balance: 欠款记录 and 结清款记录.
    EXPECT_EQ(sys.localScalar("select count(*) from x_cwhzb where bqjyje>0"), "2");
    EXPECT_EQ(sys.localScalar("select count(*) from x_cwhzb where bqjyje<=0"), "2");
}

TEST_F(ReconcileTest, AFailedRunKeepsThePreviousStatement)
{
    threeMonths();
    reconcile::RunOneCustomer(Jia, QDate(2024, 3, 1), QDate(2024, 6, 30));
    // The head of the next run cannot be stored: its lines must not replace the statement.
    sys.module->bdado.run("create trigger refuse before insert on x_cwhzb begin select raise(abort, 'refused'); end");
    EXPECT_ANY_THROW(reconcile::RunOneCustomer("乙运输", QDate(2024, 3, 1), QDate(2024, 6, 30)));
    sys.module->bdado.run("drop trigger refuse");
    expectLines(Jia, threeMonthsByHand());
}

} // namespace

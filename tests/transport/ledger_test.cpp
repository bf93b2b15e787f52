// The money rule of transport orders under every writer of the ledger: each books its row and
// moves the order's head and line in its own way, with its own rounding, all or nothing.
#include "clock.h"
#include "dberror.h"
#include "ledger.h"
#include "storedorder.h"
#include "testsystem.h"

#include <QComboBox>

#include <functional>

#include <gtest/gtest.h>

namespace {

class LedgerTest : public ::testing::Test {
protected:
    TestSystem sys;

    void SetUp() override { plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0))); }

    // An order with its head and its line, as the editor stores them.
    void order(const QString& djh, double srje, double yskje, double wskje)
    {
        StoredOrder o;
        o.djh = djh, o.income = srje, o.received = yskje, o.outstanding = wskje, o.lineKind = 1;
        storeOrder(sys, o);
    }
    // Received and outstanding of head and line; both must agree.
    std::pair<double, double> money(const QString& djh)
    {
        const double hy = sys.scalar(QString("select yskje from w_yshzb where djh='%1'").arg(djh)).toDouble();
        const double hw = sys.scalar(QString("select wskje from w_yshzb where djh='%1'").arg(djh)).toDouble();
        EXPECT_DOUBLE_EQ(sys.scalar(QString("select yskje from w_ysmxb where djh='%1'").arg(djh)).toDouble(), hy) << qPrintable(djh);
        EXPECT_DOUBLE_EQ(sys.scalar(QString("select wskje from w_ysmxb where djh='%1'").arg(djh)).toDouble(), hw) << qPrintable(djh);
        return {hy, hw};
    }
    static ledger::Receipt receipt(const QString& qkdh, double hkje, const QString& zddh = {})
    {
        ledger::Receipt r;
        r.zddh = zddh;
        r.qkdh = qkdh;
        r.zy = "运费";
        r.hkje = hkje;
        r.djrq = QDate(2024, 3, 5);
        r.khmc = "阿里物流";
        r.khbh = "鄂A1";
        r.skfs = "现金";
        return r;
    }
    qint64 iidOf(const QString& zddh) { return sys.scalar(QString("select iid from dd_hkb where zddh='%1'").arg(zddh)).toLongLong(); }
};

TEST_F(LedgerTest, EachReceiptWriterMovesTheOrderItsOwnWay)
{
    order("YSA", 500, 200, 300);
    order("YSB", 500, 200, 300);
    order("YSC", 500, 200, 300);

    const QString batch = ledger::BookBatchReceipt(receipt("YSA", 0), 300);
    EXPECT_EQ(money("YSA"), std::make_pair(500.0, 0.0));
    EXPECT_EQ(sys.scalar(QString("select hkje from dd_hkb where zddh='%1'").arg(batch)).toDouble(), 300);

    const QString collection = ledger::BookCollection(receipt("YSB", 120.4));
    EXPECT_EQ(money("YSB"), std::make_pair(320.0, 180.0)); // whole units
    EXPECT_DOUBLE_EQ(sys.scalar(QString("select hkje from dd_hkb where zddh='%1'").arg(collection)).toDouble(), 120.4);

    const QString single = ledger::BookSingleReceipt(receipt("YSC", 350));
    EXPECT_EQ(money("YSC"), std::make_pair(550.0, -50.0)); // no bound, no rounding

    EXPECT_EQ(batch, "CW2403050100001");
    EXPECT_EQ(single, "CW2403050100003");
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb where bz='应收款' and czy='管理员' and xh is null"), "3");
}

// The order number as a clerk types it: spaces around it and letter case do not hide the order,
// but a number two orders share in all but case is not guessed.
TEST_F(LedgerTest, SingleReceiptFindsTheOrderTyped)
{
    order("YSA1", 500, 0, 500);
    order("YSB2", 500, 0, 500);
    order("ysb2", 500, 0, 500);
    const struct {
        const char* typed;
        const char* bookedOn; // empty: refused
    } cases[] = {
        {" ysa1 ", "YSA1"}, {"Ysa1", "YSA1"}, {"ysb2", "ysb2"}, {"YSB2\t", "YSB2"}, {"Ysb2", ""}, {"YSA", ""},
    };
    for (const auto& c : cases) {
        const QString typed = c.typed;
        sys.exec("delete from dd_hkb");
        if (*c.bookedOn) {
            const QString zddh = ledger::BookSingleReceipt(receipt(typed, 10));
            EXPECT_EQ(sys.scalar(QString("select qkdh from dd_hkb where zddh='%1'").arg(zddh)), c.bookedOn) << c.typed;
        } else {
            try {
                ledger::BookSingleReceipt(receipt(typed, 10));
                ADD_FAILURE() << c.typed << " was booked";
            } catch (const plat::UserError& e) {
                EXPECT_EQ(e.text(), QString("没有运输单号为“%1”的运输单，不能收款！").arg(typed.trimmed())) << c.typed;
            }
            EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "0") << c.typed;
        }
    }
    EXPECT_EQ(money("YSA1"), std::make_pair(20.0, 480.0));
    EXPECT_EQ(money("ysb2"), std::make_pair(10.0, 490.0));
    EXPECT_EQ(money("YSB2"), std::make_pair(10.0, 490.0));
}

TEST_F(LedgerTest, DeletesTakeTheReceiptBackWithTheirOwnRounding)
{
    order("YSA", 500, 0, 500);
    order("YSB", 500, 0, 500);
    const qint64 viaReceivables = iidOf(ledger::BookSingleReceipt(receipt("YSA", 100.5)));
    const qint64 viaLedger = iidOf(ledger::BookSingleReceipt(receipt("YSB", 100.5)));
    const qint64 withoutOrder = iidOf(ledger::BookSingleReceipt(receipt("", 70)));
    ledger::Payment p;
    p.zddh = "CW2403050100009";
    p.qkdh = "YSB";
    p.hkje = 40;
    p.djrq = QDate(2024, 3, 5);
    p.khmc = "油站";
    const qint64 payment = iidOf(ledger::BookPayment(p));
    EXPECT_EQ(money("YSB"), std::make_pair(100.5, 399.5)); // a payment never moves an order

    ledger::DeleteFromReceivables(viaReceivables);
    EXPECT_EQ(money("YSA"), std::make_pair(0.5, 499.5)); // 100.5 rounds to 100 (halves to even)
    ledger::DeleteFromLedger(viaLedger);
    EXPECT_EQ(money("YSB"), std::make_pair(0.0, 500.0));
    ledger::DeleteFromLedger(withoutOrder);
    ledger::DeleteFromReceivables(payment);
    EXPECT_EQ(money("YSB"), std::make_pair(0.0, 500.0));
    // Removed already (another workstation): nothing moves twice.
    ledger::DeleteFromLedger(viaLedger);
    ledger::DeleteFromReceivables(viaReceivables);
    EXPECT_EQ(money("YSA"), std::make_pair(0.5, 499.5));
    EXPECT_EQ(money("YSB"), std::make_pair(0.0, 500.0));
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "0");
}

TEST_F(LedgerTest, PaymentsAndTakenNumbers)
{
    sys.exec("insert into dd_hkb(zddh,qkdh,hkje,bz) values('CW2403050100001','',1,'应收款')");
    // The number the window showed was taken meanwhile: the next free one is used.
    const QString zddh = ledger::BookSingleReceipt(receipt("", 5, "CW2403050100001"));
    EXPECT_EQ(zddh, "CW2403050100002");

    ledger::Payment p;
    p.zddh = "CW2403050100003";
    p.qkdh = "YS1";
    p.zy = "修理";
    p.hkje = 12.25;
    p.djrq = QDate(2024, 3, 5);
    p.khmc = "修理厂";
    p.skfs = "打卡";
    p.cphm = "鄂A1";
    ledger::BookPayment(p);
    EXPECT_EQ(sys.scalar("select bz||'|'||khbh||'|'||ysdjh||'|'||czy||'|'||cphm from dd_hkb where zddh='CW2403050100003'"),
              "应付款|修理厂|YS1|admin|鄂A1");
}

TEST_F(LedgerTest, AStaleBatchOrAFailedOrderUpdateLeavesNothingBehind)
{
    order("YSA", 500, 200, 300);
    // Listed when 250 was outstanding; another receipt changed it since.
    try {
        ledger::BookBatchReceipt(receipt("YSA", 0), 250);
        FAIL() << "a stale batch was booked";
    } catch (const plat::UserError& e) {
        EXPECT_EQ(e.text(), "运输单“YSA”的欠款金额已在别处变动，请重新选择！");
    }
    // The line cannot be written: the receipt must not stay either.
    dbhouse->adoacccon.run("alter table w_ysmxb rename to w_ysmxb_gone");
    EXPECT_THROW(ledger::BookSingleReceipt(receipt("YSA", 10)), plat::DbError);
    dbhouse->adoacccon.run("alter table w_ysmxb_gone rename to w_ysmxb");
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "0");
    EXPECT_EQ(money("YSA"), std::make_pair(200.0, 300.0));
}

// A booking keeps the bound of the money boxes on its amount and on the totals it leaves on the
// order: two receipts of nine billion on one order cannot leave eighteen billion received.
TEST_F(LedgerTest, NoBookingLeavesAnAmountOrATotalNoBoxWouldTake)
{
    order("YSA", 10, 10, 0);
    order("YSB", 10, 10, 0);
    order("YSC", 2e10, 0, 2e10); // stored before the bound: its batch receipt would settle 2e10
    ledger::BookSingleReceipt(receipt("YSA", 9e9));
    ledger::BookCollection(receipt("YSB", 9e9));
    const std::pair<double, double> a = money("YSA"), b = money("YSB");

    const QString received = "已收金额超出范围！数值不能超过一百亿（10000000000），没有保存。";
    const QString outstanding = "欠款金额超出范围！数值不能超过一百亿（10000000000），没有保存。";
    ledger::Payment payment;
    payment.hkje = 1e10 + 1;
    payment.djrq = QDate(2024, 3, 5);
    ledger::EditorOrder editorOrder;
    editorOrder.djh = "YSN";
    editorOrder.income = 1e10;
    editorOrder.received = -1e10; // each in range, outstanding twice the bound
    const struct {
        const char* name;
        std::function<void()> book;
        QString message;
    } cases[] = {
        {"second single receipt", [&] { ledger::BookSingleReceipt(receipt("YSA", 9e9)); }, "运输单“YSA”的" + received},
        {"second collection", [&] { ledger::BookCollection(receipt("YSB", 9e9)); }, "运输单“YSB”的" + received},
        {"batch of a stored total", [&] { ledger::BookBatchReceipt(receipt("YSC", 0), 2e10); }, "运输单“YSC”的" + received},
        {"receipt beyond the bound", [&] { ledger::BookSingleReceipt(receipt("", 1e10 + 1)); }, "收款金额超出范围！数值不能超过一百亿（10000000000），没有保存。"},
        {"payment beyond the bound", [&] { ledger::BookPayment(payment); }, "支出金额超出范围！数值不能超过一百亿（10000000000），没有保存。"},
        {"editor save", [&] {
             plat::Transaction transaction(dbhouse->adoacccon);
             const ledger::EditorPlan plan = ledger::PlanEditorReceipts({editorOrder});
             ledger::StoreEditorReceipts(plan, QDate(2024, 3, 5), {"CW2403050100099"});
             ledger::SettleEditorOrders(plan);
             transaction.commit();
         }, "运输单“YSN”的" + outstanding},
    };
    for (const auto& c : cases) {
        try {
            c.book();
            ADD_FAILURE() << c.name << ": booked";
        } catch (const plat::UserError& e) {
            EXPECT_EQ(e.text(), c.message) << c.name;
        }
    }
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "2");
    EXPECT_EQ(money("YSA"), a);
    EXPECT_EQ(money("YSB"), b);
    EXPECT_EQ(money("YSC"), std::make_pair(0.0, 2e10));
    EXPECT_EQ(a, std::make_pair(9000000010.0, -9e9));
}

TEST_F(LedgerTest, DeletingASettlementMethod)
{
    QComboBox box;
    box.setEditable(true);
    box.addItems(ledger::FixedSettlementMethods());
    box.setEditText("");
    EXPECT_FALSE(ledger::DeleteSettlementMethod(nullptr, &box));
    EXPECT_EQ(sys.answers.lastText(), "结算方式不能为空！");

    box.setEditText("打卡");
    sys.answers.answers = {false};
    EXPECT_FALSE(ledger::DeleteSettlementMethod(nullptr, &box));
    EXPECT_EQ(ledger::StoredSettlementMethods().size(), 4);

    EXPECT_TRUE(ledger::DeleteSettlementMethod(nullptr, &box));
    EXPECT_EQ(sys.answers.lastText(), "您确定要删除你选择的结算方式吗？");
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    EXPECT_EQ(items, ledger::StoredSettlementMethods());
    EXPECT_EQ(items.size(), 3);
    EXPECT_FALSE(items.contains("打卡"));
    EXPECT_EQ(box.currentText(), "现金");
}

} // namespace

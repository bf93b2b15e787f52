// The two receipt windows of the finance ledger: the batch that settles listed orders in full
// (the list, its amount check, the whole batch in one transaction) and the receipt against one
// order, with what both leave in the ledger, on the orders and in the remembered summaries.
#include "clock.h"
#include "dataset.h"
#include "dcysxx.h"
#include "listgrid.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "xzsr.h"
#include "xzsrdg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Order {
    const char* djh;
    const char* djrq;
    double srje;
    double yskje;
    double wskje;
};

// Each test builds a fresh TestSystem as the member sys, so the tables written by store() and read
// by money() and receipts() start empty in every test.
class ReceiptsTest : public ::testing::Test {
protected:
    TestSystem sys;

    // The clock is pinned to 2024-06-15 09:00, so the date box reads 2024-06-15, the one-year
    // cutoff of the picker falls between 2023-06-15 and 2023-06-16, and receipt numbers are
    // predictable. The operator globals set here are what the expected receipt rows show as czy
    // (收款员).
    void SetUp() override
    {
        plat::fixClock(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        OperatorId = "07";
        OperatorName = "收款员";
    }
    // Releases the pinned clock after every test.
    void TearDown() override { plat::releaseClock(); }

    // An order head and its stored line, with the same money.
    void store(const Order& o)
    {
        // The same order number, plate and money go into the head (w_yshzb) and the line
        // (w_ysmxb), so money() starts with matching halves.
        const QString djh = QString::fromLatin1(o.djh);
        // The plate is 鄂A plus the last character of the order number: YS1 gets 鄂A1, which the
        // expected receipt rows check in their fourth column.
        const QString plate = "鄂A" + djh.right(1);
        // nf and yf are cut from the date text: "2024-06-01" gives nf 2024 and yf 06.
        sys.exec(QString("insert into w_yshzb(djh,khmc,cphm,zhdd,xhdd,djrq,nf,yf,srje,yskje,wskje) "
                         "values('%1','甲物流','%2','武汉','长沙','%3 00:00:00',%4,%5,%6,%7,%8)")
                     .arg(djh, plate, o.djrq, QString(o.djrq).left(4), QString(o.djrq).mid(5, 2))
                     .arg(o.srje)
                     .arg(o.yskje)
                     .arg(o.wskje));
        sys.exec(QString("insert into w_ysmxb(djh,khmc,cphm,djrq,zsrje,yskje,wskje,jldjlx) "
                         "values('%1','甲物流','%2','%3 00:00:00',%4,%5,%6,1)")
                     .arg(djh, plate, o.djrq)
                     .arg(o.srje)
                     .arg(o.yskje)
                     .arg(o.wskje));
    }
    // "received/outstanding" of the head and of the line.
    QString money(const char* djh)
    {
        // Returns four values, head then line, as received/outstanding. For example "500/0 500/0"
        // means both tables show YS1 settled.
        const QString where = QString(" where djh='%1'").arg(djh);
        return sys.scalar("select yskje from w_yshzb" + where) + "/" + sys.scalar("select wskje from w_yshzb" + where) + " "
               + sys.scalar("select yskje from w_ysmxb" + where) + "/" + sys.scalar("select wskje from w_ysmxb" + where);
    }
    QStringList receipts()
    {
        // Rows come back in iid order, so they are in the order they were inserted. Each row
        // joins, with commas, qkdh, hkje, khmc, khbh, zy, skfs, czy, bz and djrq. The expected
        // strings show the plate in khbh.
        plat::Dataset q("qreceipts", &sys.module->adoacccon);
        q.open("select * from dd_hkb order by iid");
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << QStringList{q.text("qkdh"), q.text("hkje"), q.text("khmc"), q.text("khbh"), q.text("zy"),
                                q.text("skfs"), q.text("czy"), q.text("bz"), q.text("djrq")}
                        .join(",");
        return rows;
    }
    // Walks the rows the grid shows and maps each one through datasetRow. The result is what the
    // user sees, in grid order, rather than the raw dataset order.
    static QStringList listed(const plat::ListGrid* grid)
    {
        QStringList texts;
        plat::Dataset* ds = grid->dataset();
        for (int r = 0; r < grid->rowCountShown(); ++r)
            texts << ds->textAt(grid->datasetRow(r), ds->fieldIndex("djh"));
        return texts;
    }

    // Presses the button that opens the order picker, ticks (or picks) the orders with these
    // numbers and closes it with 选择; offered receives what the picker listed.
    void inPicker(QWidget& w, const char* button, const QStringList& numbers, QStringList* offered = nullptr)
    {
        // The handler is registered before press(), because the picker is shown while the press
        // runs. The named local lives until inPicker returns.
        const auto answer = whenShown<TFormdcysxx>([numbers, offered](TFormdcysxx* picker) {
            plat::Dataset& orders = picker->orders();
            for (int r = 0; r < orders.recordCount(); ++r) {
                const QString djh = orders.textAt(r, orders.fieldIndex("djh"));
                // Every row the picker holds is recorded, ticked or not, so the caller sees
                // exactly what was offered.
                if (offered)
                    *offered << djh;
                if (numbers.contains(djh)) {
                    // The row is both ticked and made current; when several numbers match, the
                    // last match stays current.
                    picker->setTicked(r, true);
                    orders.moveTo(r);
                }
            }
            picker->done(TFormdcysxx::Confirmed);
        });
        press(w, button);
    }
};

TEST_F(ReceiptsTest, BatchListsRecentOrdersOnceAndSettlesThemInFull)
{
    store({"YS1", "2024-06-01", 500, 400, 100});
    store({"YS2", "2023-06-16", 200, 0, 200});  // exactly a year back: still offered
    store({"YS3", "2023-06-15", 300, 0, 300});  // a day older: not offered
    // Counts calls of the after-save callback; a refused save must leave it at 0.
    int refreshed = 0;
    TFormxzsr d;
    d.setAfterSave([&] { ++refreshed; });
    d.ini();
    d.show();
    EXPECT_EQ(d.windowTitle(), "新增收入(批量关联运单号)");
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    const QString firstNumber = box(d, "edjh")->text();
    // The number is CW, then the pinned day as 240615, then the operator id 07, then a five-digit
    // count starting at 00001.
    EXPECT_EQ(firstNumber, "CW24061507" "00001");
    EXPECT_EQ(box(d, "Edit3")->text(), "2024-06-15");
    // The payment method combo starts empty in the batch window.
    EXPECT_EQ(d.findChild<QComboBox*>("ComboBox5")->currentText(), "");

    QStringList offered;
    // This first pick only reads what is offered. YS3 is missing, so only orders dated after
    // 2024-06-15 minus one year are listed.
    inPicker(d, "BitBtn8", {"YS1"}, &offered);
    EXPECT_EQ(offered, (QStringList{"YS1", "YS2"}));
    // YS1 is picked a second time, yet it is listed once.
    inPicker(d, "BitBtn8", {"YS1", "YS2"});
    EXPECT_EQ(listed(d.grid()), (QStringList{"YS1", "YS2"}));
    // The amount box is filled with the sum of the listed outstanding amounts: 100 + 200 = 300.00.
    EXPECT_EQ(box(d, "Edit2")->text(), "300.00");
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb where sfxz"), "0"); // ticks stay in the picker

    // A cent short is refused and writes nothing.
    fill(d, {{"Edit1", "运费收款"}, {"Edit2", "299.99"}});
    d.findChild<QComboBox*>("ComboBox5")->setCurrentText("微信");
    press(d, "BitBtn1");
    // 299.99 against 300 is one cent apart, and that is enough to refuse the save.
    EXPECT_EQ(sys.answers.lastText(), "不能保存，批量关联运输单号，收入金额要和关联的运输单未付款金额一样！");
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "0");
    EXPECT_EQ(refreshed, 0);

    // "300" without decimals is accepted, so the amount is compared as a number, not as text.
    box(d, "Edit2")->setText("300");
    sys.answers.clear();
    press(d, "BitBtn1");
    EXPECT_EQ(sys.answers.texts(), QStringList{"数据保存成功！"});
    EXPECT_EQ(receipts(), (QStringList{"YS1,100,甲物流,鄂A1,运费收款,微信,收款员,应收款,2024-06-15",
                                       "YS2,200,甲物流,鄂A2,运费收款,微信,收款员,应收款,2024-06-15"}));
    // Each receipt row carries its own zddh.
    EXPECT_EQ(sys.scalar("select count(distinct zddh) from dd_hkb"), "2");
    // Each listed order is moved by its whole outstanding amount: YS1 goes 400 + 100 = 500
    // received, 0 outstanding, in head and line alike.
    EXPECT_EQ(money("YS1"), "500/0 500/0");
    EXPECT_EQ(money("YS2"), "200/0 200/0");
    EXPECT_EQ(money("YS3"), "0/300 0/300");
    // The summary text is remembered once in x_zyb.
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb where zymc='运费收款'"), "1");
    // Ready for the next batch.
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(listed(d.grid()).isEmpty());
    // The local table x_sjglb is emptied along with the grid.
    EXPECT_EQ(sys.localScalar("select count(*) from x_sjglb"), "0");
    EXPECT_EQ(box(d, "Edit1")->text(), "");
    EXPECT_EQ(box(d, "Edit2")->text(), "");
    EXPECT_EQ(box(d, "Edit3")->text(), "2024-06-15");
    // The two receipts used 00001 and 00002, so the next number shown is 00003.
    EXPECT_EQ(box(d, "edjh")->text(), "CW24061507" "00003");
    // The payment method is kept for the next batch; the summary and amount are not.
    EXPECT_EQ(d.findChild<QComboBox*>("ComboBox5")->currentText(), "微信");
}

TEST_F(ReceiptsTest, BatchListRemovesOneOrAllAndStartsEmptyWhenShownAgain)
{
    store({"YS1", "2024-06-01", 500, 400, 100});
    store({"YS2", "2024-06-02", 200, 0, 200});
    TFormxzsr d;
    d.ini();
    d.show();
    // Closed or empty: nothing asked.
    press(d, "BitBtn9");
    press(d, "BitBtn10");
    EXPECT_TRUE(sys.answers.messages.isEmpty());

    inPicker(d, "BitBtn8", {"YS1", "YS2"});
    d.grid()->selectRow(0);
    // The first confirmation is declined, so the list keeps both rows. The second press has no
    // queued answer left and does remove the row.
    sys.answers.answers = {false};
    press(d, "BitBtn9");
    EXPECT_EQ(sys.answers.lastText(), "您确定要移除一行记录吗？");
    EXPECT_EQ(listed(d.grid()), (QStringList{"YS1", "YS2"}));
    press(d, "BitBtn9");
    EXPECT_EQ(listed(d.grid()), QStringList{"YS2"});
    // The total is recomputed from what remains: YS2 alone gives 200.00.
    EXPECT_EQ(box(d, "Edit2")->text(), "200.00");

    inPicker(d, "BitBtn8", {"YS1"});
    // YS1 is listed again before the clear-all, so the clear empties a two-row list and the total
    // drops to 0.00.
    press(d, "BitBtn10");
    EXPECT_EQ(sys.answers.lastText(), "您确定要清除列中表全部记录吗？");
    EXPECT_TRUE(listed(d.grid()).isEmpty());
    EXPECT_EQ(box(d, "Edit2")->text(), "0.00");

    // Closed without saving: the next showing starts with an empty list.
    inPicker(d, "BitBtn8", {"YS1"});
    d.close();
    // Closing the window deactivates the module's qglbd dataset.
    EXPECT_FALSE(sys.module->qglbd->active());
    d.show();
    EXPECT_TRUE(listed(d.grid()).isEmpty());
    EXPECT_EQ(sys.localScalar("select count(*) from x_sjglb"), "0");

    // Nothing registered within the year.
    sys.exec("delete from w_yshzb");
    sys.answers.clear();
    press(d, "BitBtn8");
    EXPECT_EQ(sys.answers.texts(), QStringList{"没有查询到您需要的记录！"});
}

TEST_F(ReceiptsTest, BatchComparesCentsNotFloats)
{
    // In doubles, 0.1 + 0.2 is not exactly 0.3, so an equality check on floats would refuse this
    // save. Success shows the amounts are compared in cents: 10 + 20 = 30.
    store({"YS1", "2024-06-01", 0.1, 0, 0.1});
    store({"YS2", "2024-06-02", 0.2, 0, 0.2});
    TFormxzsr d;
    d.ini();
    d.show();
    inPicker(d, "BitBtn8", {"YS1", "YS2"});
    fill(d, {{"Edit1", "运费"}, {"Edit2", "0.3"}});
    press(d, "BitBtn1");
    EXPECT_EQ(sys.answers.texts(), QStringList{"数据保存成功！"});
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "2");
    // The amounts are stored as given, with no rounding: 0.1 received, 0 outstanding.
    EXPECT_EQ(money("YS1"), "0.1/0 0.1/0");
    EXPECT_EQ(money("YS2"), "0.2/0 0.2/0");
}

TEST_F(ReceiptsTest, BatchRefusesBeforeWritingAndAnEmptyListSavesNothingSilently)
{
    store({"YS1", "2024-06-01", 500, 400, 100});
    TFormxzsr d;
    d.ini();
    d.show();
    const struct {
        const char *summary, *day, *amount, *message;
    } refusals[] = {
        {"", "2024-06-15", "0", "摘要不能为空！"},
        {"运费", "", "0", "登记日期不能为空！"},
        {"运费", "2024-06-15", "", "收入金额不能为空！"},
        {"运费", "2024-02-30", "0", "登记日期不是有效的日期！"},
        {"运费", "2024-06-15", "1OO", "收入金额不是有效的数值！"},
        {"运费", "2024-06-15", "5", "不能保存，批量关联运输单号，收入金额要和关联的运输单未付款金额一样！"},
    };
    // fill() sets all three boxes on every pass, so each refusal depends only on its own row.
    // "1OO" holds letter O's, and 2024-02-30 is not a real date.
    for (const auto& r : refusals) {
        fill(d, {{"Edit1", r.summary}, {"Edit3", r.day}, {"Edit2", r.amount}});
        press(d, "BitBtn1");
        EXPECT_EQ(sys.answers.lastText(), r.message) << r.message;
    }
    // No order was ever listed, so the listed total is 0. That is why 5 was refused as a mismatch,
    // while 0 passes every check, then saves nothing and shows no message.
    sys.answers.clear();
    fill(d, {{"Edit1", "运费"}, {"Edit3", "2024-06-15"}, {"Edit2", "0"}});
    press(d, "BitBtn1");
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb"), "0");
    // YS1 is left as it was stored.
    EXPECT_EQ(money("YS1"), "400/100 400/100");
}

TEST_F(ReceiptsTest, BatchRollsBackWhenAListedOrderChangedMeanwhile)
{
    store({"YS1", "2024-06-01", 500, 400, 100});
    store({"YS2", "2024-06-02", 200, 0, 200});
    TFormxzsr d;
    d.ini();
    d.show();
    inPicker(d, "BitBtn8", {"YS1", "YS2"});
    // Another workstation books 50 on YS2 after it was listed.
    sys.exec("insert into dd_hkb(zddh,qkdh,hkje,bz,khmc) values('CW2406159900001','YS2',50,'应收款','甲物流')");
    // Only the head is changed, to 50/150, while the list still holds YS2 at its earlier 200.
    sys.exec("update w_yshzb set yskje=50,wskje=150 where djh='YS2'");
    fill(d, {{"Edit1", "运费"}, {"Edit2", "300"}});
    // At save time, YS2's stored outstanding (150) no longer equals what was listed (200), so the
    // batch is refused.
    press(d, "BitBtn1");
    EXPECT_EQ(sys.answers.lastText(), "运输单“YS2”的欠款金额已在别处变动，请重新选择！");
    // Only the other workstation's row remains. YS1 is not moved either, so no part of the batch
    // stays in the ledger.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "1");
    EXPECT_EQ(money("YS1"), "400/100 400/100");
    EXPECT_EQ(sys.scalar("select wskje from w_yshzb where djh='YS2'"), "150");
    // The list is kept so the user can pick again.
    EXPECT_EQ(listed(d.grid()), (QStringList{"YS1", "YS2"}));
    // A refused batch does not remember its summary.
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb"), "0");
}

TEST_F(ReceiptsTest, SingleReceiptMovesTheNamedOrderByAnyAmount)
{
    store({"YS1", "2024-06-01", 500, 200, 300});
    store({"YS2", "2024-06-02", 100, 0, 100});
    TFormxzsrdg d;
    int refreshed = 0;
    // The callback throws, yet the success message, the single call and the saved rows below all
    // stand. A failing callback does not undo the save.
    d.setAfterSave([&] {
        ++refreshed;
        throw std::runtime_error("the list behind is gone");
    });
    d.ini();
    d.show();
    EXPECT_EQ(d.windowTitle(), "新增收入(关联单个运输单号)");
    const QString number = box(d, "edjh")->text();

    // The pick fills customer, plate, order and its outstanding amount.
    box(d, "Edit4")->setText("ys1");
    inPicker(d, "BitBtn5", {"YS1"});
    EXPECT_EQ(box(d, "Edit4")->text(), "甲物流");
    EXPECT_EQ(box(d, "Edit7")->text(), "鄂A1");
    EXPECT_EQ(box(d, "Edit5")->text(), "YS1");
    // Edit2 is filled with YS1's outstanding amount: 500 − 200 = 300.00.
    EXPECT_EQ(box(d, "Edit2")->text(), "300.00");

    // Above the outstanding amount: the order goes below zero, unrounded.
    fill(d, {{"Edit1", "预收运费"}, {"Edit2", "350.5"}});
    press(d, "BitBtn1");
    EXPECT_EQ(sys.answers.texts(), QStringList{"数据保存成功！"});
    EXPECT_EQ(refreshed, 1);
    // The payment method column stays empty here, and hkje keeps the 350.5 as entered.
    EXPECT_EQ(receipts(), QStringList{"YS1,350.5,甲物流,鄂A1,预收运费,,收款员,应收款,2024-06-15"});
    // The receipt takes the number shown before saving, and a new number replaces it afterwards.
    EXPECT_EQ(sys.scalar("select zddh from dd_hkb"), number);
    EXPECT_EQ(money("YS1"), "550.5/-50.5 550.5/-50.5");
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb where zymc='预收运费'"), "1");
    EXPECT_EQ(box(d, "Edit5")->text(), "");
    EXPECT_NE(box(d, "edjh")->text(), number);

    // An order number without a plate still moves the order; no order number moves none.
    fill(d, {{"Edit5", "YS2"}, {"Edit1", "预收运费"}, {"Edit2", "40"}});
    press(d, "BitBtn1");
    EXPECT_EQ(money("YS2"), "40/60 40/60");
    // Edit5 was cleared by the previous save, so this receipt names no order (qkdh is empty) and
    // neither order moves.
    fill(d, {{"Edit4", "乙公司"}, {"Edit1", "其它"}, {"Edit2", "10"}});
    press(d, "BitBtn1");
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb where qkdh=''"), "1");
    EXPECT_EQ(money("YS1"), "550.5/-50.5 550.5/-50.5");
    EXPECT_EQ(money("YS2"), "40/60 40/60");
    // The summary was used twice but is remembered once.
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb where zymc='预收运费'"), "1");

    // A non-number is refused before anything is written.
    sys.answers.clear();
    // "4O" ends in a letter O.
    fill(d, {{"Edit5", "YS2"}, {"Edit1", "其它"}, {"Edit2", "4O"}});
    press(d, "BitBtn1");
    EXPECT_EQ(sys.answers.texts(), QStringList{"收入金额不是有效的数值！"});
    // Only the three earlier saves are in the ledger.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "3");
    EXPECT_EQ(money("YS2"), "40/60 40/60");

    // A search that finds nothing says so.
    box(d, "Edit4")->setText("无此单");
    press(d, "BitBtn5");
    EXPECT_EQ(sys.answers.lastText(), "没有查询到您需要的记录！");
}

TEST_F(ReceiptsTest, SummaryPickMatchesAnywhereAndHiddenControlsKeepTheirBehaviour)
{
    store({"YS1", "2024-06-01", 500, 200, 300});
    sys.exec("insert into x_zyb(zymc) values('运费收款')");
    TFormxzsr batch;
    batch.ini();
    batch.show();
    // 收款 sits in the middle of 运费收款, so this pick matches anywhere in the summary.
    box(batch, "Edit1")->setText("收款");
    press(batch, "BitBtn4");
    EXPECT_EQ(box(batch, "Edit1")->text(), "运费收款");

    // These controls exist but are hidden in the batch window, and BitBtn5 still works when
    // pressed in code.
    for (const char* name : {"BitBtn7", "BitBtn5"})
        EXPECT_FALSE(batch.findChild<QPushButton*>(name)->isVisible()) << name;
    EXPECT_FALSE(box(batch, "edjh")->isVisible());
    EXPECT_FALSE(box(batch, "Edit6")->isVisible());
    // In the batch window, the pick fills Edit4 with the plate and Edit7 with the order number.
    // The single window uses Edit4 for the customer and Edit7 for the plate.
    box(batch, "Edit4")->setText("鄂A");
    inPicker(batch, "BitBtn5", {"YS1"});
    EXPECT_EQ(box(batch, "Edit4")->text(), "鄂A1");
    EXPECT_EQ(box(batch, "Edit7")->text(), "YS1");

    TFormxzsrdg single;
    single.ini();
    single.show();
    QComboBox* methods = single.findChild<QComboBox*>("ComboBox5");
    // 打卡 is typed in and its delete is confirmed. Afterwards dd_fzb holds no 打卡 row and the combo
    // shows 现金.
    methods->setCurrentText("打卡");
    press(single, "BitBtn7");
    EXPECT_EQ(sys.answers.lastText(), "您确定要删除你选择的结算方式吗？");
    EXPECT_EQ(sys.scalar("select count(*) from dd_fzb where nr='打卡'"), "0");
    EXPECT_EQ(methods->currentText(), "现金");
}

TEST_F(ReceiptsTest, BothWindowsFitTheSmallestScreen)
{
    TFormxzsr batch;
    TFormxzsrdg single;
    for (QWidget* w : {static_cast<QWidget*>(&batch), static_cast<QWidget*>(&single)}) {
        w->show();
        // The larger of the frame and the size hint must fit 1024×768, so a layout that asks for
        // more than it was given also fails.
        const QSize shown = w->frameGeometry().size().expandedTo(w->sizeHint());
        EXPECT_LE(shown.width(), 1024) << w->windowTitle().toStdString();
        EXPECT_LE(shown.height(), 768) << w->windowTitle().toStdString();
    }
}

} // namespace

// The transport receivables window and its collection dialog: the order list with its filters
// and sums, the lower lists following a mouse click only, a collection booked in whole units,
// the return to the order last clicked, the delete that takes a receipt back off its order (and a
// payment off nothing), both exports, and the window behind its gate.
#include "clock.h"
#include "dbware.h"
#include "financewindows.h"
#include "listgrid.h"
#include "main.h"
#include "shell.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "../services/xlsreadback.h"
#include "xzysk.h"
#include "ysyskgl.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The fixture uses a constructor and destructor. sys is built before the constructor body runs and
// destroyed after the destructor body.
class ReceivablesTest : public ::testing::Test {
protected:
    ReceivablesTest()
    {
        // Clearing CurrentOrderNumber makes every test start as if no order had been clicked since
        // the program started; the test at 712 relies on this.
        plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        CurrentOrderNumber.clear();
        // The desktop opener is replaced by one that does nothing and returns true.
        plat::setDesktopOpener([](const QUrl&) { return true; });
    }
    ~ReceivablesTest() override
    {
        // Both the opener and the clock are restored while sys is still alive.
        plat::setDesktopOpener({});
        plat::releaseClock();
    }

    TestSystem sys;

    // A transport order: its head and its line.
    void order(const QString& djh, const QString& cphm, const QString& khmc, int nf, int yf, double srje, double yskje,
               double wskje)
    {
        // The same values go into head and line, with srje landing in the line's zsrje, so both
        // halves start equal.
        const QString values =
            QString("'%1','%2','%3',%4,%5,%6,%7,%8").arg(djh, cphm, khmc).arg(nf).arg(yf).arg(srje).arg(yskje).arg(wskje);
        sys.exec("insert into w_yshzb(djh,cphm,khmc,nf,yf,srje,yskje,wskje,djrq) values(" + values + ",'2024-05-01 00:00:00')");
        sys.exec("insert into w_ysmxb(djh,cphm,khmc,nf,yf,zsrje,yskje,wskje,jldjlx) values(" + values + ",1)");
    }
    // By default the row is a receipt (应收款); the delete test passes 应付款 for a payment.
    void ledgerRow(const QString& zddh, const QString& qkdh, double hkje, const QString& bz = "应收款")
    {
        sys.exec(QString("insert into dd_hkb(zddh,qkdh,hkje,bz,khmc,djrq) values('%1','%2',%3,'%4','甲物流','2024-05-02 00:00:00')")
                     .arg(zddh, qkdh)
                     .arg(hkje)
                     .arg(bz));
    }
    // Received and outstanding of the order's head; its line must carry the same.
    std::pair<double, double> money(const QString& djh)
    {
        // Besides returning the head's values, this fails the test when the line disagrees with
        // the head, and it names the order in the failure.
        const double yskje = sys.scalar(QString("select yskje from w_yshzb where djh='%1'").arg(djh)).toDouble();
        const double wskje = sys.scalar(QString("select wskje from w_yshzb where djh='%1'").arg(djh)).toDouble();
        EXPECT_DOUBLE_EQ(sys.scalar(QString("select yskje from w_ysmxb where djh='%1'").arg(djh)).toDouble(), yskje) << qPrintable(djh);
        EXPECT_DOUBLE_EQ(sys.scalar(QString("select wskje from w_ysmxb where djh='%1'").arg(djh)).toDouble(), wskje) << qPrintable(djh);
        return {yskje, wskje};
    }
    // An inactive dataset yields an empty list, so a closed list compares equal to {}.
    static QStringList column(const plat::Dataset& ds, const QString& field)
    {
        QStringList values;
        if (!ds.active())
            return values;
        for (int r = 0; r < ds.recordCount(); ++r)
            values << ds.textAt(r, ds.fieldIndex(field));
        return values;
    }
    // Sends a real mouse click to the centre of the row's first cell. The window tells mouse
    // clicks apart from keyboard moves (see 526), so setCurrentIndex would not do the same thing.
    static void clickRow(plat::ListGrid* grid, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    }
    // Returns djh of the dataset's current record.
    static QString current(const plat::Dataset& ds) { return ds.text("djh"); }
};

TEST_F(ReceivablesTest, TheOrderListFiltersAndSumsItsRows)
{
    order("YS01", "鄂A12", "甲物流", 2024, 5, 500, 200, 300);    // outstanding
    order("YS02", "鄂B34", "乙运输", 2024, 4, 300, 300, 0);      // settled
    order("YS03", "鄂A56", "甲物流", 2024, 5, 250.5, 300.5, -50); // overpaid
    order("YS04", "鄂A12", "甲物流", 2023, 5, 100, 0, 100);      // last year
    TFormysyskgl w;
    w.show();
    // qhchz is the dataset behind the order grid.
    plat::Dataset& orders = *dbhouse->qhchz;

    // Every order of the current year, whatever its plate, customer and payment state.
    EXPECT_EQ(w.Edit3->text(), "2024");
    EXPECT_EQ(w.cbyf->currentText(), "所有");
    EXPECT_TRUE(w.rbb1->isChecked());
    // The year box defaults to 2024, so YS04 of 2023 is left out.
    EXPECT_EQ(column(orders, "djh"), (QStringList{"YS01", "YS02", "YS03"}));
    EXPECT_EQ(w.dbgrid1->footerText("nf"), "合计：");
    // The footers sum the shown rows: 500 + 300 + 250.5 = 1050.50, 200 + 300 + 300.5 = 800.50 and
    // 300 + 0 − 50 = 250.00.
    EXPECT_EQ(w.dbgrid1->footerText("srje"), "1050.50");
    EXPECT_EQ(w.dbgrid1->footerText("yskje"), "800.50");
    EXPECT_EQ(w.dbgrid1->footerText("wskje"), "250.00");
    const QList<plat::GridColumn> columns = w.dbgrid1->columns();
    // For YS03, columns 8 and 10 show the total and the outstanding amount, both with two
    // decimals.
    EXPECT_EQ(w.dbgrid1->cellText(2, columns.at(8)), "250.50");
    EXPECT_EQ(w.dbgrid1->cellText(2, columns.at(10)), "-50.00");

    // rbb2 keeps orders owing zero or less, rbb3 keeps orders still owing, and rbb1 keeps all. An
    // empty year drops the year filter, bringing back YS04: 300 + 100 = 400.00.
    const struct {
        const char *plate, *year, *month, *customer;
        QRadioButton* state;
        QStringList rows;
        const char* outstanding;
    } cases[] = {
        {"", "2024", "所有", "", w.rbb2, {"YS02", "YS03"}, "-50.00"}, // zero or below
        {"", "2024", "所有", "", w.rbb3, {"YS01"}, "300.00"},
        {"", "", "所有", "", w.rbb3, {"YS01", "YS04"}, "400.00"},
        {"a1", "", "所有", "", w.rbb1, {"YS01", "YS04"}, "400.00"}, // anywhere in the plate, any case
        {"", "2024", "4", "", w.rbb1, {"YS02"}, "0.00"},
        {"", "2024", "所有", "甲物流", w.rbb1, {"YS01", "YS03"}, "250.00"},
        {"", "2024", "所有", "甲", w.rbb1, {}, "0.00"}, // the customer matches whole
    };
    // The cases run one after another on the same window, so each one sets every filter and the
    // state.
    for (const auto& c : cases) {
        w.Edit1->setText(c.plate);
        w.Edit3->setText(c.year);
        w.cbyf->setCurrentText(c.month);
        w.Edit6->setText(c.customer);
        c.state->setChecked(true);
        press(w, "BitBtn1");
        EXPECT_EQ(column(orders, "djh"), c.rows) << c.plate << c.year << c.month << c.customer;
        EXPECT_EQ(w.dbgrid1->footerText("wskje"), c.outstanding) << c.plate << c.year << c.month << c.customer;
    }
    // No filter, not even one that finds nothing, shows a message.
    EXPECT_TRUE(sys.answers.messages.isEmpty());

    // A year that is no whole number: said, and the list stays closed.
    w.Edit3->setText("二〇二四");
    press(w, "BitBtn1");
    EXPECT_EQ(sys.answers.lastText(), "年份不是有效的数值！");
    EXPECT_FALSE(orders.active());
}

TEST_F(ReceivablesTest, OnlyAMouseClickOnAnOrderMovesTheLowerLists)
{
    order("YS01", "鄂A1", "甲物流", 2024, 5, 500, 100, 400);
    order("YS02", "鄂A2", "甲物流", 2024, 5, 500, 100, 400);
    ledgerRow("CW1", "YS01", 100);
    ledgerRow("CW2", "YS02", 100);
    TFormysyskgl w;
    w.resize(1024, 700);
    w.show();
    plat::Dataset& receipts = *dbhouse->qskmx;
    plat::Dataset& lines = *dbhouse->qhcmx;
    // After the first query, the receipts list follows the first order, YS01.
    EXPECT_EQ(column(receipts, "zddh"), QStringList{"CW1"}); // the first order's after the query

    clickRow(w.dbgrid1, 0);
    EXPECT_EQ(CurrentOrderNumber, "YS01");
    // The keys move the list, not the order clicked nor the lists below.
    w.dbgrid1->setFocus();
    // The Down key moves qhchz to YS02, while the clicked order and the receipts stay YS01's.
    QTest::keyClick(w.dbgrid1, Qt::Key_Down);
    EXPECT_EQ(current(*dbhouse->qhchz), "YS02");
    EXPECT_EQ(CurrentOrderNumber, "YS01");
    EXPECT_EQ(column(receipts, "zddh"), QStringList{"CW1"});

    clickRow(w.dbgrid1, 1);
    EXPECT_EQ(CurrentOrderNumber, "YS02");
    EXPECT_EQ(column(receipts, "zddh"), QStringList{"CW2"});
    // Tab 1 shows the order lines; switching to it loads the lines of the clicked order, YS02.
    w.pgg1->setCurrentIndex(1);
    EXPECT_EQ(column(lines, "djh"), QStringList{"YS02"});
    // With the lines shown, a click reloads only the lines.
    clickRow(w.dbgrid1, 0);
    EXPECT_EQ(column(lines, "djh"), QStringList{"YS01"});
    EXPECT_EQ(column(receipts, "zddh"), QStringList{"CW2"});
    // Returning to tab 0 reloads the receipts for the last clicked order, YS01.
    w.pgg1->setCurrentIndex(0);
    EXPECT_EQ(column(receipts, "zddh"), QStringList{"CW1"});
}

TEST_F(ReceivablesTest, ACollectionMovesTheOrderFromItsStoredAmountsInWholeUnits)
{
    // Every order starts at 200/300. YSB gives 200 + 120.4 = 320.4 → 320 and 300 − 120.4 = 179.6 →
    // 180. YSC is changed to 250/250 while the dialog is open, giving 370.4 → 370 and 129.6 → 130.
    // hkje keeps the unrounded 120.4.
    const struct {
        const char* djh;
        bool settle;
        const char* amount;
        bool bookedMeanwhile; // another receipt of 50 moved the order after the dialog opened
        double hkje, yskje, wskje;
    } cases[] = {
        {"YSA", true, "", false, 300, 500, 0},
        {"YSB", false, "120.4", false, 120.4, 320, 180},
        {"YSC", false, "120.4", true, 120.4, 370, 130}, // 250 + 120.4 and 250 - 120.4, rounded
    };
    for (const auto& c : cases)
        order(c.djh, "鄂A1", "甲物流", 2024, 5, 500, 200, 300);
    TFormysyskgl w;
    w.resize(1024, 700);
    w.show();
    int number = 0;
    for (const auto& c : cases) {
        // Making the case's order current gives the row number to click, so the click makes that
        // order the clicked one.
        ASSERT_TRUE(dbhouse->qhchz->locate("djh", c.djh));
        clickRow(w.dbgrid1, dbhouse->qhchz->recNo());
        // The expected receipt number ends in a five-digit count that grows by one per saved
        // receipt.
        const QString zddh = QString("CW24052001%1").arg(++number, 5, 10, QChar('0'));
        bool shown = false;
        // The dialog is filled from the clicked order: Edit4 holds the outstanding amount, Edit5
        // the received amount and Edit12 the total. The amount box starts empty and the method is
        // 现金, one of four choices.
        const auto answer = whenShown<TFormxzysk>([&](TFormxzysk* d) {
            shown = true;
            EXPECT_EQ(d->windowTitle(), "新增应收款");
            EXPECT_LE(d->frameGeometry().width(), 1024);
            EXPECT_LE(d->frameGeometry().height(), 768);
            EXPECT_EQ(d->Edit1->text(), c.djh);
            EXPECT_EQ(d->Edit2->text(), "甲物流");
            EXPECT_EQ(d->Edit3->text(), "鄂A1");
            EXPECT_EQ(d->Edit4->text(), "300.00");
            EXPECT_EQ(d->Edit5->text(), "200.00");
            EXPECT_EQ(d->Edit12->text(), "500.00");
            EXPECT_EQ(d->Edit6->text(), zddh);
            EXPECT_EQ(d->Edit10->text(), "2024-05-20");
            EXPECT_EQ(d->Edit9->text(), "");
            EXPECT_EQ(d->ComboBox5->currentText(), "现金");
            EXPECT_EQ(d->ComboBox5->count(), 4);
            if (c.settle)
                d->findChild<QPushButton*>("BitBtn2")->click();
            else
                d->Edit9->setText(c.amount);
            // BitBtn2 copies the outstanding 300.00 into the amount box.
            if (c.settle) {
                EXPECT_EQ(d->Edit9->text(), "300.00");
            }
            if (c.bookedMeanwhile)
                sys.exec(QString("update w_yshzb set yskje=250,wskje=250 where djh='%1'").arg(c.djh));
            d->Edit8->setText("运费收款");
            d->findChild<QPushButton*>("spSkinButton1")->click();
            // The dialog closes itself after a successful save.
            EXPECT_FALSE(d->isVisible());
        });
        press(w, "spSkinButton9");
        ASSERT_TRUE(shown);
        EXPECT_EQ(sys.answers.lastText(), "数据保存成功！");
        // Exact comparison works here because the results are whole units.
        EXPECT_EQ(money(c.djh).first, c.yskje) << c.djh;
        EXPECT_EQ(money(c.djh).second, c.wskje) << c.djh;
        EXPECT_DOUBLE_EQ(sys.scalar(QString("select hkje from dd_hkb where zddh='%1'").arg(zddh)).toDouble(), c.hkje);
        // lxdh repeats the order number and khbh holds the plate. The fixture sets no operator,
        // and czy is expected to be 管理员.
        EXPECT_EQ(sys.scalar(QString("select qkdh||'|'||lxdh||'|'||khmc||'|'||khbh||'|'||skfs||'|'||czy||'|'||bz||'|'||zy "
                                     "from dd_hkb where zddh='%1'")
                                 .arg(zddh)),
                  QString("%1|%1|甲物流|鄂A1|现金|管理员|应收款|运费收款").arg(c.djh));
        // Back on the order, with its new receipt below.
        EXPECT_EQ(current(*dbhouse->qhchz), c.djh);
        EXPECT_EQ(column(*dbhouse->qskmx, "zddh"), QStringList{zddh});
    }
    // Three saves with the same summary leave one remembered row.
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb where zymc='运费收款'"), "1");
}

TEST_F(ReceivablesTest, TheCollectionChecksItsBoxesInOrderBeforeWritingAnything)
{
    order("YSA", "鄂A1", "甲物流", 2024, 5, 500, 200, 300);
    // The dialog is never shown, and its save handler is called directly.
    TFormxzysk d;
    auto fillValid = [&] {
        d.Edit1->setText("YSA");
        d.Edit2->setText("甲物流");
        d.Edit3->setText("鄂A1");
        d.Edit4->setText("300");
        d.Edit5->setText("200");
        d.Edit6->setText("CW2405200100001");
        d.ComboBox5->setEditText("现金");
        d.Edit9->setText("100");
        d.Edit10->setText("2024-05-20");
    };
    // This is the order in which the dialog checks its boxes.
    const QList<QWidget*> order = {d.Edit1, d.Edit2, d.ComboBox5, d.Edit9, d.Edit10};
    auto setText = [](QWidget* box, const QString& text) {
        if (auto* combo = qobject_cast<QComboBox*>(box))
            combo->setEditText(text);
        else
            static_cast<QLineEdit*>(box)->setText(text);
    };
    // Each box emptied together with every box after it: its own message comes first.
    const char* const emptyMessages[] = {"运输单号不能为空！", "客户名称不能为空！", "结算方式不能为空！", "本次收金额不能为空！",
                                         "登记日期不能为空！"};
    // The boxes before i stay filled and pass, so the message for box i shows that it is checked
    // before every box after it.
    for (int i = 0; i < order.size(); ++i) {
        fillValid();
        for (int k = i; k < order.size(); ++k)
            setText(order.at(k), "");
        d.spSkinButton1Click();
        EXPECT_EQ(sys.answers.lastText(), emptyMessages[i]);
    }
    const struct {
        QLineEdit* box;
        const char *text, *message;
    } wrong[] = {{d.Edit9, "12元", "本次收款金额不是有效的数值！"}, {d.Edit9, "nan", "本次收款金额不是有效的数值！"},
                 {d.Edit10, "2024-02-30", "登记日期不是有效的日期！"}};
    for (const auto& c : wrong) {
        fillValid();
        c.box->setText(c.text);
        d.spSkinButton1Click();
        EXPECT_EQ(sys.answers.lastText(), c.message) << c.text;
    }
    // None of the refused saves wrote anything or moved YSA.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "0");
    EXPECT_EQ(money("YSA"), std::make_pair(200.0, 300.0));

    // Empty totals read as 0; an empty summary is stored empty and learns nothing.
    fillValid();
    // The cleared outstanding box is read as 0 and shown back as "0" after the save.
    d.Edit4->clear();
    d.Edit8->clear();
    d.spSkinButton1Click();
    EXPECT_EQ(sys.answers.lastText(), "数据保存成功！");
    EXPECT_EQ(d.Edit4->text(), "0");
    EXPECT_EQ(sys.scalar("select zy from dd_hkb where zddh='CW2405200100001'"), "");
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb"), "0");
    // 200 + 100 received and 300 − 100 outstanding.
    EXPECT_EQ(money("YSA"), std::make_pair(300.0, 200.0));

    // 选择 finds the remembered summaries by their beginning: one match is copied at once.
    sys.exec("insert into x_zyb(zymc) values('运费收款')");
    sys.exec("insert into x_zyb(zymc) values('预收运费')");
    // 运 begins 运费收款 but is not at the start of 预收运费, so exactly one summary matches.
    d.Edit8->setText("运");
    d.findChild<QPushButton*>("BitBtn4")->click();
    EXPECT_EQ(d.Edit8->text(), "运费收款");
}

TEST_F(ReceivablesTest, AfterTheDialogTheListReturnsToTheOrderLastClicked)
{
    order("YSA1", "鄂A1", "甲物流", 2024, 5, 500, 0, 500);
    order("YSB1", "鄂A1", "甲物流", 2024, 5, 500, 0, 500);
    order("YSB2", "鄂A1", "甲物流", 2024, 5, 500, 0, 500);
    ledgerRow("CW1", "YSA1", 0);
    TFormysyskgl w;
    w.resize(1024, 700);
    w.show();
    plat::Dataset& orders = *dbhouse->qhchz;
    // Moves the grid's current row without a click, and checks that the dataset follows.
    auto selectWithoutClick = [&](int row) {
        w.dbgrid1->setCurrentIndex(w.dbgrid1->model()->index(row, 0));
        ASSERT_EQ(orders.recNo(), row);
    };

    // Nothing clicked since the program started: back to the first order. The dialog takes the
    // order the list stands on, however it got there, and returning counts as much as saving.
    selectWithoutClick(2);
    QString offered;
    const auto answer = whenShown<TFormxzysk>([&](TFormxzysk* d) {
        offered = d->Edit1->text();
        // spSkinButton2 closes the dialog without saving, and the list returns as it does after a
        // save.
        d->findChild<QPushButton*>("spSkinButton2")->click();
    });
    press(w, "spSkinButton9");
    EXPECT_EQ(offered, "YSB2");
    // Nothing was clicked, so the list goes back to its first order, YSA1, with its receipt CW1
    // below.
    EXPECT_EQ(current(orders), "YSA1");
    EXPECT_EQ(column(*dbhouse->qskmx, "zddh"), QStringList{"CW1"});

    // Clicked YSB2, then moved to YSA1 with the keys: the receipt is YSA1's, the list returns to YSB2.
    clickRow(w.dbgrid1, 2);
    selectWithoutClick(0);
    const auto answer2 = whenShown<TFormxzysk>([&](TFormxzysk* d) {
        offered = d->Edit1->text();
        d->Edit9->setText("10");
        d->findChild<QPushButton*>("spSkinButton1")->click();
    });
    press(w, "spSkinButton9");
    EXPECT_EQ(offered, "YSA1");
    // 0 + 10 received and 500 − 10 outstanding.
    EXPECT_EQ(money("YSA1"), std::make_pair(10.0, 490.0));
    EXPECT_EQ(current(orders), "YSB2");
    // The receipts list is YSB2's, which has none.
    EXPECT_TRUE(column(*dbhouse->qskmx, "zddh").isEmpty());

    // The order is found by the beginning of its number, letter case ignored.
    CurrentOrderNumber = "ysb";
    // reject() closes the dialog without saving; the list then looks for the order starting with
    // ysb, and YSB1 comes first.
    const auto answer3 = whenShown<TFormxzysk>([](TFormxzysk* d) { d->reject(); });
    press(w, "spSkinButton9");
    EXPECT_EQ(current(orders), "YSB1");
}

TEST_F(ReceivablesTest, DeleteTakesAReceiptBackInWholeUnitsAndAPaymentOffNothing)
{
    order("YSA", "鄂A1", "甲物流", 2024, 5, 500, 202, 298);
    order("YSB", "鄂A1", "甲物流", 2024, 5, 500, 0, 500);
    ledgerRow("CW1", "YSA", 100.5);
    ledgerRow("CW2", "YSA", 101.5);
    // A payment (应付款) that names YSA.
    ledgerRow("CW3", "YSA", 40, "应付款");
    TFormysyskgl w;
    w.resize(1024, 700);
    w.show();
    clickRow(w.dbgrid1, 0);
    plat::Dataset& receipts = *dbhouse->qskmx;
    EXPECT_EQ(column(receipts, "zddh"), (QStringList{"CW1", "CW2", "CW3"}));

    // Declining the question deletes nothing; the question carries the caption 询问.
    sys.answers.answers << false;
    press(w, "spSkinButton10");
    EXPECT_EQ(sys.answers.messages.last().caption, "询问");
    EXPECT_EQ(sys.answers.lastText(), "您确定要删除自动单号为：CW1收款记录吗？");
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "3");

    // Each delete takes exactly the receipt clicked in the list below.
    const struct {
        int row;
        const char* zddh;
        double yskje, wskje;
    } steps[] = {
        {0, "CW1", 102, 398}, // 100.5 gives back 100 (halves to even)
        {1, "CW3", 102, 398}, // a payment naming the order leaves it alone
        {0, "CW2", 0, 500},   // 101.5 gives back 102
    };
    // The receipts list shrinks after each delete, so row 1 is CW3 once CW1 is gone. YSA goes 202
    // − 100 = 102 and 298 + 100 = 398, then after CW2, 102 − 102 = 0 and 398 + 102 = 500.
    for (const auto& s : steps) {
        clickRow(w.dbgrid2, s.row);
        press(w, "spSkinButton10");
        EXPECT_EQ(sys.answers.lastText(), QString("您确定要删除自动单号为：%1收款记录吗？").arg(s.zddh));
        EXPECT_EQ(sys.scalar(QString("select count(*) from dd_hkb where zddh='%1'").arg(s.zddh)), "0");
        EXPECT_EQ(money("YSA"), std::make_pair(s.yskje, s.wskje)) << s.zddh;
        // After each delete, the order list stays on YSA.
        EXPECT_EQ(current(*dbhouse->qhchz), "YSA");
        EXPECT_FALSE(column(receipts, "zddh").contains(s.zddh));
    }
    // The other order is never touched.
    EXPECT_EQ(money("YSB"), std::make_pair(0.0, 500.0));
    EXPECT_TRUE(column(receipts, "zddh").isEmpty());
}

TEST_F(ReceivablesTest, AWholeReceiptBookedAndDeletedLeavesTheOrderAsItWas)
{
    order("YSA", "鄂A1", "甲物流", 2024, 5, 100, 20, 80);
    TFormysyskgl w;
    w.resize(1024, 700);
    w.show();
    clickRow(w.dbgrid1, 0);
    const auto answer = whenShown<TFormxzysk>([](TFormxzysk* d) {
        // BitBtn2 fills in the whole outstanding amount, 80, so the order becomes 100/0. Deleting
        // that receipt returns exactly 80, back to 20/80.
        d->findChild<QPushButton*>("BitBtn2")->click();
        d->findChild<QPushButton*>("spSkinButton1")->click();
    });
    press(w, "spSkinButton9");
    EXPECT_EQ(money("YSA"), std::make_pair(100.0, 0.0));
    ASSERT_EQ(column(*dbhouse->qskmx, "hkje"), QStringList{"80"});
    press(w, "spSkinButton10");
    EXPECT_EQ(money("YSA"), std::make_pair(20.0, 80.0));
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "0");
}

TEST_F(ReceivablesTest, ExportsWriteTheListsAndNothingWithoutRows)
{
    {
        // No order: new receipt, delete and both exports do nothing and say nothing.
        TFormysyskgl w;
        w.show();
        // With no order listed, these four buttons show no message and request no file.
        for (const char* name : {"spSkinButton9", "spSkinButton10", "spSkinButton11", "BitBtn5"})
            press(w, name);
        EXPECT_TRUE(sys.answers.messages.isEmpty());
        EXPECT_TRUE(sys.answers.fileRequests.isEmpty());
    }
    order("YSA", "鄂A1", "甲物流", 2024, 5, 250.5, 0, 250.5);
    ledgerRow("CW1", "YSA", 12.25);
    QTemporaryDir dir;
    TFormysyskgl w;
    w.show();

    const QString orders = dir.filePath("orders.xls");
    // This queued answer supplies the path for the next save-file request.
    sys.answers.files << plat::FileAnswer{orders, 0};
    press(w, "BitBtn5");
    EXPECT_EQ(sys.answers.lastText(), "导出成功  ");
    // The order export is read back as a workbook: row 0 holds headers, row 1 holds YSA, and
    // column 8 is a numeric cell, not text.
    const XlsCells orderCells = workbookCells(orders);
    EXPECT_EQ(orderCells.value({0, 0}).value.toString(), "年份");
    EXPECT_EQ(orderCells.value({0, 8}).value.toString(), "运输金额");
    EXPECT_EQ(orderCells.value({1, 8}), (XlsCell{"NUMBER", 250.5}));
    EXPECT_EQ(orderCells.value({1, 13}).value.toString(), "YSA");

    const QString receipts = dir.filePath("receipts.xls");
    sys.answers.files << plat::FileAnswer{receipts, 0};
    press(w, "spSkinButton11");
    EXPECT_EQ(sys.answers.lastText(), "数据导出完毕！");
    // The receipt export is read with the BIFF2 reader, unlike the order export.
    const XlsCells receiptCells = biff2Cells(readBiff2Records(receipts));
    EXPECT_EQ(receiptCells.value({0, 0}).value.toString(), "自动编号");
    EXPECT_EQ(receiptCells.value({1, 0}).value.toString(), "CW1");
    EXPECT_DOUBLE_EQ(receiptCells.value({1, 4}).value.toDouble(), 12.25);
}

TEST_F(ReceivablesTest, TheNavigationButtonOpensTheWindowBehindItsGate)
{
    // Registering the finance windows lets openWindow find TFormysyskgl by name.
    registerFinanceWindows();
    TFormmain w;
    w.show();
    w.Timer1()->stop();
    auto* navigation = w.findChild<QPushButton*>("spSkinButton15");
    navigation->click();
    // Without the N3 right, the click is refused and no window opens.
    EXPECT_EQ(sys.answers.lastText(), "您没有此操作权限");
    EXPECT_EQ(w.openWindow("TFormysyskgl"), nullptr);
    // Once N3 is enabled, the same button opens the receivables window.
    w.menuRights().setEnabled("N3", true);
    navigation->click();
    plat::ChildWindow* opened = w.openWindow("TFormysyskgl");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), "运输应收款管理");
}

} // namespace

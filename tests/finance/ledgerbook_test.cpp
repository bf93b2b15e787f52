// The money book window with its three tabs (ranges at the month's and year's edges, filters and
// totals, deletes with the order's money taken back, exports), and the payment and other-expense
// dialogs (checks, what a payment stores, the list behind them).
#include "clock.h"
#include "cwszgl.h"
#include "dbware.h"
#include "financewindows.h"
#include "listgrid.h"
#include "main.h"
#include "noisyamounts.h"
#include "shell.h"
#include "testsystem.h"
#include "xzqtkz.h"
#include "xzsr.h"
#include "xzsrdg.h"
#include "xzzc.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// Fixture for the ledger tests: the constructor pins the clock and sets the operator globals,
// `sys` holds the test database and the recorded dialog answers, and the static helpers seed rows,
// read lists back and drive dialogs by object name.
class LedgerBookTest : public ::testing::Test {
protected:
    // The clock is fixed at 2024-02-15 10:00. The month presets therefore land on Feb 1–29 and the
    // year presets on Jan 1–Dec 31, and the expected document numbers begin with "CW240215".
    LedgerBookTest()
    {
        // February of a leap year: the month ends on the 29th.
        plat::fixClock(QDateTime(QDate(2024, 2, 15), QTime(10, 0)));
        // The "07" in every expected number, e.g. "CW24021507" "00001", matches this operator id.
        OperatorId = "07";
        // This operator code is what a saved payment writes into czy, as the stored row checked
        // later shows ("dm07").
        OperatorCode = "dm07";
        OperatorName = "出纳";
    }
    // The clock is released after each test so that nothing later sees the pinned time.
    ~LedgerBookTest() override { plat::releaseClock(); }

    // Runs SQL through exec and scalar. Its answers member records every message shown (messages,
    // lastText) and serves queued replies to questions (answers) and file prompts (files).
    TestSystem sys;

    // Writes a dd_hkb row marked 应收款 with zy 运费 and skfs 现金. The day gets " 00:00:00" appended,
    // and qkdh links the receipt to an order number.
    void receipt(const QString& zddh, const QString& day, double hkje, const QString& khmc = "甲物流",
                 const QString& qkdh = "")
    {
        // QString::arg fills the lowest remaining markers first, so the calls must stay in this
        // order: zddh and qkdh take %1 and %2, the amount takes %3, and day and khmc take %4 and
        // %5. Printing with 'g' and 17 digits writes the exact double, e.g. 0.1 becomes
        // 0.10000000000000001.
        sys.exec(QString("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs) "
                         "values('%1','','%2','运费',%3,'%4 00:00:00','出纳','','%5','应收款','','鄂A1','现金')")
                     .arg(zddh, qkdh)
                     .arg(hkje, 0, 'g', 17)
                     .arg(day, khmc));
    }
    // Writes a dd_hkb row marked 应付款 with zy 修车 and czy dm07, unlike receipt.
    void payment(const QString& zddh, const QString& day, double hkje, const QString& khmc = "",
                 const QString& cphm = "", const QString& ysdjh = "")
    {
        // %4 appears twice, so the counterparty lands in both khmc and khbh. %6 also appears
        // twice, so an order number lands in both qkdh and ysdjh, matching what the payment dialog
        // stores.
        sys.exec(QString("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs,cphm,ysdjh) "
                         "values('%1','','%6','修车',%2,'%3 00:00:00','dm07','','%4','应付款','','%4','现金','%5','%6')")
                     .arg(zddh)
                     .arg(hkje, 0, 'g', 17)
                     .arg(day, khmc, cphm, ysdjh));
    }
    // Writes a w_qtkzb row with an empty bzsm and ysdjh; the plate is optional.
    void expense(const QString& day, const QString& zy, double je, const QString& cphm = "")
    {
        sys.exec(QString("insert into w_qtkzb(drq,zy,je,bzsm,cphm,ysdjh) values('%1 00:00:00','%2',%3,'','%4','')")
                     .arg(day, zy)
                     .arg(je, 0, 'g', 17)
                     .arg(cphm));
    }
    // An order head with its line.
    void order(const QString& djh, double srje, double yskje, double wskje)
    {
        // The head is dated 2024-02-01 with plate 鄂A1. The order picker test later expects that
        // plate to come from here.
        sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,srje,yskje,wskje) values('%1','甲物流','2024-02-01 00:00:00',"
                         "'鄂A1',%2,%3,%4)")
                     .arg(djh)
                     .arg(srje)
                     .arg(yskje)
                     .arg(wskje));
        // The line carries jldjlx 1. money() reads only that line, so both places must move
        // together when an order's money changes.
        sys.exec(QString("insert into w_ysmxb(djh,jldjlx,khmc,cphm,zsrje,yskje,wskje) values('%1',1,'甲物流','鄂A1',%2,%3,%4)")
                     .arg(djh)
                     .arg(srje)
                     .arg(yskje)
                     .arg(wskje));
    }
    // The first row's fields as the lists show them, joined by "|".
    static QString row(const QString& sql)
    {
        // Opens a fresh dataset on dbhouse's connection, so it reads what the windows have
        // committed rather than any list's cached rows.
        plat::Dataset probe("probe", &dbhouse->adoacccon);
        probe.open(sql);
        QStringList values;
        // Only the first record is read. Every field becomes text the way the lists show it, so
        // 120.5 reads "120.5" and a date column reads without its time.
        for (int i = 0; i < probe.fieldCount(); ++i)
            values << probe.textAt(0, i);
        return values.join('|');
    }
    // Received and outstanding of the head and of its line.
    static QString money(const QString& djh)
    {
        // The result reads "yskje|wskje yskje|wskje", head first. An order seeded with (100, 80,
        // 20) reads "80|20 80|20".
        return row(QString("select yskje,wskje from w_yshzb where djh='%1'").arg(djh)) + " "
               + row(QString("select yskje,wskje from w_ysmxb where djh='%1' and jldjlx=1").arg(djh));
    }
    static QStringList column(plat::Dataset* ds, const QString& field)
    {
        QStringList out;
        // A closed dataset yields an empty list instead of reading fields, so a list closed by an
        // error compares equal to {}.
        if (!ds->active())
            return out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->textAt(r, ds->fieldIndex(field));
        return out;
    }
    // Adds the field as doubles over every record. The filter test compares the result to the
    // window's total only after passing both through moneyText.
    static double sum(plat::Dataset* ds, const QString& field)
    {
        double total = 0;
        for (int r = 0; r < ds->recordCount(); ++r)
            total += ds->numberAt(r, ds->fieldIndex(field));
        return total;
    }
    // The click runs its slot synchronously, so the button's effect is visible on the next line.
    static void press(QWidget& w, const char* name) { w.findChild<QPushButton*>(name)->click(); }
    // Schedules fn for the moment a modal dialog is running. It must be called before the press
    // that opens the dialog: that press blocks in the dialog's own event loop, which then fires
    // the zero-delay timer.
    static void whenDialogShows(std::function<void(QWidget*)> fn)
    {
        QTimer::singleShot(0, [fn] {
            // The dialog is found as the active modal widget. If none is showing, the assert only
            // leaves this lambda and fn never runs, so each test also checks a flag fn sets.
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            fn(w);
            // Closing the dialog lets the blocked press return. The check skips the close when fn
            // already closed it, for instance through its own save.
            if (w && w->isVisible())
                w->close();
        });
    }
    // Sets each named QLineEdit. Boxes not named keep whatever text they had.
    static void fill(QWidget& d, const QList<std::pair<const char*, QString>>& boxes)
    {
        for (const auto& [name, text] : boxes)
            d.findChild<QLineEdit*>(name)->setText(text);
    }
};

// Amounts are distinct powers of two, so every total names exactly which rows were counted.
TEST_F(LedgerBookTest, RangesByMonthAndByYearIncludeTheirFirstAndLastDays)
{
    receipt("CW1", "2024-01-31", 1);
    receipt("CW2", "2024-02-01", 2);
    receipt("CW3", "2024-02-29", 4);
    receipt("CW4", "2024-03-01", 8);
    receipt("CW5", "2024-12-31", 16);
    receipt("CW6", "2025-01-01", 32);
    receipt("CW7", "2023-12-31", 64);
    payment("CW8", "2024-02-10", 128);
    payment("CW9", "2024-01-01", 256);
    payment("CWA", "2024-03-01", 512);
    expense("2024-02-29", "过路费", 1024);
    expense("2024-01-01", "停车费", 2048);
    expense("2025-01-01", "停车费", 4096);

    // Showing the window opens tab 0 with the month preset and runs the receipt query at once.
    TFormcwszgl w;
    w.show();
    EXPECT_EQ(w.pgg1->currentIndex(), 0);
    EXPECT_EQ(w.Edit2->text(), "2024-02-01");
    EXPECT_EQ(w.Edit3->text(), "2024-02-29");
    EXPECT_TRUE(w.rbsr1->isChecked());
    // CW1 (Jan 31) and CW4 (Mar 1) fall outside. CW3, stored as Feb 29 00:00:00, is inside, so the
    // last day counts whole: 2 + 4 = 6.
    EXPECT_EQ(column(dbhouse->qsrcx, "zddh"), (QStringList{"CW2", "CW3"}));
    EXPECT_EQ(w.receiptsTotal(), "6.00");

    // The year preset only fills the boxes; the query runs at 查询统计.
    w.rbsr2->click();
    EXPECT_EQ(w.Edit2->text(), "2024-01-01");
    EXPECT_EQ(w.Edit3->text(), "2024-12-31");
    EXPECT_EQ(column(dbhouse->qsrcx, "zddh"), (QStringList{"CW2", "CW3"}));
    press(w, "BitBtn1");
    // CW7 (2023-12-31) and CW6 (2025-01-01) stay out: 1 + 2 + 4 + 8 + 16 = 31.
    EXPECT_EQ(column(dbhouse->qsrcx, "zddh"), (QStringList{"CW1", "CW2", "CW3", "CW4", "CW5"}));
    EXPECT_EQ(w.receiptsTotal(), "31.00");
    w.rbsr1->click();
    EXPECT_EQ(w.Edit3->text(), "2024-02-29");

    // A tab shown runs its own query on its own range.
    w.pgg1->setCurrentIndex(1);
    EXPECT_EQ(w.Edit5->text(), "2024-02-01");
    EXPECT_EQ(column(dbhouse->qzccx, "zddh"), QStringList{"CW8"});
    EXPECT_EQ(w.paymentsTotal(), "128.00");
    w.rbzc2->click();
    press(w, "BitBtn11");
    EXPECT_EQ(column(dbhouse->qzccx, "zddh"), (QStringList{"CW8", "CW9", "CWA"}));
    // With the year preset, 128 + 256 + 512 = 896.
    EXPECT_EQ(w.paymentsTotal(), "896.00");

    w.pgg1->setCurrentIndex(2);
    EXPECT_EQ(w.Edit9->text(), "2024-02-29");
    // Only the Feb 29 expense lies in the month; 1024.
    EXPECT_EQ(column(dbhouse->qqtkz, "zy"), QStringList{"过路费"});
    EXPECT_EQ(w.expensesTotal(), "1024.00");
    w.rbqt2->click();
    EXPECT_EQ(w.Edit8->text(), "2024-01-01");
    EXPECT_EQ(w.Edit9->text(), "2024-12-31");
    press(w, "BitBtn21");
    EXPECT_EQ(column(dbhouse->qqtkz, "zy"), (QStringList{"过路费", "停车费"}));
    // 1024 + 2048 = 3072. The 4096 dated 2025-01-01 stays out.
    EXPECT_EQ(w.expensesTotal(), "3072.00");

    // Back on the receipts tab its boxes hold what they held.
    w.pgg1->setCurrentIndex(0);
    EXPECT_EQ(w.Edit3->text(), "2024-02-29");
    EXPECT_EQ(column(dbhouse->qsrcx, "zddh"), (QStringList{"CW2", "CW3"}));
    // Nothing in this whole run raised a message.
    EXPECT_EQ(sys.answers.messages.size(), 0);
}

// Thousands of receipts whose amounts, added as doubles, leave noise in the 15th digit total
// their decimal sum under 合计收款.
TEST_F(LedgerBookTest, TheTotalOfThousandsOfReceiptsIsTheirDecimalSum)
{
    const NoisyAmounts amounts = NoisyAmounts::make(2);
    // The first callback runs each generated statement. The second turns a row index and an
    // amount's text into one values tuple dated inside the default month.
    amounts.insert([&](const QString& sql) { sys.exec(sql); }, "insert into dd_hkb(zddh,hkje,djrq,khmc,bz) values",
                   [](int i, const QString& amount) {
                       return QString("('CW%1',%2,'2024-02-10 00:00:00','甲物流','应收款')").arg(i).arg(amount);
                   });
    TFormcwszgl w;
    w.show();
    // The count is asserted first, so that a short insert stops the test instead of showing up as
    // a wrong total.
    ASSERT_EQ(dbhouse->qsrcx->recordCount(), 3000);
    EXPECT_EQ(w.receiptsTotal(), plat::moneyText(amounts.exact.toDouble()));
}

TEST_F(LedgerBookTest, FiltersNarrowTheListAndTheTotalAlike)
{
    receipt("CW1", "2024-02-03", 100.25, "甲物流");
    receipt("CW2", "2024-02-04", 0.1, "乙运输");
    receipt("CW3", "2024-02-05", 0.2, "甲物流");
    payment("CW4", "2024-02-06", 50, "", "", "");              // no counterparty at all
    payment("CW5", "2024-02-07", 60, "一修理厂", "鄂B777", "");
    payment("CW6", "2024-02-08", 70, "一修理厂", "", "YS24020107");
    expense("2024-02-09", "过路费", 10, "鄂A1");
    expense("2024-02-10", "过路费", 20, "鄂B2");
    expense("2024-02-11", "停车费", 30, "鄂A1");

    TFormcwszgl w;
    w.show();
    // One row per check: the tab, its main filter box and an optional second box (the receipts tab
    // has none), their texts, the list dataset, the column to read and the rows expected.
    const struct {
        int tab;
        QLineEdit* box;
        QLineEdit* second;
        const char* text;
        const char* secondText;
        plat::Dataset* list;
        const char* key;
        QStringList rows;
    } cases[] = {
        {0, w.Edit1, nullptr, "甲", "", dbhouse->qsrcx, "zddh", {"CW1", "CW3"}},
        {0, w.Edit1, nullptr, "", "", dbhouse->qsrcx, "zddh", {"CW1", "CW2", "CW3"}},
        {0, w.Edit1, nullptr, "丙", "", dbhouse->qsrcx, "zddh", {}},
        // Payments without a counterparty stay in the unfiltered list.
        {1, w.Edit4, w.Edit10, "", "", dbhouse->qzccx, "zddh", {"CW4", "CW5", "CW6"}},
        {1, w.Edit4, w.Edit10, "", "777", dbhouse->qzccx, "zddh", {"CW5"}},
        {1, w.Edit4, w.Edit10, "", "2402", dbhouse->qzccx, "zddh", {"CW6"}},
        {1, w.Edit4, w.Edit10, "修理", "", dbhouse->qzccx, "zddh", {"CW5", "CW6"}},
        {2, w.Edit7, w.Edit11, "过路", "", dbhouse->qqtkz, "je", {"10", "20"}},
        {2, w.Edit7, w.Edit11, "", "鄂A", dbhouse->qqtkz, "je", {"10", "30"}},
        {2, w.Edit7, w.Edit11, "过路", "A1", dbhouse->qqtkz, "je", {"10"}},
    };
    // Indexed by tab: each tab's query button.
    const char* queries[] = {"BitBtn1", "BitBtn11", "BitBtn21"};
    for (const auto& c : cases) {
        w.pgg1->setCurrentIndex(c.tab);
        // Both boxes are set in every case, so no filter text carries over from the case before;
        // the date boxes keep their month preset.
        c.box->setText(c.text);
        if (c.second)
            c.second->setText(c.secondText);
        press(w, queries[c.tab]);
        EXPECT_EQ(column(c.list, c.key), c.rows) << c.text << c.secondText;
        // The shown total must equal the listed amounts' sum. For "甲", 100.25 + 0.2 shows 100.45.
        const QString total = c.tab == 0 ? w.receiptsTotal() : c.tab == 1 ? w.paymentsTotal() : w.expensesTotal();
        // Expenses carry their amount in je, receipts and payments in hkje.
        const double listed = sum(c.list, c.tab == 2 ? "je" : "hkje");
        EXPECT_EQ(total, plat::moneyText(listed)) << c.text << c.secondText;
    }
    // An empty result totals 0.
    w.pgg1->setCurrentIndex(0);
    // 丙 matches no counterparty, so the list is empty.
    w.Edit1->setText("丙");
    press(w, "BitBtn1");
    EXPECT_EQ(w.receiptsTotal(), "0.00");

    // An open end takes everything on that side.
    w.Edit1->clear();
    // CW7 is dated 2030 and seeded after the last query. Clearing Edit3 removes the upper bound,
    // while Edit2 still holds 2024-02-01, so CW7 joins the three February receipts.
    receipt("CW7", "2030-01-01", 5);
    w.Edit3->clear();
    press(w, "BitBtn1");
    EXPECT_EQ(column(dbhouse->qsrcx, "zddh"), (QStringList{"CW1", "CW2", "CW3", "CW7"}));

    // A box that holds no date: said, the list closed, the total as it was.
    const QString before = w.receiptsTotal();
    // February 2024 ends on the 29th, so 2024-02-30 is not a date.
    w.Edit3->setText("2024-02-30");
    press(w, "BitBtn1");
    EXPECT_EQ(sys.answers.lastText(), "日期不是有效的日期！");
    EXPECT_FALSE(dbhouse->qsrcx->active());
    EXPECT_EQ(w.receiptsTotal(), before);
}

TEST_F(LedgerBookTest, DeletingAReceiptTakesItsExactAmountBackOffItsOrder)
{
    order("YS1", 100, 80, 20);
    order("YS2", 200.5, 150.75, 49.75);
    order("", 10, 10, 0); // an order without a number: no receipt without one may touch it
    // CW1 pays exactly YS1's 80 received. Deleting it should leave the order at 0 received and 100
    // outstanding.
    receipt("CW1", "2024-02-01", 80, "甲物流", "YS1");
    receipt("CW2", "2024-02-02", 100.5, "甲物流", "YS2");
    receipt("CW3", "2024-02-03", 50.25, "甲物流", "YS2");
    receipt("CW4", "2024-02-04", 7, "甲物流", "");
    // This payment names YS1 in both qkdh and ysdjh. Its delete later must still leave YS1 alone.
    payment("CW5", "2024-02-05", 30, "一修理厂", "鄂A1", "YS1");

    TFormcwszgl w;
    w.show();
    // locate makes the receipt the list's current row, which is the row the delete button acts on.
    // A failed assert leaves only this lambda.
    auto removeReceipt = [&](const char* zddh) {
        ASSERT_TRUE(dbhouse->qsrcx->locate("zddh", zddh));
        press(w, "BitBtn4");
    };

    // No keeps everything.
    sys.answers.answers << false;
    removeReceipt("CW1");
    EXPECT_EQ(sys.answers.lastText(), "您确定要删除你选择的这条记录吗？");
    EXPECT_EQ(money("YS1"), "80|20 80|20");
    EXPECT_EQ(dbhouse->qsrcx->recordCount(), 4);

    removeReceipt("CW1");
    // Head and line both move: yskje 80 − 80 = 0, wskje 20 + 80 = 100.
    EXPECT_EQ(money("YS1"), "0|100 0|100");
    // Decimals go back unrounded; the order's other receipt stays.
    removeReceipt("CW2");
    // YS2: 150.75 − 100.5 = 50.25 and 49.75 + 100.5 = 150.25. CW3's 50.25 stays booked against it.
    EXPECT_EQ(money("YS2"), "50.25|150.25 50.25|150.25");
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb where qkdh='YS2'"), "1");
    removeReceipt("CW4");
    // CW4 has an empty qkdh, yet the order with an empty number keeps 10|0.
    EXPECT_EQ(money(""), "10|0 10|0");
    EXPECT_EQ(column(dbhouse->qsrcx, "zddh"), QStringList{"CW3"});
    EXPECT_EQ(w.receiptsTotal(), "50.25");

    // A payment that names an order leaves the order alone.
    w.pgg1->setCurrentIndex(1);
    ASSERT_TRUE(dbhouse->qzccx->locate("zddh", "CW5"));
    // Payments tab delete: the row goes, and YS1 stays at 0|100 from the earlier reversal.
    press(w, "BitBtn14");
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb where zddh='CW5'"), "0");
    EXPECT_EQ(money("YS1"), "0|100 0|100");
    EXPECT_TRUE(dbhouse->qzccx->isEmpty());
    EXPECT_EQ(w.paymentsTotal(), "0.00");
}

TEST_F(LedgerBookTest, AReceiptDeletedMeanwhileElsewhereIsNotTakenOffItsOrderAgain)
{
    order("YS1", 100, 80, 20);
    receipt("CW1", "2024-02-01", 80, "甲物流", "YS1");
    TFormcwszgl w;
    w.show();
    ASSERT_TRUE(dbhouse->qsrcx->locate("zddh", "CW1"));

    // Another workstation is deleting the same receipt (its own reversal done) and commits a
    // moment after this delete started.
    const plat::ConnectionParams params = dbhouse->adoacccon.params();
    std::promise<QString> started;
    std::future<QString> ready = started.get_future();
    // The promise carries the connection error, or an empty string once the other transaction
    // holds its update and delete uncommitted.
    std::thread other([params, &started] {
        plat::Connection c("other-workstation");
        QString error;
        if (!c.open(params, &error)) {
            started.set_value(error);
            return;
        }
        plat::Transaction tx(c);
        c.run("update w_yshzb set yskje=0,wskje=100 where djh='YS1'");
        c.run("delete from dd_hkb where zddh='CW1'");
        started.set_value(QString());
        // The commit comes 300 ms later, while this window's delete is already under way.
        QThread::msleep(300);
        tx.commit();
    });
    // Waits until the other transaction holds its changes, so the press below starts during it
    // rather than before it.
    ASSERT_EQ(ready.get(), "");
    press(w, "BitBtn4");
    // Joined before the checks so that the other commit has finished.
    other.join();
    // YS1 was reversed once, by the other workstation. A second reversal of the 80 here would have
    // shown -80|180.
    EXPECT_EQ(row("select yskje,wskje from w_yshzb where djh='YS1'"), "0|100");
    EXPECT_TRUE(dbhouse->qsrcx->isEmpty());
}

TEST_F(LedgerBookTest, ExpensesAreDeletedAndEmptyListsDoNothing)
{
    TFormcwszgl w;
    w.show();
    // Delete and export on an empty list: no question, no message.
    for (const char* name : {"BitBtn4", "BitBtn5"})
        press(w, name);
    w.pgg1->setCurrentIndex(1);
    for (const char* name : {"BitBtn14", "BitBtn15"})
        press(w, name);
    w.pgg1->setCurrentIndex(2);
    for (const char* name : {"BitBtn24", "BitBtn25"})
        press(w, name);
    EXPECT_EQ(sys.answers.messages.size(), 0);

    expense("2024-02-09", "过路费", 10);
    expense("2024-02-10", "停车费", 20);
    // The new expenses appear only after the query runs again.
    press(w, "BitBtn21");
    ASSERT_TRUE(dbhouse->qqtkz->locate("zy", "停车费"));
    // No answer is queued here, and the row is deleted, as the checks below show.
    press(w, "BitBtn24");
    EXPECT_EQ(column(dbhouse->qqtkz, "zy"), QStringList{"过路费"});
    // Of 10 + 20, the 10 remains.
    EXPECT_EQ(w.expensesTotal(), "10.00");
    EXPECT_EQ(sys.scalar("select count(*) from w_qtkzb"), "1");

    // 导出Excel writes the list into the file the clerk names.
    const QString path = QDir(sys.programDir()).filePath("其它开支.xls");
    // Queues this path as the file chosen when the export asks for one.
    sys.answers.files.append({path, 0});
    // The desktop opener is replaced by a stub that reports success for the export's open step,
    // then cleared again after the press.
    plat::setDesktopOpener([](const QUrl&) { return true; });
    press(w, "BitBtn25");
    plat::setDesktopOpener({});
    EXPECT_EQ(sys.answers.lastText(), "数据导出完毕！");
    EXPECT_GT(QFileInfo(path).size(), 0);

    // The window and its dialogs fit the screen; the hidden buttons stay hidden.
    w.resize(1024, 768);
    EXPECT_LE(w.minimumSizeHint().width(), 1024);
    EXPECT_LE(w.minimumSizeHint().height(), 768);
    for (const char* hidden : {"BitBtn3", "BitBtn17", "BitBtn13", "BitBtn18"})
        EXPECT_FALSE(w.findChild<QPushButton*>(hidden)->isVisible()) << hidden;
    // The two dialogs are built without ini(); their default sizes must fit the same screen.
    TFormxzzc pay;
    TFormxzqtkz spend;
    for (QDialog* d : {static_cast<QDialog*>(&pay), static_cast<QDialog*>(&spend)}) {
        EXPECT_LE(d->width(), 1024);
        EXPECT_LE(d->height(), 768);
    }
}

TEST_F(LedgerBookTest, APaymentIsCheckedThenBookedWithoutMovingAnyOrder)
{
    order("YS1", 100, 80, 20);
    TFormxzzc d;
    // ini() fills the number and today's date from the pinned clock.
    d.ini();
    const QString first = d.findChild<QLineEdit*>("edjh")->text();
    // "CW", the date 240215, operator 07 and the serial 00001.
    EXPECT_EQ(first, "CW24021507" "00001");
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit3")->text(), "2024-02-15");
    EXPECT_EQ(d.ComboBox5->currentText(), "");
    // The method box starts blank with 4 entries to choose from.
    EXPECT_EQ(d.ComboBox5->count(), 4);
    // The manual number, the phone, the fleet and gas station lookups, the print and the
    // settlement-method delete stay hidden.
    for (const char* hidden : {"edjh", "Edit6", "Edit7", "BitBtn5", "BitBtn9", "BitBtn6", "BitBtn7"})
        EXPECT_FALSE(d.findChild<QWidget*>(hidden)->isVisibleTo(&d)) << hidden;

    // One field is wrong per row. Each row expects the message for its own field.
    const struct {
        const char *summary, *day, *amount, *method, *message;
    } refusals[] = {
        {"", "2024-02-15", "10", "现金", "摘要不能为空！"},
        {"修车", "", "10", "现金", "登记日期不能为空！"},
        {"修车", "2024-02-15", "", "现金", "支出金额不能为空！"},
        {"修车", "2024-02-15", "10", "", "结账方式不能为空！"},
        {"修车", "2024-02-30", "10", "现金", "登记日期不是有效的日期！"},
        {"修车", "2024-02-15", "十元", "现金", "支出金额不是有效的数值！"},
        {"修车", "2024-02-15", "nan", "现金", "支出金额不是有效的数值！"},
    };
    for (const auto& r : refusals) {
        fill(d, {{"Edit1", r.summary}, {"Edit3", r.day}, {"Edit2", r.amount}});
        // The method is set as edit text, so it need not be one of the combo's entries.
        d.ComboBox5->setEditText(r.method);
        // The save handler is called directly, so no dialog event loop is needed.
        d.BitBtn1Click();
        EXPECT_EQ(sys.answers.lastText(), r.message) << r.message;
    }
    // No refused attempt stored a row.
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "0");

    // Without counterparty and order; the method is free text and stays for the next payment.
    fill(d, {{"Edit1", "修车"}, {"Edit2", "120.5"}, {"Edit3", "2024-02-14"}});
    d.ComboBox5->setEditText("转账");
    d.BitBtn1Click();
    EXPECT_EQ(sys.answers.lastText(), "数据保存成功！");
    // With no counterparty, phone or order, those columns stay empty. The date is stored without
    // its time, and czy takes the operator code.
    EXPECT_EQ(row("select zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs,cphm,ysdjh from dd_hkb"),
              first + "|||修车|120.5|2024-02-14|dm07|||应付款|||转账||");
    // The summary is remembered once in x_zyb.
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb where zymc='修车'"), "1");
    // After a save the serial moves to 00002, the summary is cleared, the date returns to today
    // and the method stays.
    EXPECT_EQ(d.findChild<QLineEdit*>("edjh")->text(), "CW24021507" "00002");
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "");
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit3")->text(), "2024-02-15");
    EXPECT_EQ(d.ComboBox5->currentText(), "转账");

    // Linked to an order: its number in both columns, the order's money as it was; the summary
    // already remembered is not stored twice.
    fill(d, {{"Edit1", "修车"}, {"Edit2", "30"}, {"Edit4", "一修理厂"}, {"Edit5", "鄂A1"}, {"Edit8", "YS1"}});
    d.BitBtn1Click();
    EXPECT_EQ(row("select qkdh,ysdjh,khmc,khbh,cphm from dd_hkb where zddh='CW2402150700002'"),
              "YS1|YS1|一修理厂|一修理厂|鄂A1");
    // YS1 was seeded at 80|20 and still reads so: a payment does not move an order's money.
    EXPECT_EQ(money("YS1"), "80|20 80|20");
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb"), "1");

    // A number stored meanwhile by another workstation of this operator gives way to the next.
    payment("CW2402150700003", "2024-02-15", 1);
    fill(d, {{"Edit1", "油费"}, {"Edit2", "5"}});
    d.BitBtn1Click();
    EXPECT_EQ(sys.answers.lastText(), "数据保存成功！");
    EXPECT_EQ(sys.scalar("select zy from dd_hkb where zddh='CW2402150700004'"), "油费");
}

TEST_F(LedgerBookTest, TheLedgerWindowOpensTheEntryDialogsAndShowsTheirRows)
{
    TFormcwszgl w;
    w.show();
    w.pgg1->setCurrentIndex(1);
    bool paid = false;
    // Scheduled before the press below, which blocks while the payment dialog runs.
    whenDialogShows([&](QWidget* shown) {
        auto* d = qobject_cast<TFormxzzc*>(shown);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findChild<QLineEdit*>("edjh")->text(), "CW2402150700001");
        fill(*d, {{"Edit1", "修车"}, {"Edit2", "45"}});
        d->ComboBox5->setEditText("现金");
        d->BitBtn1Click();
        // The list behind the dialog already shows the payment.
        EXPECT_EQ(column(dbhouse->qzccx, "hkje"), QStringList{"45"});
        paid = true;
    });
    press(w, "BitBtn12");
    ASSERT_TRUE(paid);
    // 45 shows on the window once the dialog has closed.
    EXPECT_EQ(w.paymentsTotal(), "45.00");

    w.pgg1->setCurrentIndex(2);
    bool spent = false;
    whenDialogShows([&](QWidget* shown) {
        auto* d = qobject_cast<TFormxzqtkz*>(shown);
        ASSERT_NE(d, nullptr);
        fill(*d, {{"Edit1", "过路费"}, {"Edit2", "12.5"}, {"Edit4", "京港澳"}});
        d->BitBtn1Click();
        spent = true;
    });
    press(w, "BitBtn22");
    ASSERT_TRUE(spent);
    // The list shows the expense; its total follows at the next query.
    EXPECT_EQ(column(dbhouse->qqtkz, "bzsm"), QStringList{"京港澳"});
    // The saved expense is listed already, but the expenses total stays at 0.00 until BitBtn21
    // queries again.
    EXPECT_EQ(w.expensesTotal(), "0.00");
    press(w, "BitBtn21");
    EXPECT_EQ(w.expensesTotal(), "12.50");
}

TEST_F(LedgerBookTest, TheReceiptButtonsOpenTheReceiptDialogsAndTheListFollowsTheirSaves)
{
    order("YS1", 100, 0, 100);
    TFormcwszgl w;
    w.show();

    // The single-order receipt: each save shows in the list and its total at once.
    bool booked = false;
    // BitBtn23 opens the single-order receipt dialog. Its save must refresh both the list and the
    // total before the dialog closes.
    whenDialogShows([&](QWidget* shown) {
        auto* d = qobject_cast<TFormxzsrdg*>(shown);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findChild<QLineEdit*>("edjh")->text(), "CW2402150700001");
        fill(*d, {{"Edit1", "运费"}, {"Edit2", "60.5"}, {"Edit4", "甲物流"}, {"Edit5", "YS1"}});
        d->BitBtn1Click();
        EXPECT_EQ(column(dbhouse->qsrcx, "hkje"), QStringList{"60.5"});
        EXPECT_EQ(w.receiptsTotal(), "60.50");
        booked = true;
    });
    press(w, "BitBtn23");
    ASSERT_TRUE(booked);
    // YS1 moves from 0|100 by 60.5: 0 + 60.5 = 60.5 and 100 − 60.5 = 39.5, on head and line alike.
    EXPECT_EQ(money("YS1"), "60.5|39.5 60.5|39.5");

    // The batch window opens initialised; closing it queries the receipts again.
    receipt("CW9", "2024-02-20", 1);
    bool opened = false;
    whenDialogShows([&](QWidget* shown) {
        auto* d = qobject_cast<TFormxzsr*>(shown);
        ASSERT_NE(d, nullptr);
        // The serial is 00002 because the single-order save used 00001.
        EXPECT_EQ(d->findChild<QLineEdit*>("edjh")->text(), "CW2402150700002");
        opened = true;
    });
    press(w, "BitBtn2");
    ASSERT_TRUE(opened);
    EXPECT_EQ(column(dbhouse->qsrcx, "zddh"), (QStringList{"CW2402150700001", "CW9"}));
    // 60.5 + 1 = 61.5.
    EXPECT_EQ(w.receiptsTotal(), "61.50");
}

TEST_F(LedgerBookTest, AnExpenseIsCheckedAndSavedOnceEvenWhenTheListCannotBeReadAgain)
{
    TFormxzqtkz d;
    d.ini();
    // ini() sets today's pinned date, and Edit5 stays hidden.
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit3")->text(), "2024-02-15");
    EXPECT_FALSE(d.findChild<QLineEdit*>("Edit5")->isVisibleTo(&d));
    const struct {
        const char *item, *day, *amount, *message;
    } refusals[] = {
        {"", "2024-02-15", "10", "开支项目不能为空！"},
        {"过路费", "", "10", "登记日期不能为空！"},
        {"过路费", "2024-02-15", "", "收入金额不能为空！"},
        {"过路费", "15/02/2024", "10", "登记日期不是有效的日期！"},
        {"过路费", "2024-02-15", "1e400", "开支金额不是有效的数值！"},
    };
    for (const auto& r : refusals) {
        fill(d, {{"Edit1", r.item}, {"Edit3", r.day}, {"Edit2", r.amount}});
        d.BitBtn1Click();
        EXPECT_EQ(sys.answers.lastText(), r.message) << r.message;
    }
    EXPECT_EQ(sys.scalar("select count(*) from w_qtkzb"), "0");

    // The list behind the dialog cannot be read again: the expense is stored once, the dialog
    // empties itself and confirms, and nothing else is said.
    dbhouse->adoacccon.run("create table gone_soon (a integer)");
    dbhouse->qqtkz->open("select * from gone_soon");
    dbhouse->adoacccon.run("drop table gone_soon");
    const int said = sys.answers.messages.size();
    fill(d, {{"Edit1", "过路费"}, {"Edit2", "12.5"}, {"Edit3", "2024-02-01"}, {"Edit4", "京港澳"}});
    d.BitBtn1Click();
    EXPECT_FALSE(dbhouse->qqtkz->active());
    // Exactly one new message: the success confirmation, with no error from the failed refresh.
    EXPECT_EQ(sys.answers.messages.size(), said + 1);
    EXPECT_EQ(sys.answers.lastText(), "数据保存成功！");
    // The date reads without its time, bzsm holds Edit4's text, and cphm and ysdjh stay empty.
    EXPECT_EQ(row("select drq,zy,je,bzsm,cphm,ysdjh from w_qtkzb"), "2024-02-01|过路费|12.5|京港澳||");
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb where zymc='过路费'"), "1");
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "");
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit3")->text(), "2024-02-15");
    // The second click meets the emptied form and is refused, so the expense is stored once.
    d.BitBtn1Click();
    EXPECT_EQ(sys.answers.lastText(), "开支项目不能为空！");
    EXPECT_EQ(sys.scalar("select count(*) from w_qtkzb"), "1");
}

TEST_F(LedgerBookTest, LookupsFillTheCounterpartyAndTheOrder)
{
    // The shop's pyzjh is 'yxlc'. The pick below types "yx" and expects this shop.
    sys.exec("insert into w_wxcmcb(wxcmc,pyzjh,lxdh) values('一修理厂','yxlc','027-1')");
    sys.exec("insert into w_gysmcb(gysmc,lxdh) values('配件商行','027-2')");
    order("YS24020107", 100, 0, 100);
    TFormxzzc d;
    d.ini();

    // Nothing found: said, the box as typed.
    fill(d, {{"Edit4", "没有这家"}});
    d.BitBtn8Click();
    EXPECT_EQ(sys.answers.lastText(), "没有查询到您需要的记录！");
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit4")->text(), "没有这家");

    // Each row names the lookup handler to call, the text typed and the name and phone it should
    // fill.
    const struct {
        void (TFormxzzc::*lookup)();
        const char* typed;
        const char *name, *phone;
    } picks[] = {{&TFormxzzc::BitBtn8Click, "yx", "一修理厂", "027-1"}, {&TFormxzzc::BitBtn10Click, "配件", "配件商行", "027-2"}};
    for (const auto& p : picks) {
        fill(d, {{"Edit4", p.typed}});
        // The scheduled click on the lookup dialog's BitBtn2 picks its current row. It is
        // scheduled before the handler blocks in that dialog.
        whenDialogShows([](QWidget* lookup) { lookup->findChild<QPushButton*>("BitBtn2")->click(); });
        (d.*p.lookup)();
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit4")->text(), p.name);
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit7")->text(), p.phone);
    }

    // The order picker, by part of the order number typed in the plate box.
    fill(d, {{"Edit5", "240201"}});
    whenDialogShows([](QWidget* picker) { picker->findChild<QPushButton*>("BitBtn2")->click(); });
    d.BitBtn11Click();
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit5")->text(), "鄂A1");
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit8")->text(), "YS24020107");
    // The picker's dataset qty is closed again afterwards.
    EXPECT_FALSE(dbhouse->qty->active());

    // One remembered summary that matches is copied without a dialog.
    sys.exec("insert into x_zyb(zymc) values('修车费')");
    fill(d, {{"Edit1", "车"}});
    d.BitBtn4Click();
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "修车费");
}

TEST_F(LedgerBookTest, TheMainWindowOpensTheLedgerBehindItsGate)
{
    // Registered before the main window is built, so openWindow can find the ledger by its class
    // name.
    registerFinanceWindows();
    TFormmain w;
    w.show();
    // Timer1 is stopped so that it does not fire during the test.
    w.Timer1()->stop();
    // The N43 entry is enabled before the clicks that lead to the ledger.
    w.menuRights().setEnabled("N43", true);
    w.findChild<QPushButton*>("spSkinButton6")->click();
    plat::ChildWindow* opened = w.openWindow("TFormcwszgl");
    ASSERT_NE(opened, nullptr);
    // The opened child window carries the ledger's title.
    EXPECT_EQ(opened->windowTitle(), "财务收支管理");
}

} // namespace

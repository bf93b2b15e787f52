// The transport order list and the order picker as the clerk uses them: filters at the edges of
// the dates, footer sums and sorting, 修改 and 删除 of a listed trip (also against a receipt
// booked at the same moment elsewhere), and the picker's searches and ticks.
#include "clock.h"
#include "clysgl.h"
#include "datasetmodel.h"
#include "dcysxx.h"
#include "dberror.h"
#include "ledger.h"
#include "listgrid.h"
#include "orderdelete.h"
#include "storedorder.h"
#include "testsystem.h"
#include "xzclys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// Runs fn on the modal dialog that a coming click opens, then closes it if still shown, so the
// blocking click returns and the test goes on.
template <class Dialog, class F>
void whenShown(F fn)
{
    // A zero-delay timer fires only once an event loop runs, which the dialog's own modal loop
    // provides, so by then the dialog is the active modal widget.
    QTimer::singleShot(0, [fn] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A failed ASSERT here returns only from the lambda: fn is skipped, but the test is marked
        // failed and carries on.
        ASSERT_NE(d, nullptr);
        fn(d);
        // A dialog that fn already closed, for instance through a save, is left alone.
        if (d->isVisible())
            d->done(0);
    });
}

// One stored transport order: its line and its head.
struct Order {
    // Brace lists in the tests follow this order; djrq must read yyyy-MM-dd, because store cuts
    // the year and month out of it.
    QString djh, zdjh, khmc, cphm, djrq;
    // Amounts left out of a brace list stay 0; they reach StoredOrder as income, wage and
    // outstanding.
    double zsrje = 0, gzje = 0, wskje = 0;
};

class OrderListTest : public ::testing::Test {
protected:
    TestSystem sys;

    // With the clock at 2024-03-31, the list's default window reaches back 90 days to 2024-01-01
    // (Jan 31 + Feb 29 + Mar 30 = 90), and new numbers carry 240331.
    void SetUp() override { plat::fixClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0))); }
    void store(const Order& o)
    {
        StoredOrder s;
        s.djh = o.djh, s.zdjh = o.zdjh, s.khmc = o.khmc, s.cphm = o.cphm, s.djrq = o.djrq;
        // From "2024-03-01", left(4) gives 2024 and mid(5, 2) gives "03", so nf is 2024 and yf is
        // 3.
        s.nf = o.djrq.left(4).toInt(), s.yf = o.djrq.mid(5, 2).toInt();
        s.income = o.zsrje, s.wage = o.gzje, s.outstanding = o.wskje;
        s.hwmc = "货";
        storeOrder(sys, s);
    }
    // Maps each shown row through datasetRow, so the texts come out in the grid's current sort and
    // filter order, not in stored order.
    static QStringList column(const plat::ListGrid* grid, const QString& field)
    {
        QStringList texts;
        // Only the field is set; cellText needs nothing more of the column here.
        plat::GridColumn c;
        c.field = field;
        for (int r = 0; r < grid->rowCountShown(); ++r)
            texts << grid->cellText(grid->datasetRow(r), c);
        return texts;
    }
};

TEST_F(OrderListTest, FiltersIncludeBothEndDaysAndMatchNumberAndCustomerWhole)
{
    store({"YS03", "ZH1", "阿里物流", "鄂A12345", "2024-03-31", 100, 10});
    store({"YS01", "ZH1", "阿里物流", "鄂A12345", "2024-01-01", 50, 5}); // 90 days back
    store({"YS02", "ZH2", "北京货运", "湘B99999", "2023-12-31", 7, 1});  // 91 days back
    TFormclysgl list;
    list.show();
    plat::ListGrid* grid = list.grid();
    // No box filled yet, so only the default window applies: YS02 (2023-12-31) is left out, and
    // the footer sums 100 + 50.
    EXPECT_EQ(column(grid, "djh"), (QStringList{"YS01", "YS03"}));
    EXPECT_EQ(grid->footerText("zsrje"), "150.00"); // money reads as money
    EXPECT_EQ(grid->footerText("gzje"), "15.00");
    EXPECT_EQ(grid->footerText("khmc"), "合计：");
    EXPECT_EQ(grid->footerText("djh"), "合计:");

    auto set = [&](const char* name, const QString& text) { list.findChild<QLineEdit*>(name)->setText(text); };
    auto search = [&] { list.findChild<QPushButton*>("BitBtn1")->click(); };
    // Every case sets all five boxes, so no filter is left over from the one before; an empty box
    // filters nothing, and empty dates drop the default window.
    const struct {
        const char *plate, *from, *to, *number, *customer;
        QStringList listed;
    } cases[] = {
        {"", "", "", "", "", {"YS01", "YS02", "YS03"}},
        {"A123", "", "", "", "", {"YS01", "YS03"}},
        {"", "2023-12-31", "2023-12-31", "", "", {"YS02"}},
        {"", "2024-1-1", "2024-03-30", "", "", {"YS01"}},
        {"", "", "", "YS0", "", {}},
        {"", "", "", "YS03", "", {"YS03"}},
        {"", "", "", "", "阿里", {}},
        {"", "", "", "", "北京货运", {"YS02"}},
    };
    for (const auto& c : cases) {
        set("Edit1", c.plate);
        set("Edit2", c.from);
        set("Edit3", c.to);
        set("Edit6", c.number);
        set("Edit4", c.customer);
        // The search re-queries with all five boxes as they now stand.
        search();
        EXPECT_EQ(column(grid, "djh"), c.listed) << c.plate << c.from << c.to << c.number << c.customer;
    }

    set("Edit2", "2024-02-30");
    // The other four boxes still hold the last case's values; only the bad from-date matters here.
    search();
    // Exactly one message, so the bad date is reported once and no earlier message was shown.
    EXPECT_EQ(sys.answers.texts(), QStringList{"登记日期不是有效的日期！"});
    // The list is left closed, not holding the previous result.
    EXPECT_FALSE(grid->dataset()->active());
}

TEST_F(OrderListTest, TitlesSortChineseInPinyinAndSeveralColumnsWithCtrl)
{
    store({"YS1", "ZH1", "张三运输", "鄂A2", "2024-03-01"});
    store({"YS2", "ZH1", "阿里物流", "鄂A1", "2024-03-02"});
    store({"YS3", "ZH2", "北京货运", "鄂A2", "2024-03-03"});
    store({"YS4", "ZH2", "阿里物流", "鄂A2", "2024-03-04"});
    TFormclysgl list;
    list.show();
    plat::ListGrid* grid = list.grid();
    // sortByField replaces any earlier sort; 阿, 北 and 张 come in pinyin order a, b, z.
    grid->sortByField("khmc", Qt::AscendingOrder);
    EXPECT_EQ(column(grid, "khmc"), (QStringList{"阿里物流", "阿里物流", "北京货运", "张三运输"}));
    // Plate first, the customer among equal plates, the second descending.
    grid->sortByField("cphm", Qt::AscendingOrder);
    // The first call adds khmc ascending and the second flips it to descending. Traced: 鄂A1 holds
    // only YS2; under 鄂A2 the customers descend 张三 (YS1), 北京 (YS3), 阿里 (YS4).
    grid->addSortField("khmc");
    grid->addSortField("khmc");
    EXPECT_EQ(column(grid, "djh"), (QStringList{"YS2", "YS1", "YS3", "YS4"}));
    // Each sorted title carries its direction and its place in the sort.
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "车牌号 ▲1");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "客户名称 ▼2");
    // Row numbers follow the order shown.
    EXPECT_EQ(grid->model()->headerData(0, Qt::Vertical).toInt(), 1);
}

TEST_F(OrderListTest, ModifyOpensExactlyTheClickedTripAndListsAgainAfterwards)
{
    store({"YS1", "ZH1", "阿里物流", "鄂A1", "2024-03-01", 10});
    store({"YS2", "ZH2", "北京货运", "鄂A2", "2024-03-02", 20});
    store({"YS3", "ZH1", "阿里物流", "鄂A1", "2024-03-03", 30});
    TFormclysgl list;
    list.show();
    // Locates by the stored iid of YS3, so the click lands on that very row whatever the sort.
    list.grid()->locateIid(sys.scalar("select iid from w_ysmxb where djh='YS3'").toLongLong());
    QStringList loaded;
    whenShown<TFormxzclys>([&](TFormxzclys* editor) {
        // The editor holds the two stored lines under ZH1 (the clicked YS3 and its sibling YS1,
        // but not YS2 of ZH2), then 30 further rows carrying ZH1.
        for (int r = 0; r < editor->buffer()->rowCount(); ++r)
            loaded << editor->buffer()->text(r, "djh");
        // A row stored while the editor is open shows up in the list only if the list queries
        // again after the editor closes.
        sys.exec("insert into w_ysmxb(djh,zdjh,cphm,djrq,hwmc) values('YS4','ZH9','鄂A9','2024-03-31 00:00:00','x')");
    });
    list.findChild<QPushButton*>("BitBtn3")->click();
    // Stops before mid and count could read a buffer of the wrong size.
    ASSERT_EQ(loaded.size(), 32);
    EXPECT_EQ(loaded.mid(0, 3), (QStringList{"YS1", "YS3", "ZH1"}));
    EXPECT_EQ(loaded.count("ZH1"), 30);
    EXPECT_EQ(list.grid()->rowCountShown(), 4); // listed again

    // 新增 opens the editor reset for a new trip.
    QString number;
    whenShown<TFormxzclys>([&](TFormxzclys* editor) { number = editor->buffer()->text(0, "djh"); });
    list.findChild<QPushButton*>("BitBtn2")->click();
    // The date part follows the fixed clock.
    EXPECT_EQ(number, "ZH240331010001");
    // Neither editor session showed any message.
    EXPECT_TRUE(sys.answers.texts().isEmpty());
}

TEST_F(OrderListTest, DeleteAsksThenRemovesTheOrderAndStaysOnTheNeighbouringRow)
{
    store({"YS1", "ZH1", "阿里物流", "鄂A1", "2024-03-01", 10});
    store({"YS2", "ZH1", "阿里物流", "鄂A1", "2024-03-02", 20});
    store({"YS3", "ZH2", "北京货运", "鄂A2", "2024-03-03", 30});
    TFormclysgl list;
    list.show();
    plat::ListGrid* grid = list.grid();
    QPushButton* remove = list.findChild<QPushButton*>("BitBtn4");
    // Reads the current record of the shared qhchz dataset, which this test treats as the list's
    // current row.
    const auto current = [&] { return dbhouse->qhchz->text("djh"); };
    // Counts come back as text, so the two tables' counts are joined as strings below.
    const auto stored = [&](const QString& table) {
        return sys.scalar("select count(*) from " + table + " where djh in ('YS1','YS2','YS3')");
    };

    // Row 1 is YS2, because the list shows YS1, YS2, YS3 in that order.
    grid->selectRow(1);
    // Queues a No for the question, so this click must delete nothing.
    sys.answers.answers.append(false);
    remove->click();
    ASSERT_EQ(sys.answers.messages.size(), 1);
    EXPECT_EQ(sys.answers.messages.last().kind, plat::Message::Question);
    EXPECT_EQ(sys.answers.messages.last().caption, "询问");
    EXPECT_EQ(sys.answers.lastText(), "您确定要删除运输单号为：YS2的运输单吗？");
    EXPECT_EQ(stored("w_ysmxb"), "3");

    sys.answers.answers.append(true);
    remove->click();
    // A second message would mean a success or error text after the question.
    EXPECT_EQ(sys.answers.messages.size(), 2); // the question only
    EXPECT_EQ(column(grid, "djh"), (QStringList{"YS1", "YS3"}));
    EXPECT_EQ(current(), "YS3"); // the row below
    // "2" + "2": the two orders left each keep their line and their head.
    EXPECT_EQ(stored("w_ysmxb") + stored("w_yshzb"), "22");
    // The head of YS2 went with its line.
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb where djh='YS2'"), "0");

    sys.answers.answers.append(true);
    // YS3 is now the last row, so the current row moves up to YS1.
    remove->click(); // the last row: the one above
    EXPECT_EQ(column(grid, "djh"), (QStringList{"YS1"}));
    EXPECT_EQ(current(), "YS1");
    sys.answers.answers.append(true);
    remove->click();
    EXPECT_EQ(grid->rowCountShown(), 0);
    // "0" + "0": nothing of the three orders is left in either table.
    EXPECT_EQ(stored("w_ysmxb") + stored("w_yshzb"), "00");

    // An empty list: nothing, not even the question.
    sys.answers.clear();
    // The queue of answers is empty as well; no question must be asked at all.
    remove->click();
    EXPECT_TRUE(sys.answers.messages.isEmpty());
}

TEST_F(OrderListTest, DeleteIsRefusedWhileMoneyOrAStoredStatementNamesTheOrder)
{
    const struct {
        const char* title;
        QString row;
        QString told;
    } cases[] = {
        {"receipt", "insert into dd_hkb(zddh,qkdh,hkje,bz,khmc) values('CW1','YS1',50,'应收款','阿里物流')",
         "该运输单已有收款记录，请先在运输应收款管理中删除收款。"},
        {"payment", "insert into dd_hkb(zddh,qkdh,ysdjh,hkje,bz,khmc) values('CW2','','YS1',50,'应付款','阿里物流')",
         "该运输单已有付款记录，请先在财务收支管理中删除付款。"},
        {"statement line", "insert into x_cwmxb(khbh,khmc,drq,strdrq,djh,spmc,xhgg,je) "
                           "values('阿里物流','阿里物流','2024-03-01 00:00:00','2024-03-01','鄂A1','','',10)",
         "该运输单已在保存的对账单中，不能删除。"},
    };
    // Each case starts from empty tables, so only its own row can block the delete.
    for (const auto& c : cases) {
        sys.exec("delete from w_ysmxb");
        sys.exec("delete from w_yshzb");
        sys.exec("delete from dd_hkb");
        sys.exec("delete from x_cwmxb");
        store({"YS1", "ZH1", "阿里物流", "鄂A1", "2024-03-01", 10});
        // The payment names YS1 only in ysdjh. The statement line carries the order's customer,
        // day, plate (in its djh column) and amount, but not YS1.
        sys.exec(c.row);
        TFormclysgl list;
        list.show();
        sys.answers.clear();
        // A queued Yes, so any refusal comes from the check and not from a declined question.
        sys.answers.answers.append(true);
        list.findChild<QPushButton*>("BitBtn4")->click();
        EXPECT_EQ(sys.answers.lastText(), c.told) << c.title;
        // "11": one line and one head still stored.
        EXPECT_EQ(sys.scalar("select count(*) from w_ysmxb") + sys.scalar("select count(*) from w_yshzb"), "11") << c.title;
        EXPECT_EQ(list.grid()->rowCountShown(), 1) << c.title;
    }
}

// Orders alike in customer, day, plate and places are told apart on a saved statement only by
// their number: a duplicate may go as long as every saved statement still finds its orders.
TEST_F(OrderListTest, DeleteOfOrdersAlikeLeavesAsManyAsAnySavedStatementShows)
{
    // The period fills ksrq and jsrq, so "2024-03" gives 2024-03-01 to 2024-03-28.
    const auto line = [](const char* period) {
        return QString("insert into x_cwmxb(khbh,khmc,drq,strdrq,djh,spmc,xhgg,je,ksrq,jsrq) values('阿里物流',"
                       "'阿里物流','2024-03-01 00:00:00','2024-03-01','鄂A1','','',10,'%1-01','%1-28')")
            .arg(period);
    };
    const struct {
        const char* title;
        QStringList lines;
        // Of the two orders tried one after the other, the first deletable ones go and every later
        // try is refused. Two lines on one statement need both orders; two statements with one
        // line each need only one.
        int deletable; // of the two orders alike, one after the other
    } cases[] = {
        {"one saved line", {line("2024-03")}, 1},
        {"one line in each of two statements", {line("2024-03"), line("2024-02")}, 1},
        {"both on one statement", {line("2024-03"), line("2024-03")}, 0},
        {"none saved", {}, 2},
    };
    for (const auto& c : cases) {
        // Only these three tables are wiped; this test stores nothing in dd_hkb.
        for (const char* table : {"w_ysmxb", "w_yshzb", "x_cwmxb"})
            sys.exec(QString("delete from ") + table);
        store({"YS1", "ZH1", "阿里物流", "鄂A1", "2024-03-01", 10});
        store({"YS2", "ZH1", "阿里物流", "鄂A1", "2024-03-01", 10});
        for (const QString& l : c.lines)
            sys.exec(l);
        TFormclysgl list;
        list.show();
        for (int i = 0; i < 2; ++i) {
            // Always row 0: once the first order is gone, the other one moves up to it.
            list.grid()->selectRow(0);
            // Cleared before each click, so the last text belongs to this click alone.
            sys.answers.clear();
            sys.answers.answers.append(true);
            list.findChild<QPushButton*>("BitBtn4")->click();
            const bool refused = sys.answers.lastText() == "该运输单已在保存的对账单中，不能删除。";
            EXPECT_EQ(refused, i >= c.deletable) << c.title << " delete " << i + 1;
        }
        // Heads left: 2 minus the deletable count; e.g. "one saved line" leaves 1.
        EXPECT_EQ(sys.scalar("select count(*) from w_yshzb"), QString::number(2 - c.deletable)) << c.title;
        // Deleting orders never removes saved statement lines.
        EXPECT_EQ(sys.scalar("select count(*) from x_cwmxb"), QString::number(c.lines.size())) << c.title;
    }
}

// Another workstation writing at the same moment: its own connection in a thread of its own,
// holding the order while it writes as the program's writers do, and committing only a moment
// after this one was told to go on.
class OtherWorkstation {
public:
    // The constructor returns only once the thread has run the statements under the held key, or
    // has failed.
    OtherWorkstation(const QString& djh, const QStringList& statements)
    {
        // The same parameters as the program's connection, so both sessions reach the same
        // database.
        const plat::ConnectionParams params = dbhouse->adoacccon.params();
        m_thread = std::thread([this, params, djh, statements] {
            bool told = false;
            try {
                // A unique name for each run, so this connection never clashes with another.
                plat::Connection other("other-" + QUuid::createUuid().toString(QUuid::Id128));
                if (other.open(params)) {
                    plat::Transaction transaction(other);
                    // The key is built from w_yshzb and the order's djh.
                    other.lockKey("w_yshzb " + djh);
                    for (const QString& s : statements)
                        other.run(s);
                    // Here the statements are run but not committed, and the key is still held.
                    m_holding.set_value();
                    // told keeps the promise from being set a second time below, which
                    // std::promise rejects by throwing.
                    told = true;
                    // Keeps the transaction open, so whatever the test does right after the
                    // constructor runs into the held key.
                    std::this_thread::sleep_for(std::chrono::milliseconds(400));
                    transaction.commit();
                }
            } catch (const plat::DbError&) {
            }
            // Also releases the constructor when the connection does not open or a statement
            // fails.
            if (!told)
                m_holding.set_value(); // the test then fails on what is stored
        });
        // Blocks the test until the other session holds the order.
        m_holding.get_future().wait();
    }
    // Joining waits for the commit, so the code after each scope sees the other session's writes.
    ~OtherWorkstation() { m_thread.join(); }

private:
    // Set once, from the thread.
    std::promise<void> m_holding;
    std::thread m_thread;
};

TEST_F(OrderListTest, AReceiptBookedAtTheSameMomentNeverOutlivesItsOrder)
{
    store({"YS1", "ZH1", "阿里物流", "鄂A1", "2024-03-01", 10});
    {
        // A receipt being booked elsewhere: the delete waits for it, sees it and refuses.
        OtherWorkstation booking("YS1", {"insert into dd_hkb(zddh,qkdh,hkje,bz,khmc) values('CW1','YS1',5,'应收款','阿里物流')"});
        // The inner catch checks the text and rethrows, so EXPECT_THROW checks both the type and
        // the text.
        EXPECT_THROW(
            try { DeleteTransportOrder("YS1"); } catch (const plat::UserError& e) {
                EXPECT_EQ(e.text(), "该运输单已有收款记录，请先在运输应收款管理中删除收款。");
                throw;
            },
            plat::UserError);
    }
    // The scope's end joined the thread, so the receipt is committed and the order still stands.
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb where djh='YS1'"), "1");

    // The order being deleted elsewhere: each receipt window's booking waits, finds it gone and
    // books nothing.
    sys.exec("delete from dd_hkb");
    // One receipt, reused by all three bookings.
    ledger::Receipt receipt;
    receipt.qkdh = "YS1";
    receipt.zy = "运费";
    receipt.hkje = 5;
    receipt.djrq = QDate(2024, 3, 31);
    receipt.khmc = "阿里物流";
    // Three booking paths, each tried against a delete running at the same moment.
    const std::function<void()> bookings[] = {
        [&] { ledger::BookSingleReceipt(receipt); },
        [&] { ledger::BookCollection(receipt); },
        [&] { ledger::BookBatchReceipt(receipt, 10); },
    };
    for (const auto& book : bookings) {
        // Each round starts from a fresh YS1, since the previous round's other session deleted it.
        sys.exec("delete from w_ysmxb");
        sys.exec("delete from w_yshzb");
        store({"YS1", "ZH1", "阿里物流", "鄂A1", "2024-03-01", 10});
        {
            // Both deletes have run before the constructor returns, still uncommitted under the
            // held key.
            OtherWorkstation deleting("YS1", {"delete from w_ysmxb where djh='YS1'", "delete from w_yshzb where djh='YS1'"});
            try {
                book();
                // Reached only if booking went through without throwing.
                ADD_FAILURE() << "a receipt was booked on an order deleted meanwhile";
            } catch (const plat::UserError& e) {
                // Found gone when the booking began (the embedded database lets one writer in at a
                // time), or while it held the order.
                EXPECT_TRUE(e.text() == "没有运输单号为“YS1”的运输单（可能刚被删除），不能收款！"
                            || e.text() == "没有运输单号为“YS1”的运输单，不能收款！")
                    << e.text().toStdString();
            }
        }
        // Checked after the join: nothing was booked on the deleted order.
        EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "0");
    }
}

class PickerTest : public OrderListTest {
protected:
    void SetUp() override
    {
        // The base fixes the clock first; the four orders are then stored under it.
        OrderListTest::SetUp();
        // wskje 0, -5 and 40 give one paid, one overpaid and two open orders; YS4's date lies
        // outside the search period.
        store({"YS1", "ZH1", "阿里物流", "鄂A1", "2024-03-01", 100, 0, 0});
        store({"YS2", "ZH1", "阿里物流", "鄂A1", "2024-03-02", 100, 0, -5}); // overpaid
        store({"YS3", "ZH2", "北京货运", "鄂A2", "2024-03-03", 100, 0, 40});
        store({"YS4", "ZH3", "北京货运", "鄂A2", "2023-12-01", 100, 0, 40}); // before the period
    }
};

TEST_F(PickerTest, OpensOnTheCallersRowsAndSearchesByCustomerAndPaidState)
{
    // The picker first shows the caller's own rows in qty, here just YS4, even though it lies
    // outside the period.
    dbhouse->qty->open("select * from w_yshzb where djh= 'YS4'");
    TFormdcysxx picker;
    picker.show();
    EXPECT_EQ(column(picker.grid(), "djh"), QStringList{"YS4"});
    const struct {
        const char* radio;
        const char* customer;
        QStringList listed;
    } cases[] = {
        {"rbb1", "", {"YS1", "YS2", "YS3"}},
        {"rbb2", "", {"YS1", "YS2"}},
        {"rbb3", "", {"YS3"}},
        {"rbb1", "京货", {"YS3"}},
    };
    // Clicking a radio runs the search itself, with the customer box as just set.
    for (const auto& c : cases) {
        picker.findChild<QLineEdit*>("Edit1")->setText(c.customer);
        picker.findChild<QRadioButton*>(c.radio)->click();
        // "京货" finds 北京货运 by a part of the name, whereas the list's customer box needs the whole
        // name; rbb2 lists the orders with nothing owing (0 and -5).
        EXPECT_EQ(column(picker.grid(), "djh"), c.listed) << c.radio << c.customer;
    }
    // With Edit2 empty the search is refused with a message.
    picker.findChild<QLineEdit*>("Edit2")->clear();
    picker.findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"登记日期不是有效的日期！"});
}

TEST_F(PickerTest, TicksBelongToOneDialogAndASearchClearsThoseOfItsPeriod)
{
    // A second dataset on the same connection, so the second picker lists its own copy of the
    // rows.
    plat::Dataset other("qother", &dbhouse->adoacccon);
    dbhouse->qty->open("select * from w_yshzb order by djh");
    other.open("select * from w_yshzb order by djh");
    TFormdcysxx first;
    TFormdcysxx second(nullptr, &other);
    first.show();
    second.show();
    // Ticking through the grid's model, as a click in the tick column does.
    QAbstractItemModel* model = first.grid()->model();
    // Rows follow qty's order by djh: 0 is YS1, 3 is YS4.
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole); // YS1
    model->setData(model->index(3, 0), Qt::Checked, Qt::CheckStateRole); // YS4
    EXPECT_EQ(first.tickedRows(), (QList<int>{0, 3}));
    EXPECT_TRUE(second.tickedRows().isEmpty());
    EXPECT_EQ(second.grid()->model()->data(second.grid()->model()->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Ticks live in the dialog only; sfxz is never written.
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb where sfxz"), "0"); // the stored flags stay untouched

    // The search of 2024-01-31 .. 2024-03-31 clears YS1's tick; YS4 (December) keeps its own.
    first.findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_TRUE(first.tickedRows().isEmpty());
    // Listed again by the caller's own search, YS4 is still ticked.
    dbhouse->qty->open("select * from w_yshzb order by djh");
    ASSERT_EQ(first.tickedRows().size(), 1);
    // tickedRows gives row positions; moving there reads back the djh.
    first.orders().moveTo(first.tickedRows().first());
    EXPECT_EQ(first.orders().text("djh"), "YS4");
}

} // namespace

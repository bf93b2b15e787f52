// The transport order list and the order picker as the clerk uses them: filters at the edges of
// the dates, footer sums and sorting, 修改 of a listed trip, and the picker's searches and ticks.
#include "clock.h"
#include "clysgl.h"
#include "datasetmodel.h"
#include "dcysxx.h"
#include "listgrid.h"
#include "storedorder.h"
#include "testsystem.h"
#include "xzclys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

template <class Dialog, class F>
void whenShown(F fn)
{
    QTimer::singleShot(0, [fn] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        fn(d);
        if (d->isVisible())
            d->done(0);
    });
}

// One stored transport order: its line and its head.
struct Order {
    QString djh, zdjh, khmc, cphm, djrq;
    double zsrje = 0, gzje = 0, wskje = 0;
};

class OrderListTest : public ::testing::Test {
protected:
    TestSystem sys;

    void SetUp() override { plat::fixClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0))); }
    void store(const Order& o)
    {
        StoredOrder s;
        s.djh = o.djh, s.zdjh = o.zdjh, s.khmc = o.khmc, s.cphm = o.cphm, s.djrq = o.djrq;
        s.nf = o.djrq.left(4).toInt(), s.yf = o.djrq.mid(5, 2).toInt();
        s.income = o.zsrje, s.wage = o.gzje, s.outstanding = o.wskje;
        s.hwmc = "货";
        storeOrder(sys, s);
    }
    static QStringList column(const plat::ListGrid* grid, const QString& field)
    {
        QStringList texts;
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
    EXPECT_EQ(column(grid, "djh"), (QStringList{"YS01", "YS03"}));
    EXPECT_EQ(grid->footerText("zsrje"), "150.00"); // money reads as money
    EXPECT_EQ(grid->footerText("gzje"), "15.00");
    EXPECT_EQ(grid->footerText("khmc"), "合计：");
    EXPECT_EQ(grid->footerText("djh"), "合计:");

    auto set = [&](const char* name, const QString& text) { list.findChild<QLineEdit*>(name)->setText(text); };
    auto search = [&] { list.findChild<QPushButton*>("BitBtn1")->click(); };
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
        search();
        EXPECT_EQ(column(grid, "djh"), c.listed) << c.plate << c.from << c.to << c.number << c.customer;
    }

    set("Edit2", "2024-02-30");
    search();
    EXPECT_EQ(sys.answers.texts(), QStringList{"登记日期不是有效的日期！"});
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
    grid->sortByField("khmc", Qt::AscendingOrder);
    EXPECT_EQ(column(grid, "khmc"), (QStringList{"阿里物流", "阿里物流", "北京货运", "张三运输"}));
    // Plate first, the customer among equal plates, the second descending.
    grid->sortByField("cphm", Qt::AscendingOrder);
    grid->addSortField("khmc");
    grid->addSortField("khmc");
    EXPECT_EQ(column(grid, "djh"), (QStringList{"YS2", "YS1", "YS3", "YS4"}));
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
    list.grid()->locateIid(sys.scalar("select iid from w_ysmxb where djh='YS3'").toLongLong());
    QStringList loaded;
    whenShown<TFormxzclys>([&](TFormxzclys* editor) {
        for (int r = 0; r < editor->buffer()->rowCount(); ++r)
            loaded << editor->buffer()->text(r, "djh");
        sys.exec("insert into w_ysmxb(djh,zdjh,cphm,djrq,hwmc) values('YS4','ZH9','鄂A9','2024-03-31 00:00:00','x')");
    });
    list.findChild<QPushButton*>("BitBtn3")->click();
    ASSERT_EQ(loaded.size(), 32);
    EXPECT_EQ(loaded.mid(0, 3), (QStringList{"YS1", "YS3", "ZH1"}));
    EXPECT_EQ(loaded.count("ZH1"), 30);
    EXPECT_EQ(list.grid()->rowCountShown(), 4); // listed again

    // 新增 opens the editor reset for a new trip.
    QString number;
    whenShown<TFormxzclys>([&](TFormxzclys* editor) { number = editor->buffer()->text(0, "djh"); });
    list.findChild<QPushButton*>("BitBtn2")->click();
    EXPECT_EQ(number, "ZH240331010001");
    EXPECT_TRUE(sys.answers.texts().isEmpty());
}

class PickerTest : public OrderListTest {
protected:
    void SetUp() override
    {
        OrderListTest::SetUp();
        store({"YS1", "ZH1", "阿里物流", "鄂A1", "2024-03-01", 100, 0, 0});
        store({"YS2", "ZH1", "阿里物流", "鄂A1", "2024-03-02", 100, 0, -5}); // overpaid
        store({"YS3", "ZH2", "北京货运", "鄂A2", "2024-03-03", 100, 0, 40});
        store({"YS4", "ZH3", "北京货运", "鄂A2", "2023-12-01", 100, 0, 40}); // before the period
    }
};

TEST_F(PickerTest, OpensOnTheCallersRowsAndSearchesByCustomerAndPaidState)
{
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
    for (const auto& c : cases) {
        picker.findChild<QLineEdit*>("Edit1")->setText(c.customer);
        picker.findChild<QRadioButton*>(c.radio)->click();
        EXPECT_EQ(column(picker.grid(), "djh"), c.listed) << c.radio << c.customer;
    }
    picker.findChild<QLineEdit*>("Edit2")->clear();
    picker.findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"登记日期不是有效的日期！"});
}

TEST_F(PickerTest, TicksBelongToOneDialogAndASearchClearsThoseOfItsPeriod)
{
    plat::Dataset other("qother", &dbhouse->adoacccon);
    dbhouse->qty->open("select * from w_yshzb order by djh");
    other.open("select * from w_yshzb order by djh");
    TFormdcysxx first;
    TFormdcysxx second(nullptr, &other);
    first.show();
    second.show();
    // Ticking through the grid's model, as a click in the tick column does.
    QAbstractItemModel* model = first.grid()->model();
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole); // YS1
    model->setData(model->index(3, 0), Qt::Checked, Qt::CheckStateRole); // YS4
    EXPECT_EQ(first.tickedRows(), (QList<int>{0, 3}));
    EXPECT_TRUE(second.tickedRows().isEmpty());
    EXPECT_EQ(second.grid()->model()->data(second.grid()->model()->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb where sfxz"), "0"); // the stored flags stay untouched

    // The search of 2024-01-31 .. 2024-03-31 clears YS1's tick; YS4 (December) keeps its own.
    first.findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_TRUE(first.tickedRows().isEmpty());
    // Listed again by the caller's own search, YS4 is still ticked.
    dbhouse->qty->open("select * from w_yshzb order by djh");
    ASSERT_EQ(first.tickedRows().size(), 1);
    first.orders().moveTo(first.tickedRows().first());
    EXPECT_EQ(first.orders().text("djh"), "YS4");
}

} // namespace

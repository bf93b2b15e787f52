// The caller protocol of the lookup dialogs: nothing found, confirm, cancel, the dialogs' own
// search, double click and Enter, the mouse wheel, quick adds, and the charge-item ticks kept in
// the dialog.
#include "celltips.h"
#include "dbware.h"
#include "dcld.h"
#include "dcqtxmxx.h"
#include "likepattern.h"
#include "lookup.h"
#include "lookupdialog.h"
#include "pinyin.h"
#include "testsystem.h"
#include "xzksdz.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using forms::Lookup;
using forms::LookupRequest;
using forms::LookupResult;

class LookupTest : public ::testing::Test {
protected:
    TestSystem sys;

    // Three customers are added with their pinyin initials as the code. The department is "部" plus
    // the name and the phone is "电" plus the name, so a copied field shows which row it came from.
    void SetUp() override
    {
        for (const char* c : {"阿里物流", "北京货运", "张三商行"})
            sys.exec(QString("insert into w_khmcb(khmc,pyzjh,bmmc,lxdh,khdz) values('%1','%2','部%1','电%1','')")
                         .arg(c, plat::PinyinInitials(c)));
    }
    // Acts on the lookup once it is shown.
    template <class Dialog = forms::LookupDialog, class F>
    static void whenShown(F fn)
    {
        // A zero-delay timer fires only once the modal dialog's own event loop is running, which
        // is the moment the dialog is the active modal widget.
        QTimer::singleShot(0, [fn] {
            auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            QApplication::setActiveWindow(d);
            fn(d);
            // An ASSERT inside fn only leaves fn, so a dialog that is still open is closed here.
            // Otherwise runLookup would never return.
            if (::testing::Test::HasFatalFailure() && d->isVisible())
                d->done(0); // a failed check never leaves the test waiting
        });
    }
    // Matches the text anywhere in the name or the code, sorts by name, and asks for the name and
    // department back.
    static LookupRequest customers(const QString& text)
    {
        LookupRequest r;
        r.lookup = Lookup::Customer;
        r.sql = "select * from w_khmcb where khmc like :khmc or  pyzjh like :pyzjh order by khmc ";
        r.params = {{"khmc", plat::likeContains(text)}, {"pyzjh", plat::likeContains(text)}};
        r.fields = {"khmc", "bmmc"};
        return r;
    }
    // A vertical angle delta of 120 is one standard wheel notch, and a negative value turns the
    // wheel towards the user. The event goes straight to the target widget.
    static void wheel(QWidget* target, int dy)
    {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    }
};

// When the query finds nothing, only a message is shown, no dialog opens, and the dataset the
// lookup used is left closed.
TEST_F(LookupTest, NothingFoundSaysSoAndOpensNoDialog)
{
    const LookupResult r = forms::runLookup(nullptr, customers("无此客户"));
    EXPECT_EQ(r.outcome, LookupResult::NothingFound);
    EXPECT_EQ(sys.answers.texts(), QStringList{"没有查询到您需要的记录！"});
    EXPECT_FALSE(dbhouse->qdckh->active());
}

TEST_F(LookupTest, ConfirmCopiesTheCurrentRowAndWheelStepsMoveOneRow)
{
    // From the first row, three steps down reach the last row and stay there, and one step up
    // comes back to the second row. The second row is 北京货运.
    whenShown([](forms::LookupDialog* d) {
        EXPECT_EQ(d->windowTitle(), "客户信息查询");
        EXPECT_EQ(d->searchBox()->text(), "");
        EXPECT_EQ(d->dataset().recordCount(), 3); // exactly the caller's rows
        d->grid()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), d->grid());
        wheel(d->searchBox(), -120); // a step towards the clerk: down, wherever the pointer is
        wheel(d->searchBox(), -120);
        wheel(d->searchBox(), -120); // stays on the last row
        wheel(d->grid()->viewport(), 120);
        EXPECT_EQ(d->dataset().text("khmc"), "北京货运");
        d->button("BitBtn2")->click();
    });
    // The handler has to be set up before runLookup because runLookup blocks until the dialog
    // closes.
    const LookupResult r = forms::runLookup(nullptr, customers(""));
    ASSERT_TRUE(r.confirmed());
    EXPECT_EQ(r.value("khmc"), "北京货运");
    EXPECT_EQ(r.value("bmmc"), "部北京货运");
    EXPECT_FALSE(dbhouse->qdckh->active()); // the caller closes its dataset
}

// The name column must fit the whole name plus a 4-pixel margin. BitBtn3 then closes the dialog,
// because only the width is checked here.
TEST_F(LookupTest, CustomerNamesShowWhole)
{
    const QString name = "广州市天河区一二三物流有限公司";
    sys.exec(QString("insert into w_khmcb(khmc,pyzjh,bmmc,lxdh,khdz) values('%1','GZ','','020-88888888','')").arg(name));
    whenShown([name](forms::LookupDialog* d) {
        const plat::ListGrid* grid = d->grid();
        EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(name) + 4);
        d->button("BitBtn3")->click();
    });
    forms::runLookup(nullptr, customers("天河"));
}

// Cancelling gives the Cancelled outcome and no values at all.
TEST_F(LookupTest, CancelCopiesNothing)
{
    whenShown([](forms::LookupDialog* d) { d->button("BitBtn3")->click(); });
    const LookupResult r = forms::runLookup(nullptr, customers("物流"));
    EXPECT_EQ(r.outcome, LookupResult::Cancelled);
    EXPECT_TRUE(r.values.isEmpty());
}

// The dialog's own search for "ZSSH" matches only 张三商行 by its code and replaces the caller's "物流"
// rows. Enter on the grid then confirms that row.
TEST_F(LookupTest, OwnSearchReplacesTheCallersRowsAndEnterConfirms)
{
    whenShown([](forms::LookupDialog* d) {
        d->searchBox()->setText("ZSSH");
        d->button("BitBtn1")->click();
        EXPECT_EQ(d->dataset().recordCount(), 1);
        d->grid()->setFocus();
        QTest::keyClick(d->grid(), Qt::Key_Return);
    });
    const LookupResult r = forms::runLookup(nullptr, customers("物流"));
    EXPECT_TRUE(r.confirmed());
    EXPECT_EQ(r.value("khmc"), "张三商行");
}

// On an empty grid, a confirm from the grid means different things for different lookups. The
// customer lookup ignores it, while the driver lookup closes and returns empty texts.
TEST_F(LookupTest, DoubleClickAndEnterOnAnEmptyGridConfirmOnlyWhereTheyMayBeEmpty)
{
    // The customer lookup stays open on an empty grid ...
    whenShown([](forms::LookupDialog* d) {
        d->searchBox()->setText("无此客户");
        d->button("BitBtn1")->click();
        d->confirmFromGrid();
        EXPECT_TRUE(d->isVisible());
        d->button("BitBtn2")->click(); // ... yet its confirm button always closes with 6
    });
    LookupResult r = forms::runLookup(nullptr, customers(""));
    EXPECT_TRUE(r.confirmed());
    EXPECT_EQ(r.value("khmc"), "");

    // ... while the driver lookup closes and the caller receives empty texts.
    sys.exec("insert into w_jsyb(sjxm) values('王师傅')");
    whenShown([](forms::LookupDialog* d) {
        d->searchBox()->setText("无此人");
        d->button("BitBtn1")->click();
        d->confirmFromGrid();
    });
    // The driver request matches "王", so the dialog opens with 王师傅 before its own search empties
    // the grid.
    LookupRequest drivers;
    drivers.lookup = Lookup::Driver;
    drivers.sql = "select * from w_jsyb where sjxm like :sjxm order by sjxm ";
    drivers.params = {{"sjxm", plat::likeContains("王")}};
    drivers.fields = {"sjxm"};
    r = forms::runLookup(nullptr, drivers);
    EXPECT_TRUE(r.confirmed());
    EXPECT_EQ(r.value("sjxm"), "");
}

TEST_F(LookupTest, VehicleLookupSearchesTheTableItWasGiven)
{
    sys.exec("insert into w_clxxb(cphm,cllx) values('鄂A1','货车')");
    sys.exec("insert into w_wdclxxb(cphm,sscd,pclb) values('鄂B2','一车队','外调')");
    // With VehicleSourceFlag false, the dialog reports external vehicles and searches w_wdclxxb.
    // The flag is set back to true after each part.
    VehicleSourceFlag = false;
    whenShown<TFormdcld>([](TFormdcld* d) {
        EXPECT_FALSE(d->ownVehicles());
        d->button("BitBtn3")->click(); // 查询 with an empty box: every external vehicle
        EXPECT_EQ(d->dataset().text("cphm"), "鄂B2");
        // Column 1 shows nothing for this row, because the external vehicle table the row comes
        // from has no type column.
        EXPECT_EQ(d->grid()->cellText(0, d->grid()->columns().at(1)), ""); // no type column there
        d->button("BitBtn1")->click();
    });
    LookupRequest r;
    r.lookup = Lookup::Vehicle;
    r.dataset = dbhouse->qdcty;
    r.sql = "select * from w_wdclxxb where cphm like :cphm or sscd like :sscd order by cphm";
    r.params = {{"cphm", plat::likeContains("车队")}, {"sscd", plat::likeContains("车队")}};
    r.fields = {"cphm", "sscd", "pclb"};
    const LookupResult result = forms::runLookup(nullptr, r);
    // The three requested fields are copied from the one external vehicle: plate, fleet and
    // category.
    EXPECT_EQ(result.value("cphm") + result.value("sscd") + result.value("pclb"), "鄂B2一车队外调");
    VehicleSourceFlag = true;

    // A caller that passes own vehicles gets them, whatever the flag says.
    VehicleSourceFlag = false;
    whenShown<TFormdcld>([](TFormdcld* d) {
        d->button("BitBtn3")->click();
        EXPECT_EQ(d->dataset().text("cphm"), "鄂A1");
        d->button("BitBtn2")->click();
    });
    r.dataset = dbhouse->qty;
    r.sql = "select * from w_clxxb where cphm like :cphm order by cphm";
    r.params = {{"cphm", plat::likeContains("")}};
    r.ownVehicles = true;
    EXPECT_EQ(forms::runLookup(nullptr, r).outcome, LookupResult::Cancelled);
    VehicleSourceFlag = true;
}

// A place added through 新增地点 appears in the lookup, because the dialog reruns its own search with
// its box text, "沙", after the add dialog closes.
TEST_F(LookupTest, NewPlaceIsListedByTheOwnSearchAfterItsDialog)
{
    sys.exec("insert into w_ksaddrb(ksaddr,pyzjh) values('武汉','wh')");
    whenShown([](forms::LookupDialog* d) {
        d->searchBox()->setText("沙");
        // This timer is queued before the add dialog opens, so it fires inside that dialog's modal
        // loop. It types 长沙 there and presses its two buttons.
        QTimer::singleShot(0, [] {
            auto* add = qobject_cast<TFormxzksdz*>(QApplication::activeModalWidget());
            ASSERT_NE(add, nullptr);
            add->setBoxText("Edit2", "长沙");
            add->button("BitBtn1")->click();
            add->button("BitBtn2")->click();
        });
        d->button("BitBtn4")->click(); // 新增地点
        EXPECT_EQ(d->dataset().recordCount(), 1);
        EXPECT_EQ(d->dataset().text("ksaddr"), "长沙");
        d->button("BitBtn2")->click();
    });
    LookupRequest r;
    r.lookup = Lookup::LoadingPlace;
    r.sql = "select * from w_ksaddrb where ksaddr like :ksaddr order by ksaddr";
    r.params = {{"ksaddr", plat::likeContains("武")}};
    r.fields = {"ksaddr"};
    EXPECT_EQ(forms::runLookup(nullptr, r).value("ksaddr"), "长沙");
}

// The dialog's ticks are its own. Ticks already in the table are not shown, and ticks made in the
// dialog are never written back.
TEST_F(LookupTest, ChargeItemTicksStayInTheDialog)
{
    for (const char* item : {"停车费", "过桥费", "装卸费"})
        sys.exec(QString("insert into w_sfxmb(xmmc) values('%1')").arg(item));
    sys.exec("update w_sfxmb set sfxz = true where xmmc = '装卸费'"); // another workstation's tick
    // The shared dataset is left open on a filtered query, yet the dialog still lists all three
    // items.
    dbhouse->qty->open("select * from w_sfxmb where xmmc like '%桥%'");
    // The handler is set up first, then the blocking pick runs and returns its result.
    auto pick = [](std::function<void(TFormdcqtxmxx*)> fn) {
        whenShown<TFormdcqtxmxx>(std::move(fn));
        return forms::pickChargeItems(nullptr);
    };
    const auto ticked = pick([](TFormdcqtxmxx* d) {
        ASSERT_EQ(d->grid()->rowCount(), 3); // every item, none ticked
        EXPECT_TRUE(d->tickedItems().isEmpty());
        // Rows are ticked after sorting, which checks that a tick stays with the item it is on
        // rather than with a row position.
        d->grid()->sortItems(1, Qt::DescendingOrder);
        d->setTicked(0, true);
        d->setTicked(2, true);
        d->findChild<QPushButton*>("BitBtn1")->click();
    });
    ASSERT_TRUE(ticked.has_value());
    EXPECT_EQ(ticked->size(), 2);
    EXPECT_EQ(sys.scalar("select count(*) from w_sfxmb where sfxz = true"), "1"); // nothing written

    // The second opening ticks a row and then leaves through BitBtn2, which returns no result.
    const auto back = pick([](TFormdcqtxmxx* d) {
        EXPECT_TRUE(d->tickedItems().isEmpty()); // a new opening starts without ticks
        d->setTicked(0, true);
        d->findChild<QPushButton*>("BitBtn2")->click();
    });
    EXPECT_FALSE(back.has_value());
}

TEST_F(LookupTest, ChargeItemNamesCutShortReadWholeInTheirTooltips)
{
    // The name is repeated twice so that it is cut short in its cell, while 停车费 fits.
    const QString longName = QString("高速公路通行费及超限运输车辆临时通行许可办理费用").repeated(2);
    for (const QString& item : {QString("停车费"), longName})
        sys.exec(QString("insert into w_sfxmb(xmmc) values('%1')").arg(item));
    whenShown<TFormdcqtxmxx>([&](TFormdcqtxmxx* d) {
        QTableWidget* grid = d->grid();
        ASSERT_EQ(grid->rowCount(), 2);
        // The database does not fix the row order, so the row holding the long name is found
        // first.
        const int longRow = grid->item(0, 1)->text() == longName ? 0 : 1;
        EXPECT_EQ(tooltipOverCell(grid, 1 - longRow, 1), "");
        EXPECT_EQ(tooltipOverCell(grid, longRow, 1), longName);
        d->findChild<QPushButton*>("BitBtn2")->click();
    });
    forms::pickChargeItems(nullptr);
}

// Clicking a title sorts by that column and moves the header's sort marker there. The order
// follows the marker on each click.
TEST_F(LookupTest, ChargeItemTitlesSortTheRowsTheirMarkerShows)
{
    for (const char* item : {"装卸费", "停车费", "过桥费"})
        sys.exec(QString("insert into w_sfxmb(xmmc) values('%1')").arg(item));
    whenShown<TFormdcqtxmxx>([](TFormdcqtxmxx* d) {
        QTableWidget* grid = d->grid();
        QHeaderView* header = grid->horizontalHeader();
        auto clickTitle = [&](int column) {
            const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        };
        auto shown = [&] {
            QStringList rows;
            for (int r = 0; r < grid->rowCount(); ++r)
                rows << (grid->item(r, 0)->checkState() == Qt::Checked ? "√" : "") + grid->item(r, 1)->text();
            return rows;
        };
        const struct {
            int column;
            Qt::SortOrder order;
            QStringList rows;
        } clicks[] = {
            {1, Qt::AscendingOrder, {"过桥费", "停车费", "√装卸费"}}, // pinyin order
            {1, Qt::DescendingOrder, {"√装卸费", "停车费", "过桥费"}},
            {0, Qt::AscendingOrder, {"停车费", "过桥费", "√装卸费"}},  // the ticked ones last
            {0, Qt::DescendingOrder, {"√装卸费", "停车费", "过桥费"}},
        };
        // 装卸费 is ticked before any sorting, so every expected order has one ticked row in it.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1)->text() == "装卸费")
                d->setTicked(r, true);
        // A second click on the same title reverses the order. On the tick column, ascending puts
        // the unticked rows first, and they keep the pinyin order among themselves.
        for (const auto& c : clicks) {
            clickTitle(c.column);
            EXPECT_EQ(header->sortIndicatorSection(), c.column);
            EXPECT_EQ(header->sortIndicatorOrder(), c.order) << c.column;
            EXPECT_EQ(shown(), c.rows) << c.column << " " << c.order;
        }
        // After four sorts the dialog still reports exactly the one item ticked.
        EXPECT_EQ(d->tickedItems(), QStringList{"装卸费"});
        d->findChild<QPushButton*>("BitBtn2")->click();
    });
    EXPECT_FALSE(forms::pickChargeItems(nullptr).has_value());
}

} // namespace

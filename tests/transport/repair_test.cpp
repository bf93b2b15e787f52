// Repair orders as the clerk keeps them: a new order with its parts lines, the parts fee that
// follows the lines, 修改 and 删除 from the list, a taken number, and a save that fails half-way.
#include "clock.h"
#include "dberror.h"
#include "listgrid.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "wxdjgl.h"
#include "xzwx.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class RepairTest : public ::testing::Test {
protected:
    TestSystem sys;
    std::unique_ptr<TFormxzwx> editor;

    void SetUp() override
    {
        plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        editor = std::make_unique<TFormxzwx>();
        editor->BitBtn1Click();
        editor->show();
    }
    void line(int row, const QString& part, double sl, double dj)
    {
        editor->buffer()->setValue(row, "pjmc", part);
        editor->buffer()->setValue(row, "sl", sl);
        editor->buffer()->setValue(row, "dj", dj);
        editor->buffer()->post(row);
    }
    // A click in the grid: posts the row and re-sums the parts fee.
    void clickGrid(int row)
    {
        editor->grid()->setCurrentIndex(editor->buffer()->index(row, 1));
        editor->grid()->postCurrent();
        emit editor->grid()->posted();
    }
    void save() { press(*editor, "BitBtn2"); }
    void fill(const char* plate)
    {
        box(*editor, "Edit2")->setText(plate);
        box(*editor, "Edit3")->setText("东风修理厂");
        box(*editor, "Edit5")->setText("100");
    }
};

TEST_F(RepairTest, ANewOrderIsStoredWithItsPartsAndTheWindowStartsTheNext)
{
    EXPECT_EQ(box(*editor, "Edit1")->text(), "2024-03-05");
    EXPECT_EQ(box(*editor, "edjh")->text(), "WX240305010001");
    EXPECT_EQ(box(*editor, "Edit5")->text(), "0.00");
    EXPECT_EQ(box(*editor, "Edit6")->text(), "0.00");
    EXPECT_EQ(box(*editor, "Edit7")->text(), "");
    EXPECT_EQ(editor->buffer()->rowCount(), 30);

    fill("鄂A1");
    line(0, "刹车片", 3, 2.5);
    EXPECT_EQ(editor->buffer()->text(0, "je"), "7.5");
    line(1, "机油", 2, 20);
    line(2, "滤芯", 0, 9); // no amount: dropped
    clickGrid(1);
    EXPECT_EQ(box(*editor, "Edit6")->text(), "47.50");
    EXPECT_EQ(box(*editor, "Edit7")->text(), "147.50");
    box(*editor, "Edit6")->setText("50.5"); // typed over: stored as typed
    EXPECT_EQ(box(*editor, "Edit7")->text(), "150.50");
    save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"新增保存成功！"});
    EXPECT_EQ(sys.scalar("select cphm||':'||wxcmc from w_wxhzb where djh='WX240305010001'"), "鄂A1:东风修理厂");
    EXPECT_EQ(sys.scalar("select pjje from w_wxhzb"), "50.5");
    EXPECT_EQ(sys.scalar("select hjje from w_wxhzb"), "150.5");
    EXPECT_EQ(sys.scalar("select count(*) from w_wxmxb where djh='WX240305010001' and cphm='鄂A1'"), "2");
    EXPECT_EQ(box(*editor, "edjh")->text(), "WX240305010002");
    EXPECT_EQ(editor->buffer()->rowCount(), 30);
    EXPECT_TRUE(editor->isVisible());
}

// A part whose quantity is no number stops the save before anything is written; the order and
// its lines stay as typed.
TEST_F(RepairTest, APartThatCannotBeStoredStopsTheSave)
{
    fill("鄂A1");
    line(0, "刹车片", 3, 2.5);
    editor->buffer()->setValue(1, "pjmc", "机油");
    editor->buffer()->setData(editor->buffer()->index(1, editor->buffer()->config().columnOf("sl")), "-", Qt::EditRole);
    save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"第2行“数量”：不是有效的数值！"});
    EXPECT_EQ(sys.scalar("select count(*) from w_wxhzb"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from w_wxmxb"), "0");
    EXPECT_EQ(editor->buffer()->text(1, "sl"), "-");
    EXPECT_EQ(box(*editor, "edjh")->text(), "WX240305010001");
}

// The parts buffer emptied behind the grid (another program on the folder): no repair is
// stored without its parts.
TEST_F(RepairTest, APartsBufferEmptiedBehindTheGridStoresNothing)
{
    fill("鄂A1");
    line(0, "刹车片", 3, 2.5);
    line(1, "机油", 2, 20);
    dbhouse->qupbd->execSql("delete from w_wxmxb");
    save();
    ASSERT_EQ(sys.answers.texts().size(), 1);
    EXPECT_TRUE(sys.answers.texts().first().contains("没有保存任何数据")) << qPrintable(sys.answers.texts().first());
    EXPECT_EQ(sys.scalar("select count(*) from w_wxhzb"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from w_wxmxb"), "0");
}

TEST_F(RepairTest, EmptyOrUnreadableBoxesAreRefusedBeforeAnythingIsWritten)
{
    line(0, "刹车片", 1, 1);
    const struct {
        const char *date, *plate, *fee, *message;
    } cases[] = {
        {"", "鄂A1", "1", "日期不能为空！"},
        {"2024-03-05", "", "1", "车牌号不能为空！"},
        {"2024-13-05", "鄂A1", "1", "日期不是有效的日期！"},
        {"2024-03-05", "鄂A1", "1,000", "工时费不是有效的数值！"},
    };
    for (const auto& c : cases) {
        sys.answers.clear();
        box(*editor, "Edit1")->setText(c.date);
        box(*editor, "Edit2")->setText(c.plate);
        box(*editor, "Edit5")->setText(c.fee);
        save();
        EXPECT_EQ(sys.answers.texts(), QStringList{c.message});
    }
    EXPECT_EQ(sys.scalar("select count(*) from w_wxhzb"), "0");
    EXPECT_EQ(editor->buffer()->text(0, "pjmc"), "刹车片");
}

TEST_F(RepairTest, DeletingALineResumsThePartsFeeAtOnce)
{
    line(0, "刹车片", 1, 30);
    clickGrid(0);
    EXPECT_EQ(box(*editor, "Edit6")->text(), "30.00");
    editor->grid()->setCurrentIndex(editor->buffer()->index(0, 0));
    editor->N2Click();
    EXPECT_EQ(box(*editor, "Edit6")->text(), "0.00");
    EXPECT_EQ(box(*editor, "Edit7")->text(), "0.00");
}

TEST_F(RepairTest, ANewWindowNeverReplacesAStoredOrderItsTakenNumberGivesWay)
{
    // Another window of the same operator stored an order under the number this one holds.
    sys.exec("insert into w_wxhzb(drq,cphm,djh,hjje) values('2024-03-05 00:00:00','湘B9','WX240305010001',9)");
    fill("鄂A1");
    line(0, "刹车片", 1, 1);
    save();
    EXPECT_EQ(sys.scalar("select cphm from w_wxhzb where djh='WX240305010001'"), "湘B9");
    EXPECT_EQ(sys.scalar("select cphm from w_wxhzb where djh='WX240305010002'"), "鄂A1");
    EXPECT_EQ(sys.scalar("select djh from w_wxmxb"), "WX240305010002");
}

TEST_F(RepairTest, ListModifiesAndDeletesAndAFailedSaveKeepsTheStoredOrder)
{
    fill("鄂A1");
    line(0, "刹车片", 3, 2.5);
    line(1, "机油", 1, 20);
    clickGrid(0);
    save();
    editor.reset();
    sys.exec("insert into w_wxhzb(drq,cphm,djh,hjje,wxcmc) values('2024-03-01 00:00:00','湘B9','WX240301010001',9,'x')");
    sys.answers.clear();

    TFormwxdjgl list;
    list.show();
    EXPECT_EQ(list.grid()->rowCountShown(), 2);
    EXPECT_EQ(list.totalText(), "136.50");
    EXPECT_EQ(list.partsGrid()->rowCountShown(), 0); // the first head (by number) has no parts
    list.grid()->locateIid(sys.scalar("select iid from w_wxhzb where djh='WX240305010001'").toLongLong());
    list.dbgrid1CellClick();
    EXPECT_EQ(list.partsGrid()->rowCountShown(), 2);

    // 修改维修: exactly the stored lines; a second line with the same part name cannot be stored.
    const QString before = sys.scalar("select count(*)||':'||min(iid) from w_wxmxb");
    dbhouse->adoacccon.run("create unique index test_one_line_per_part on w_wxmxb(pjmc)");
    const auto answer = whenShown<TFormxzwx>([&](TFormxzwx* e) {
        EXPECT_EQ(e->buffer()->rowCount(), 2);
        EXPECT_FALSE(e->findChild<QPushButton*>("BitBtn1")->isVisible());
        // The stored fees read as money.
        for (const auto& [name, shown] : {std::pair{"Edit5", "100.00"}, {"Edit6", "27.50"}, {"Edit7", "127.50"}})
            EXPECT_EQ(e->findChild<QLineEdit*>(name)->text(), shown) << name;
        e->buffer()->setValue(1, "pjmc", "刹车片");
        e->buffer()->post(1);
        e->findChild<QPushButton*>("BitBtn2")->click(); // refused by the database: nothing changes
        EXPECT_EQ(sys.answers.texts().size(), 1);
        EXPECT_EQ(sys.scalar("select count(*)||':'||min(iid) from w_wxmxb"), before);
        EXPECT_EQ(sys.scalar("select count(*) from w_wxhzb"), "2");
        dbhouse->adoacccon.run("drop index test_one_line_per_part");
        e->buffer()->setValue(1, "sl", 2.0);
        e->buffer()->post(1);
        e->findChild<QPushButton*>("BitBtn2")->click();
    });
    list.findChild<QPushButton*>("BitBtn3")->click();
    ASSERT_EQ(sys.answers.texts().size(), 2);
    EXPECT_EQ(sys.answers.texts().at(1), "修改成功！");
    EXPECT_NE(sys.scalar("select count(*)||':'||min(iid) from w_wxmxb"), before);
    EXPECT_EQ(sys.scalar("select sum(je) from w_wxmxb where djh='WX240305010001'"), "47.5");
    EXPECT_EQ(sys.scalar("select count(*) from w_wxhzb"), "2");

    // 删除维修 removes the head and its lines; the total follows the list.
    list.grid()->locateIid(sys.scalar("select iid from w_wxhzb where djh='WX240305010001'").toLongLong());
    list.findChild<QPushButton*>("BitBtn4")->click();
    EXPECT_EQ(sys.scalar("select count(*) from w_wxmxb"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from w_wxhzb"), "1");
    EXPECT_EQ(list.totalText(), "9.00");
}

} // namespace

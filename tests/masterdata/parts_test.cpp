// Parts and employees: the part saves with their price conversion before any write, the
// modify dialog, the price key filter, the employee code, searches and the parts grid's wheel.
#include "dbware.h"
#include "spcx.h"
#include "testsystem.h"
#include "xgsp.h"
#include "xzsp.h"
#include "xzyg.h"
#include "ygcx.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Each test owns a fresh TestSystem sys, which it uses to run SQL on the tables (exec, scalar) and
// to read the messages the dialogs raised (answers).
class PartsTest : public ::testing::Test {
protected:
    TestSystem sys;

    // Each call is one save attempt through spSkinButton4, so rows and messages pile up across
    // calls within a test.
    void newPart(TFormxzsp& d, const QString& name, const QString& model, const QString& unit, const QString& price)
    {
        d.edit("Edit1")->setText(name);
        d.edit("Edit2")->setText(model);
        d.unitBox()->setEditText(unit);
        d.edit("Edit3")->setText(price);
        d.button("spSkinButton4")->click();
    }
};

TEST_F(PartsTest, NewPartsReplaceByNameAndModelAndABadPriceKeepsTheStoredPart)
{
    TFormxzsp d;
    d.reset();
    newPart(d, "机油滤芯", "A-1", "个", "");
    // A blank price box is saved as 0, with no message.
    EXPECT_EQ(sys.scalar("select dj from jf_spmcbd"), "0"); // an empty price is 0
    EXPECT_EQ(sys.scalar("select jf from jf_spmcbd"), "0");
    EXPECT_EQ(d.edit("Edit1")->text(), ""); // reset for the next part
    EXPECT_EQ(d.unitBox()->count(), 1);
    // The iid is kept so the next save can show that the A-1 row is replaced with a new iid, not
    // updated.
    const QString oldIid = sys.scalar("select iid from jf_spmcbd");

    newPart(d, "机油滤芯", "A-1", "只", "12.5");
    newPart(d, "机油滤芯", "B-2", "个", "8");
    EXPECT_EQ(sys.scalar("select count(*) from jf_spmcbd"), "2");
    // Same name and model replaces the row: the count stays 2, and A-1 has a new iid and the new
    // unit.
    EXPECT_NE(sys.scalar("select iid from jf_spmcbd where xhgg='A-1'"), oldIid);
    EXPECT_EQ(sys.scalar("select dw from jf_spmcbd where xhgg='A-1'"), "只");
    EXPECT_TRUE(sys.answers.messages.isEmpty()); // saves silently

    // Both texts fail the number check, so the message appears and the stored 12.5 remains: the
    // price is checked before anything is written.
    for (const char* bad : {"1.2.3", "."}) {
        sys.answers.clear();
        newPart(d, "机油滤芯", "A-1", "个", bad);
        EXPECT_EQ(sys.answers.texts(), QStringList{"单价不是有效的数值！"}) << bad;
        EXPECT_EQ(sys.scalar("select dj from jf_spmcbd where xhgg='A-1'"), "12.5") << bad;
    }
}

TEST_F(PartsTest, OverlongPartOrEmployeeNamesAreRefusedBeforeAnythingIsWritten)
{
    // Exactly 200 characters are allowed; each first save below has 201 in one field.
    const QString longest(200, QChar(u'轴'));
    TFormxzsp part;
    part.reset();
    newPart(part, longest + "轴", "A", "个", "1");
    newPart(part, "轴承", longest + "A", "个", "1");
    TFormxzyg employee;
    employee.show();
    employee.edit("Edit1")->setText(longest + "张");
    employee.button("spSkinButton4")->click();
    // One refusal per attempt, in the order tried, and neither table gets a row.
    EXPECT_EQ(sys.answers.texts(),
              (QStringList{"商品名称不能超过200个字！", "规格型号不能超过200个字！", "员工姓名不能超过200个字！"}));
    EXPECT_EQ(sys.scalar("select count(*) from jf_spmcbd"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from jf_ygb"), "0");
    // Both fields at exactly 200 characters are accepted.
    newPart(part, longest, longest, "个", "1");
    EXPECT_EQ(sys.scalar("select count(*) from jf_spmcbd"), "1");
}

TEST_F(PartsTest, PriceBoxTakesOnlyDigitsAndFullStops)
{
    TFormxzsp d;
    d.show();
    // Each key is typed separately; '-', 'a', ',' and 'x' are dropped, which leaves "12.5".
    QTest::keyClicks(d.edit("Edit3"), "-1a2.5,x");
    EXPECT_EQ(d.edit("Edit3")->text(), "12.5");
    // Editing keys such as Backspace still pass the filter.
    QTest::keyClick(d.edit("Edit3"), Qt::Key_Backspace);
    EXPECT_EQ(d.edit("Edit3")->text(), "12.");
}

TEST_F(PartsTest, ModifyChangesOnlyUnitAndPrice)
{
    sys.exec("insert into jf_spmcbd(spmc,xhgg,dw,dj,jf) values('刹车片','X9','副',80,5)");
    TFormspcx list;
    list.show();
    // The list's current row is set and its row click signalled before the modify dialog is built.
    list.grid()->setCurrentIndex(list.grid()->model()->index(0, 0));
    emit list.grid()->rowClicked(0);
    TFormxgsp d;
    d.edit("Edit1")->setText("刹车片");
    d.edit("Edit2")->setText("X9");
    // A bad price is refused here too, and dj keeps 80.
    d.edit("Edit3")->setText("abc");
    d.button("spSkinButton4")->click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"单价不是有效的数值！"});
    EXPECT_EQ(sys.scalar("select dj from jf_spmcbd"), "80");
    sys.answers.clear();
    d.edit("Edit3")->setText("95.5");
    d.show();
    d.unitBox()->setEditText("套");
    // Return in the unit box keeps the typed text without adding it as an item.
    QTest::keyClick(d.unitBox(), Qt::Key_Return);
    EXPECT_EQ(d.unitBox()->count(), 0); // its list stays empty
    d.button("spSkinButton4")->click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"修改成功！"});
    // The columns are joined with no separator: name and model stay as inserted, while unit and
    // price take the new values.
    EXPECT_EQ(sys.scalar("select spmc || xhgg || dw || dj || jf from jf_spmcbd"), "刹车片X9套95.50");
    EXPECT_TRUE(list.grid()->locateIid(CurrentRowId)); // updated in place: the row is found again
}

TEST_F(PartsTest, PartsGridMovesOneRowPerWheelStepWhileFocused)
{
    for (const char* name : {"a", "b", "c"})
        sys.exec(QString("insert into jf_spmcbd(spmc,xhgg,dw,dj,jf) values('%1','','',1,0)").arg(name));
    TFormspcx list;
    list.show();
    QApplication::setActiveWindow(&list);
    list.grid()->setFocus();
    list.grid()->setCurrentIndex(list.grid()->model()->index(0, 0));
    // Sends a synthetic wheel event; dy is the vertical angle delta, where 120 is one notch and a
    // negative value scrolls toward later rows.
    auto wheel = [&](QWidget* target, int dy) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    wheel(list.grid()->viewport(), -120);
    // From a, the first step reaches b; the second step, though two notches long, moves only to c.
    wheel(list.grid()->viewport(), -240); // one row per step, whatever the distance
    EXPECT_EQ(list.dataset().text("spmc"), "c");
    wheel(list.grid()->viewport(), 120);
    EXPECT_EQ(list.dataset().text("spmc"), "b");
    // Once the search box has the focus, wheel events on the grid viewport no longer move the
    // record.
    list.searchBox()->setFocus();
    wheel(list.grid()->viewport(), 120); // the focus elsewhere: the wheel is left alone
    EXPECT_EQ(list.dataset().text("spmc"), "b");
}

TEST_F(PartsTest, EmployeeCodeFollowsTheNameAndSavesReplaceByName)
{
    TFormxzyg d;
    d.show();
    d.edit("Edit1")->setText("张三");
    // The code is filled from the name's initials as it is typed.
    EXPECT_EQ(d.edit("Edit2")->text(), "zs");
    d.edit("Edit2")->setText("zhs"); // typed by hand after the name
    d.edit("Edit3")->setText("139");
    d.button("spSkinButton4")->click();
    EXPECT_EQ(sys.scalar("select pyzjh || lxdh from jf_ygb"), "zhs139");
    // Both boxes are cleared after a successful save.
    EXPECT_EQ(d.edit("Edit1")->text() + d.edit("Edit2")->text(), "");
    // Saving the same name again replaces the row, so the count stays 1; the code comes back as
    // the initials because the name was typed again.
    d.edit("Edit1")->setText("张三");
    d.edit("Edit3")->setText("138");
    d.button("spSkinButton4")->click();
    EXPECT_EQ(sys.scalar("select count(*) from jf_ygb"), "1");
    EXPECT_EQ(sys.scalar("select pyzjh || lxdh from jf_ygb"), "zs138");
    // The boxes are empty after the last save, so this click is refused for the empty name.
    d.button("spSkinButton4")->click();
    EXPECT_EQ(sys.answers.texts(), (QStringList{"保存成功！", "保存成功！", "员工姓名不能为空！"}));
}

TEST_F(PartsTest, EmployeeSearchByBeginningAndWholeContactInEntryOrder)
{
    // Each row is "name,code,contact", split into the three columns.
    for (const char* row : {"王五,ww,139", "张三,zs,138", "张三丰,zsf,1380"})
        sys.exec(QString("insert into jf_ygb(ygxm,pyzjh,lxdh,bzsm) values('%1','%2','%3','')")
                     .arg(QString::fromUtf8(row).split(',').at(0), QString::fromUtf8(row).split(',').at(1),
                          QString::fromUtf8(row).split(',').at(2)));
    TFormygcx w;
    w.show();
    const struct {
        const char* name;
        const char* contact;
        const char* found;
    } cases[] = {
        {"", "", "王五,张三,张三丰"}, // entry order
        {"张", "", "张三,张三丰"},
        {"ZS", "", "张三,张三丰"},
        {"三", "", ""},              // the name must begin with the text
        {"", "138", "张三"},         // the whole contact
    };
    // Each case fills both boxes, searches, then compares the ygxm of every record and the shown
    // count.
    for (const auto& c : cases) {
        w.searchBox()->setText(QString::fromUtf8(c.name));
        w.findChild<QLineEdit*>("Edit2")->setText(QString::fromUtf8(c.contact));
        w.button("spSkinButton4")->click();
        QStringList names;
        for (int r = 0; r < w.dataset().recordCount(); ++r)
            names << w.dataset().textAt(r, w.dataset().fieldIndex("ygxm"));
        EXPECT_EQ(names.join(','), QString::fromUtf8(c.found)) << c.name << c.contact;
        EXPECT_EQ(w.countText(), QString::number(names.size()));
    }
    w.close();
    // Closing the window leaves the shared query open.
    EXPECT_TRUE(dbhouse->qygcx->active()); // the employee list leaves its dataset open
}

} // namespace

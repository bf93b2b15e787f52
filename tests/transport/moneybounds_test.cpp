// The money boxes of the repair, dispatch and return dialogs take amounts up to ten billion either
// way, as every money cell does; the sums and products they store (the parts fee and total, the
// actual tonnage and the amounts derived from it) keep the same bound where they are stored. A
// save past the bound names the box, puts the cursor there and stores nothing.
#include "clock.h"
#include "dberror.h"
#include "editbuffer.h"
#include "hcdj.h"
#include "pcdgl.h"
#include "returnbill.h"
#include "storedorder.h"
#include "testsystem.h"
#include "wxsave.h"
#include "xzpc.h"
#include "xzwx.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString Range = "数值超出范围！数值不能超过一百亿（10000000000）。";
const QString Beyond = "10000000001";

class MoneyBoundsTest : public ::testing::Test {
protected:
    MoneyBoundsTest()
    {
        plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        sys.exec("insert into w_pcb(drq,djh,cclx,cphm,sscd,pclb,sjxm,ksaddr,jsaddr,khmc,bmmc,ysdj,wddj,sfhc,bzsm) "
                 "values('2024-05-18 00:00:00','PC1','出车','鄂A12345','一车队','外调','张三','武汉','长沙','晴川物流','运输部',12.5,10,'否','')");
    }
    ~MoneyBoundsTest() override { plat::releaseClock(); }

    TestSystem sys;

    static QLineEdit* box(QWidget& w, const QString& name) { return w.findChild<QLineEdit*>(name); }
    static void press(QWidget& w, const char* name) { w.findChild<QPushButton*>(QString::fromUtf8(name))->click(); }
    // Saves the dialog with one box set to the value; the message and the box the cursor is in.
    QString refusedAt(QWidget& w, const char* saveButton, const QString& name, const QString& value)
    {
        const QString before = box(w, name)->text();
        box(w, name)->setText(value);
        sys.answers.clear();
        press(w, saveButton);
        EXPECT_EQ(w.focusWidget(), box(w, name)) << qPrintable(name);
        box(w, name)->setText(before);
        return sys.answers.lastText();
    }
    QString count(const char* table) { return sys.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(table))); }
};

TEST_F(MoneyBoundsTest, EveryMoneyBoxRefusesMoreThanTenBillion)
{
    TFormxzwx repair;
    repair.BitBtn1Click();
    repair.show();
    box(repair, "Edit2")->setText("鄂A1");
    TFormxzpc dispatch;
    dispatch.iniClick();
    dispatch.show();
    box(dispatch, "Edit2")->setText("2024-05-20");
    box(dispatch, "Edit5")->setText("鄂A1");
    TFormpcdgl list;
    list.show();
    ASSERT_TRUE(list.dataset().locate("djh", "PC1"));
    TFormhcdj registration;
    registration.loadOrder(list.dataset());
    registration.show();

    const struct {
        QWidget* dialog;
        const char* save;
        const char* box;
        const char* what;
    } boxes[] = {
        {&repair, "BitBtn2", "Edit5", "工时费"},          {&repair, "BitBtn2", "Edit6", "配件费"},
        {&repair, "BitBtn2", "Edit7", "合计金额"},        {&dispatch, "spSkinButton4", "Edit13", "运输单价"},
        {&dispatch, "spSkinButton4", "Edit1", "外调单价"}, {&registration, "BitBtn1", "Edit5", "实际总吨位"},
        {&registration, "BitBtn1", "Edit13", "运输单价"}, {&registration, "BitBtn1", "Edit6", "外调单价"},
        {&registration, "BitBtn1", "Edit7", "结算金额"},  {&registration, "BitBtn1", "Edit8", "外调运费"},
        {&registration, "BitBtn1", "Edit14", "司机工资"},
    };
    for (const auto& b : boxes)
        for (const QString& value : {Beyond, "-" + Beyond, QString("1e308")})
            EXPECT_EQ(refusedAt(*b.dialog, b.save, QString::fromUtf8(b.box), value), "“" + QString::fromUtf8(b.what) + "”：" + Range)
                << b.what << " " << qPrintable(value);
    EXPECT_EQ(count("w_wxhzb"), "0");
    EXPECT_EQ(count("w_pcb"), "1");
    EXPECT_EQ(count("w_hchzb"), "0");

    // Ten billion itself is an amount.
    box(dispatch, "Edit13")->setText("10000000000");
    box(dispatch, "Edit1")->setText("-10000000000");
    press(dispatch, "spSkinButton4");
    EXPECT_EQ(sys.answers.lastText(), "新增保存成功！");
    EXPECT_EQ(sys.scalar("select ysdj from w_pcb where cphm='鄂A1'"), "10000000000");
}

TEST_F(MoneyBoundsTest, SumsPastTheBoundAreRefusedWhereTheyAreStored)
{
    // Two parts of six billion: a parts fee and a total of twelve billion.
    TFormxzwx repair;
    repair.BitBtn1Click();
    repair.show();
    box(repair, "Edit2")->setText("鄂A1");
    typeLine(*repair.buffer(), 0, {{"pjmc", QString("发动机")}, {"sl", 1.0}, {"dj", 6e9}});
    typeLine(*repair.buffer(), 1, {{"pjmc", QString("变速箱")}, {"sl", 1.0}, {"dj", 6e9}});
    emit repair.grid()->posted();
    EXPECT_EQ(box(repair, "Edit6")->text(), "12000000000.00");
    sys.answers.clear();
    press(repair, "BitBtn2");
    EXPECT_EQ(sys.answers.texts(), QStringList{"“配件费”：" + Range});
    EXPECT_EQ(repair.focusWidget(), box(repair, "Edit6"));

    // Goods lines of six billion tons: the actual tonnage; in range, its amount at a price of 2.
    TFormpcdgl list;
    list.show();
    ASSERT_TRUE(list.dataset().locate("djh", "PC1"));
    TFormhcdj registration;
    registration.loadOrder(list.dataset());
    registration.show();
    typeLine(*registration.buffer(), 0, {{"wzmc", QString("钢卷")}, {"sl", 6e9}, {"xs", 1.0}});
    typeLine(*registration.buffer(), 1, {{"wzmc", QString("盘螺")}, {"sl", 6e9}, {"xs", 1.0}});
    emit registration.grid()->posted();
    EXPECT_EQ(box(registration, "Edit5")->text(), "12000000000");
    sys.answers.clear();
    registration.BitBtn1Click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"“实际总吨位”：" + Range});
    registration.buffer()->setValue(1, "sl", 4e9);
    registration.buffer()->post(1);
    emit registration.grid()->posted();
    box(registration, "Edit13")->setText("2");
    EXPECT_EQ(box(registration, "Edit7")->text(), "20000000000.00");
    sys.answers.clear();
    registration.BitBtn1Click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"“结算金额”：" + Range});
    EXPECT_EQ(registration.focusWidget(), box(registration, "Edit7"));

    // The stores themselves refuse what no box would hold, whoever calls them.
    RepairHead head;
    head.drq = QDate(2024, 5, 20);
    head.cphm = "鄂A1";
    head.gsje = 1;
    head.pjje = 1e10;
    head.hjje = 1e10 + 1;
    EXPECT_THROW(SaveRepair(head), plat::UserError);
    ReturnHead returned;
    returned.drq = returned.pcdrq = QDate(2024, 5, 20);
    returned.pcdjh = "PC1";
    returned.jsje = 2e10;
    EXPECT_THROW(SaveReturn(returned, false), plat::UserError);

    EXPECT_EQ(count("w_wxhzb"), "0");
    EXPECT_EQ(count("w_wxmxb"), "0");
    EXPECT_EQ(count("w_hchzb"), "0");
    EXPECT_EQ(count("w_hcmxb"), "0");
    EXPECT_EQ(sys.scalar("select sfhc from w_pcb"), "否");
}

// The total beside a refused fee shows nothing until the fee is good again.
TEST_F(MoneyBoundsTest, RepairTotalIsEmptyWhileAFeeIsRefused)
{
    TFormxzwx repair;
    repair.BitBtn1Click();
    repair.show();
    box(repair, "Edit6")->setText("20");
    box(repair, "Edit5")->setText("7");
    EXPECT_EQ(box(repair, "Edit7")->text(), "27.00");
    box(repair, "Edit5")->setText(Beyond);
    EXPECT_EQ(box(repair, "Edit7")->text(), "");
    box(repair, "Edit5")->setText("8");
    EXPECT_EQ(box(repair, "Edit7")->text(), "28.00");
}

} // namespace

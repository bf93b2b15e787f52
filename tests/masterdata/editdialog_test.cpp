// The reference edit dialogs: the three save kinds with their messages, the reset's lists, the
// pinyin code, and a refused insert that never loses the stored row.
#include "dbware.h"
#include "testsystem.h"
#include "xzcl.h"
#include "xzgys.h"
#include "xzjsaddr.h"
#include "xzjsy.h"
#include "xzjyz.h"
#include "xzkhzl.h"
#include "xzksdz.h"
#include "xzsfxm.h"
#include "xzspxx.h"
#include "xzwdcl.h"
#include "xzwxc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

class EditDialogTest : public ::testing::Test {
protected:
    TestSystem sys;

    // Returns count(*) as text, because the tests compare it with strings such as "1". The where
    // text is spliced into the SQL as given, so callers pass a whole condition.
    QString count(const QString& table, const QString& where = "1=1")
    {
        return sys.scalar("select count(*) from " + table + " where " + where);
    }
    // Opens the vehicle list's dataset as the list window would, so that saves refresh it.
    void openVehicleList()
    {
        // The pattern %% matches every plate, so the list shows all vehicles. A save that
        // refreshes the list re-runs this search, which is what the later recordCount checks.
        dbhouse->qclgl->setSql("select * from w_clxxb where cphm like :cphm order by cphm ");
        dbhouse->qclgl->setText("cphm", "%%");
        dbhouse->qclgl->open();
    }
    void saveVehicle(TFormxzcl& d, const QString& plate, const QString& type, const QString& remark)
    {
        // Fills the plate, type and remark boxes by their widget names, then saves.
        d.setBoxText("Edit1", plate);
        d.setBoxText("cblx", type);
        d.setBoxText("Edit4", remark);
        d.save();
    }
};

TEST_F(EditDialogTest, NewVehicleIsStoredAsOwnAndTheDialogStaysOpenForTheNext)
{
    openVehicleList();
    TFormxzcl d;
    d.reset();
    d.show();
    saveVehicle(d, "鄂A12345", "货车", "备注");
    EXPECT_EQ(sys.answers.texts(), QStringList{"新增保存成功！"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.boxText("Edit1"), ""); // reset for the next vehicle
    // The category box was never filled, and the new vehicle is stored as 内调.
    EXPECT_EQ(sys.scalar("select pclb from w_clxxb where cphm='鄂A12345'"), "内调");
    EXPECT_EQ(sys.scalar("select bzsm from w_clxxb where cphm='鄂A12345'"), "备注");
    EXPECT_EQ(dbhouse->qclgl->recordCount(), 1); // the list was refreshed with its own search
    // The type list offers the types stored so far.
    EXPECT_EQ(d.combo("cblx")->count(), 1);
    EXPECT_EQ(d.combo("cblx")->itemText(0), "货车");
}

TEST_F(EditDialogTest, StoredNameInANewEntryReplacesThatRowWithANewIid)
{
    // The stored row is an external vehicle (外调) with chassis and engine numbers. Saving the same
    // plate from a fresh dialog deletes that row and inserts a new one, so the iid changes and the
    // category is 内调 again.
    sys.exec("insert into w_clxxb(cphm,cllx,cjh,fdjh,bzsm,pclb) values('鄂A1','旧','c','f','b','外调')");
    const QString oldIid = sys.scalar("select iid from w_clxxb");
    TFormxzcl d;
    d.reset();
    d.show();
    saveVehicle(d, "鄂A1", "新", "");
    EXPECT_EQ(sys.answers.texts(), QStringList{"修改保存成功！"});
    EXPECT_FALSE(d.isVisible()); // a modification closes the dialog
    EXPECT_EQ(count("w_clxxb"), "1");
    EXPECT_NE(sys.scalar("select iid from w_clxxb"), oldIid);
    EXPECT_EQ(sys.scalar("select cllx from w_clxxb"), "新");
    EXPECT_EQ(sys.scalar("select bzsm from w_clxxb"), ""); // stored as typed: empty, not NULL
    EXPECT_EQ(count("w_clxxb", "bzsm is null"), "0");
    EXPECT_EQ(sys.scalar("select pclb from w_clxxb"), "内调"); // the category box was left empty
}

TEST_F(EditDialogTest, ModifiedKeyLeavesTheOldRowAndActsAsANewEntry)
{
    sys.exec("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('张三','男','1','2','3','4')");
    TFormxzjsy d;
    d.reset();
    // reset loaded no row, so the changed name is a new entry. The old 张三 keeps its remark 4, and
    // the dialog shows the plain 保存成功！ and stays open.
    d.setBoxText("Edit1", "张三丰"); // the clerk changed the name while modifying
    d.setBoxText("Edit2", "新备注");
    d.show();
    d.save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"保存成功！"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(count("w_jsyb"), "2");
    EXPECT_EQ(sys.scalar("select bzsm from w_jsyb where sjxm='张三'"), "4");
    EXPECT_EQ(sys.scalar("select bzsm from w_jsyb where sjxm='张三丰'"), "新备注");
}

TEST_F(EditDialogTest, ExternalVehicleIsAlwaysExternalAndFleetsAreListed)
{
    sys.exec("insert into w_wdclxxb(cphm,sscd,bzsm,pclb) values('湘B1','一车队','','外调')");
    TFormxzwdcl d;
    d.reset();
    // After reset, the fleet list offers the one fleet stored so far. Saving the stored plate with
    // a new fleet keeps the category 外调, and the concatenation checks both.
    EXPECT_EQ(d.combo("cbsscd")->count(), 1);
    d.setBoxText("Edit1", "湘B1");
    d.setBoxText("cbsscd", "二车队");
    d.save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"修改保存成功！"});
    EXPECT_EQ(sys.scalar("select sscd || pclb from w_wdclxxb"), "二车队外调");
}

TEST_F(EditDialogTest, CustomerCarriesThePinyinCodeOfItsName)
{
    TFormxzkhzl d;
    d.reset();
    d.setBoxText("Edit1", "武汉钢铁(集团)公司");
    d.setBoxText("cbbm", "采购部");
    d.save();
    // Each character gives the first letter of its pinyin, and the brackets stay as typed.
    EXPECT_EQ(sys.scalar("select pyzjh from w_khmcb"), "whgt(jt)gs");
    EXPECT_EQ(sys.scalar("select bmmc from w_khmcb"), "采购部");
}

// A name pasted with an invisible character would never match the name typed without it: the
// box is refused with the words for control characters, and nothing is stored.
TEST_F(EditDialogTest, InvisibleCharactersInABoxAreRefused)
{
    TFormxzkhzl d;
    d.reset();
    // A zero-width space inside the name, a right-to-left override at the front and a byte-order
    // mark at the front: three ways a pasted name can hide a character.
    for (const QString& name : {QString("阿里") + QChar(0x200B) + "物流", QChar(0x202E) + QString("流物里阿"),
                                QChar(0xFEFF) + QString("阿里物流")}) {
        sys.answers.clear();
        d.setBoxText("Edit1", name);
        d.button("spSkinButton4")->click(); // 保存 as the clerk presses it
        EXPECT_EQ(sys.answers.lastText(), "文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。");
    }
    // None of the three refused names was stored.
    EXPECT_EQ(count("w_khmcb"), "0");
    // Emoji are printable, and stay.
    d.setBoxText("Edit1", QString::fromUcs4(U"阿里物流\U0001F69A"));
    d.save();
    EXPECT_EQ(sys.scalar("select khmc from w_khmcb"), QString::fromUcs4(U"阿里物流\U0001F69A"));
}

TEST_F(EditDialogTest, RefusedInsertKeepsTheStoredRow)
{
    sys.exec("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('李四','男','139','42','武汉','老司机')");
    // A schema the insert no longer fits: the database refuses it after the delete.
    dbhouse->adoacccon.run("alter table w_jsyb rename column bzsm to bzsm_old");
    TFormxzjsy d;
    d.reset();
    d.setBoxText("Edit1", "李四");
    d.setBoxText("Edit4", "138");
    d.button("spSkinButton4")->click(); // the handler's guard shows the database's refusal
    // Exactly one message appears, and it is an error. The stored row still reads phone 139 and
    // remark 老司机, so the delete that came before the refused insert did not persist.
    ASSERT_EQ(sys.answers.messages.size(), 1);
    EXPECT_EQ(sys.answers.messages.first().kind, plat::Message::Error);
    EXPECT_EQ(sys.scalar("select lxdh || bzsm_old from w_jsyb where sjxm='李四'"), "139老司机");
}

TEST_F(EditDialogTest, InsertOnlyRefusesAStoredNameAndRefreshesWithAllRows)
{
    sys.exec("insert into w_ksaddrb(ksaddr,pyzjh) values('武汉','wh')");
    dbhouse->qdzcx->open("select * from w_ksaddrb where ksaddr like '%汉%'");
    TFormxzksdz d;
    // Without a reset, a name already stored is refused with 存在相同记录！, and the box keeps the name
    // so the clerk can correct it.
    d.setBoxText("Edit2", "武汉");
    d.save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"存在相同记录！"});
    EXPECT_EQ(d.boxText("Edit2"), "武汉");
    EXPECT_EQ(count("w_ksaddrb"), "1");

    sys.answers.clear();
    d.setBoxText("Edit2", "长沙 岳麓");
    d.save();
    EXPECT_TRUE(sys.answers.texts().isEmpty()); // saves silently and stays open
    EXPECT_EQ(d.boxText("Edit2"), "");
    // One letter per character gives zsyl, and the space leaves no trace in the code.
    EXPECT_EQ(sys.scalar("select pyzjh from w_ksaddrb where ksaddr='长沙 岳麓'"), "zsyl");
    EXPECT_EQ(dbhouse->qdzcx->recordCount(), 2); // every loading address, whatever was searched
}

TEST_F(EditDialogTest, NewMaterialLoadsEveryMaterialIntoTheMaterialsList)
{
    sys.exec("insert into w_spmcb(spmc,pyzjh) values('水泥','sn')");
    dbhouse->qspxxcx->close(); // opened from the goods lookup: the list is not open
    Tformxzspxx d;
    d.setBoxText("Edit2", "钢材");
    d.save();
    EXPECT_TRUE(sys.answers.texts().isEmpty());
    // The save opens the closed materials list with both rows, the stored 水泥 and the new 钢材.
    EXPECT_EQ(dbhouse->qspxxcx->recordCount(), 2);
}

TEST_F(EditDialogTest, ChargeItemIsReplacedSilentlyWithANewIidAndTheDefaultFlag)
{
    sys.exec("insert into w_sfxmb(xmmc,sfxz) values('过桥费',true)");
    sys.exec("insert into w_sfxmb(xmmc) values('停车费')");
    const QString oldIid = sys.scalar("select iid from w_sfxmb where xmmc='过桥费'");
    dbhouse->qty->open("select * from w_sfxmb order by iid");
    TFormxzsfxm d;
    d.setBoxText("Edit1", "过桥费");
    d.save();
    EXPECT_TRUE(sys.answers.texts().isEmpty());
    EXPECT_EQ(count("w_sfxmb"), "2");
    EXPECT_NE(sys.scalar("select iid from w_sfxmb where xmmc='过桥费'"), oldIid);
    // Both rows now have sfxz false: the replaced 过桥费 lost its true and took the default.
    EXPECT_EQ(count("w_sfxmb", "sfxz = false"), "2");
    EXPECT_EQ(dbhouse->qty->text("xmmc"), "过桥费"); // moved to the last row
    EXPECT_EQ(d.boxText("Edit1"), "");
}

TEST_F(EditDialogTest, EmptyKeyIsRefusedWithTheDialogsMessageBeforeAnythingIsWritten)
{
    const struct {
        std::function<forms::ReferenceEditDialog*()> make;
        const char* message;
        const char* table;
    } cases[] = {
        {[] { return new TFormxzcl; }, "车牌号不能为空！", "w_clxxb"},
        {[] { return new TFormxzwdcl; }, "车牌号不能为空！", "w_wdclxxb"},
        {[] { return new TFormxzjsy; }, "司机姓名不能为空！", "w_jsyb"},
        {[] { return new TFormxzkhzl; }, "客户名称不能为空！", "w_khmcb"},
        {[] { return new TFormxzjyz; }, "加油站名称不能为空！", "w_jyzmcb"},
        {[] { return new TFormxzwxc; }, "维修厂名称不能为空！", "w_wxcmcb"},
        {[] { return new TFormxzgys; }, "供应商名称不能为空！", "w_gysmcb"},
        {[] { return new TFormxzksdz; }, "装卸货地址不能为空！", "w_ksaddrb"},
        {[] { return new TFormxzjsaddr; }, "到达地址不能为空！", "w_jsaddrb"},
        {[] { return new Tformxzspxx; }, "物资名称不能为空！", "w_spmcb"},
        {[] { return new TFormxzsfxm; }, "收费项目不能为空！", "w_sfxmb"},
    };
    for (const auto& c : cases) {
        sys.answers.clear();
        // Each dialog is built fresh by its factory and deleted by unique_ptr at the end of its
        // round, so nothing carries over between dialogs.
        std::unique_ptr<forms::ReferenceEditDialog> d(c.make());
        // Every other box holds text; only the key is empty.
        for (QLineEdit* e : d->findChildren<QLineEdit*>())
            e->setText("x");
        // config().boxes.first() names the key box of each dialog. Emptying only that box, after
        // every line edit was filled with x, leaves the empty key as the only reason to refuse.
        d->setBoxText(d->config().boxes.first().name, "");
        d->save();
        EXPECT_EQ(sys.answers.texts(), QStringList{QString::fromUtf8(c.message)}) << c.table;
        EXPECT_EQ(count(c.table), "0") << c.table;
    }
}

// n different Chinese characters: a name the database cannot shorten by compressing it.
QString varied(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(char16_t(0x4E00 + i * 97 % 20000));
    return s;
}

TEST_F(EditDialogTest, OverlongNameIsRefusedAndTheLongestAllowedIsStored)
{
    sys.exec("insert into w_khmcb(khmc,pyzjh,bmmc,lxdh,khdz) values('武汉','wh','','1','')");
    TFormxzkhzl d;
    d.reset();
    d.setBoxText("Edit1", varied(1000));
    d.setBoxText("Edit4", "139");
    // 1000 characters are refused with the 200-character limit. Exactly 200 characters are stored
    // below, and 201 are refused in the address dialog, so 200 itself is allowed.
    d.save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"客户名称不能超过200个字！"});
    EXPECT_EQ(d.boxText("Edit4"), "139"); // the other boxes keep what was typed
    // Only the 武汉 row stored beforehand is in the table.
    EXPECT_EQ(count("w_khmcb"), "1");

    sys.answers.clear();
    d.setBoxText("Edit1", varied(200));
    d.save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"保存成功！"});
    EXPECT_EQ(count("w_khmcb", "khmc = '" + varied(200) + "'"), "1");

    sys.answers.clear();
    TFormxzksdz address;
    address.setBoxText("Edit2", varied(201));
    address.save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"装卸货地址不能超过200个字！"});
    EXPECT_EQ(count("w_ksaddrb"), "0");
}

TEST_F(EditDialogTest, EnterInATypeBoxLeavesItsListToTheStoredTypes)
{
    sys.exec("insert into w_clxxb(cphm,cllx) values('鄂A1','货车')");
    TFormxzcl d;
    d.reset();
    d.show();
    QComboBox* types = d.combo("cblx");
    types->setEditText("挂车");
    // Return in the editable type box does not add 挂车 to the list, which still holds only the
    // stored 货车. It also saves nothing and shows no message, and the typed text stays current.
    QTest::keyClick(types, Qt::Key_Return);
    EXPECT_EQ(types->count(), 1);
    EXPECT_EQ(types->currentText(), "挂车");
    EXPECT_TRUE(d.isVisible()); // Enter saves nothing
    EXPECT_TRUE(sys.answers.messages.isEmpty());
}

TEST_F(EditDialogTest, ShopsStationsAndSuppliersReplaceByName)
{
    const struct {
        std::function<forms::ReferenceEditDialog*()> make;
        const char* table;
        const char* column;
    } cases[] = {
        {[] { return new TFormxzjyz; }, "w_jyzmcb", "jyzmc"},
        {[] { return new TFormxzwxc; }, "w_wxcmcb", "wxcmc"},
        {[] { return new TFormxzgys; }, "w_gysmcb", "gysmc"},
    };
    // Each dialog saves the same name twice, with 1 and then 2 in Edit4. The second save replaces
    // the first row by name, so a single row remains, ending in 2 after the pinyin code zshjyz.
    // The messages alternate 保存成功！ and 修改成功！ across the three dialogs.
    for (const auto& c : cases) {
        std::unique_ptr<forms::ReferenceEditDialog> d(c.make());
        d->reset();
        d->setBoxText("Edit1", "中石化加油站");
        d->setBoxText("Edit4", "1");
        d->save();
        d->setBoxText("Edit1", "中石化加油站");
        d->setBoxText("Edit4", "2");
        d->save();
        const QString table = QString::fromUtf8(c.table);
        EXPECT_EQ(count(table), "1") << c.table;
        EXPECT_EQ(sys.scalar("select pyzjh || lxdh from " + table), "zshjyz2") << c.table;
    }
    EXPECT_EQ(sys.answers.texts(), (QStringList{"保存成功！", "修改成功！", "保存成功！", "修改成功！", "保存成功！", "修改成功！"}));
}

} // namespace

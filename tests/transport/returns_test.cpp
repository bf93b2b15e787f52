// Return registration: opening it from the dispatch list for a new or a stored registration,
// the goods lines and their tonnage, the amounts, the save (one transaction, refused when the
// order was registered elsewhere meanwhile) and the print tables of the return bill.
#include "clock.h"
#include "dbware.h"
#include "editbuffer.h"
#include "hcdj.h"
#include "lookupdialog.h"
#include "pcdgl.h"
#include "reportpreview.h"
#include "returnbill.h"
#include "testsystem.h"
#include "windowdriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh TestSystem, a fixed clock, one dispatch order PC1 and the dispatch
// list shown with its cursor on PC1, which is the row that loadOrder and the BitBtn9 button read.
class ReturnsTest : public ::testing::Test {
protected:
    ReturnsTest()
    {
        // With the clock fixed, the date shown in Edit1 and the generated return number
        // TD240520010001 (date part 240520) are the same on every run. The destructor releases the
        // clock.
        plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        // sfhc starts as '否', and a successful save turns it into '是'. ysdj 12.5 and wddj 10 are
        // the prices that the tonnage is multiplied by in Edit7 and Edit8.
        sys.exec("insert into w_pcb(drq,djh,cclx,cphm,sscd,pclb,sjxm,ksaddr,jsaddr,khmc,bmmc,ysdj,wddj,sfhc,bzsm) "
                 "values('2024-05-18 00:00:00','PC1','出车','鄂A12345','一车队','外调','张三','武汉','长沙','晴川物流','运输部',12.5,10,'否','')");
        list.show();
        // Checking the locate result makes a missing order fail in set-up instead of surfacing as
        // wrong values later.
        EXPECT_TRUE(list.dataset().locate("djh", "PC1"));
    }
    ~ReturnsTest() override { plat::releaseClock(); }

    // Members are built in declaration order, so sys exists before list is built and is destroyed
    // after it.
    TestSystem sys;
    TFormpcdgl list;

    // 保存 as the clerk presses it: errors are shown, not thrown.
    static void save(QWidget& w) { press(w, "BitBtn1"); }
    static QString text(QWidget& w, const char* box) { return w.findChild<QLineEdit*>(QString::fromUtf8(box))->text(); }
    // Goods lines as the grid posts them.
    static void line(TFormhcdj& d, int row, const char* wzmc, QVariant sl, QVariant xs)
    {
        // The three values are set first and the row is posted once, as the grid does.
        d.buffer()->setValue(row, "wzmc", QString::fromUtf8(wzmc));
        d.buffer()->setValue(row, "sl", sl);
        d.buffer()->setValue(row, "xs", xs);
        d.buffer()->post(row);
    }
    // The first row of a statement, its values as the program shows them, joined by "|".
    static QString firstRow(plat::Connection& connection, const QString& sql)
    {
        plat::Dataset q("test", &connection);
        q.open(sql);
        QStringList values;
        for (int c = 0; c < q.fieldCount(); ++c)
            values << (q.isEmpty() ? QString() : q.textAt(0, c));
        return values.join("|");
    }
    // Saved registrations live on adoacccon and the print tables on bdado, so the checks choose
    // the connection by table.
    QString server(const QString& sql) { return firstRow(dbhouse->adoacccon, sql); }
    QString local(const QString& sql) { return firstRow(dbhouse->bdado, sql); }
    QString lines()
    {
        QStringList out;
        // The shared dataset is closed before and after use, so it is left as the form's code
        // expects it. Only wzmc and sjsl are joined, giving for example "钢卷=10,盘螺=1".
        plat::Dataset& q = *dbhouse->qy;
        q.close();
        q.open("select wzmc,sjsl,zdtddjh,pcdjh from w_hcmxb order by iid");
        for (q.first(); !q.eof(); q.next())
            out << q.text("wzmc") + "=" + q.text("sjsl");
        q.close();
        return out.join(",");
    }
};

TEST_F(ReturnsTest, ANewRegistrationOpensFromTheOrderAndSavesItsLines)
{
    sys.exec("insert into w_spmcb(spmc,pyzjh) values('钢卷','gj')");
    bool shown = false;
    // The lambda runs when the registration window appears during the click below. Everything is
    // checked from inside it because the window is closed again before the click returns.
    const auto answer = whenShown<TFormhcdj>([&](TFormhcdj* d) {
        shown = true;
        // These are PC1's values as the window shows them. Edit5 (tonnage) is 0 and Edit7, Edit8
        // and Edit14 are 0.00 because no lines are typed yet.
        const QList<std::pair<const char*, const char*>> expected = {
            {"Edit1", "2024-05-20"}, {"Edit2", "鄂A12345"}, {"Edit3", "张三"}, {"Edit4", "2024-05-18"}, {"Edit9", "武汉"},
            {"Edit10", "长沙"}, {"Edit11", "晴川物流"}, {"Edit12", "运输部"}, {"Edit5", "0"}, {"Edit13", "12.5"},
            {"Edit6", "10"}, {"Edit7", "0.00"}, {"Edit8", "0.00"}, {"Edit14", "0.00"}, {"Edit15", ""}, {"Edit16", "PC1"},
            {"Edit18", "一车队"}};
        for (const auto& [box, value] : expected)
            EXPECT_EQ(text(*d, box), QString::fromUtf8(value)) << box;
        EXPECT_EQ(d->findChild<QComboBox*>("cbpclb")->currentText(), "外调");
        EXPECT_TRUE(d->findChild<QLineEdit*>("Edit16")->isReadOnly());
        EXPECT_EQ(text(*d, "ezdtddjh"), "TD240520010001");
        // The goods buffer opens with 15 blank rows to type into.
        ASSERT_EQ(d->buffer()->rowCount(), 15);
        EXPECT_LE(d->width(), 1024);
        EXPECT_LE(d->height(), 768);

        // The goods lookup: the name, factor 1, and the actual tonnage equals the ticket tonnage.
        d->grid()->setCurrentIndex(d->buffer()->index(0, d->buffer()->config().columnOf("wzmc")));
        // sl is set before the lookup so that the lookup can copy it into sjsl (10 × factor 1).
        d->buffer()->setValue(0, "sl", 10.0);
        // The lookup is confirmed at once, so it returns the only goods row inserted above, 钢卷.
        const auto answer2 = whenShown<forms::LookupDialog>([](forms::LookupDialog* pick) { pick->confirm(); });
        d->DBGrid1EditButtonClick();
        EXPECT_EQ(d->buffer()->text(0, "wzmc"), "钢卷");
        EXPECT_EQ(d->buffer()->value(0, "sjsl").toDouble(), 10.0);
        EXPECT_EQ(d->grid()->currentColumn(), d->buffer()->config().columnOf("jh"));
        // Kept: a name with 2.5 × 0.4; dropped: no name, no tonnage, an empty ticket tonnage.
        line(*d, 1, "盘螺", 2.5, 0.4);
        line(*d, 2, "", 3.0, 1.0);
        line(*d, 3, "线材", 0.0, 1.0);
        line(*d, 4, "线材", QVariant(), 1.0);
        // posted() is what recomputes Edit5 and the amounts from the buffer.
        d->grid()->posted();
        EXPECT_EQ(text(*d, "Edit5"), "14");
        EXPECT_EQ(text(*d, "Edit7"), "175.00");
        d->findChild<QPushButton*>("BitBtn1")->click();
        EXPECT_FALSE(d->isVisible());
    });
    // BitBtn9 opens the window for the current order and returns after it closes.
    list.findChild<QPushButton*>("BitBtn9")->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(sys.answers.lastText(), "新增成功！");
    EXPECT_EQ(lines(), "钢卷=10,盘螺=1");
    // The head holds the totals: jsje 14 × 12.5 = 175 and wdje 14 × 10 = 140.
    EXPECT_EQ(server("select zdtddjh,pcdjh,sjsl,jsje,wdje,pclb from w_hchzb"), "TD240520010001|PC1|14|175|140|外调");
    EXPECT_EQ(sys.scalar("select count(*) from w_hcmxb where zdtddjh='TD240520010001' and pcdjh='PC1'"), "2");
    // The list is refreshed with sfhc set and its cursor still on PC1.
    EXPECT_EQ(list.dataset().text("sfhc"), "是");
    EXPECT_EQ(list.dataset().text("djh"), "PC1");
}

// Ties round to even: 0.125 gives 0.12 and 0.375 gives 0.38, while 31.25 × 86.4 = 2700 and 31.25 ×
// 80 = 2500. An empty tonnage gives 0.00 for both amounts.
TEST_F(ReturnsTest, AmountsFollowTonnageAndPricesWithHalvesToEven)
{
    TFormhcdj d;
    d.loadOrder(list.dataset());
    const struct {
        const char *sjsl, *ysdj, *wddj, *jsje, *wdje;
    } cases[] = {
        {"0.125", "1", "1", "0.12", "0.12"}, {"0.375", "1", "2", "0.38", "0.75"}, {"3", "2.5", "", "7.50", "0.00"},
        {"", "4", "1", "0.00", "0.00"},       {"2", "abc", "1", "0.00", "0.00"}, {"2", "3", "x", "6.00", "0.00"},
        {"31.25", "86.4", "80", "2700.00", "2500.00"},
    };
    for (const auto& c : cases) {
        // Each case starts from the same boxes, so its result cannot depend on the previous case's
        // values.
        fill(d, {{"Edit5", "1"}, {"Edit13", "0"}, {"Edit6", "0"}});
        fill(d, {{"Edit5", c.sjsl}, {"Edit13", c.ysdj}, {"Edit6", c.wddj}});
        EXPECT_EQ(text(d, "Edit7"), QString::fromUtf8(c.jsje)) << c.sjsl << "*" << c.ysdj;
        EXPECT_EQ(text(d, "Edit8"), QString::fromUtf8(c.wdje)) << c.sjsl << "*" << c.wddj;
    }
    // An emptied box holds "0" again.
    fill(d, {{"Edit6", ""}});
    EXPECT_EQ(text(d, "Edit6"), "0");
}

TEST_F(ReturnsTest, AStoredRegistrationOpensWithItsValuesAndSavingReplacesItsLines)
{
    {
        TFormhcdj d;
        d.loadOrder(list.dataset());
        line(d, 0, "钢卷", 10.0, 1.0);
        line(d, 1, "盘螺", 4.0, 1.0);
        // Edit7 is typed over the computed 14 × 12.5 = 175, and the stored 180 is what reopening
        // shows. Edit8 still follows 14 × 10 = 140.
        fill(d, {{"Edit5", "14"}, {"Edit7", "180"} /* typed over */, {"Edit15", "TD-7"}});
        // The block scope destroys the first window before the stored registration is reopened.
        d.BitBtn1Click();
    }
    // iid is kept to prove that the second save updates the same head row instead of adding one.
    const QString iid = sys.scalar("select iid from w_hchzb");
    TFormhcdj d;
    d.loadOrder(list.dataset());
    EXPECT_TRUE(d.openedExisting());
    EXPECT_EQ(text(d, "Edit7"), "180.00");
    EXPECT_EQ(text(d, "Edit8"), "140.00");
    EXPECT_EQ(text(d, "Edit14"), "0.00");
    EXPECT_EQ(text(d, "Edit15"), "TD-7");
    EXPECT_EQ(text(d, "ezdtddjh"), "TD240520010001");
    ASSERT_EQ(d.buffer()->rowCount(), 2);
    EXPECT_EQ(d.buffer()->text(1, "wzmc"), "盘螺");

    sys.answers.answers = {true};
    d.grid()->setCurrentIndex(d.buffer()->index(0, 0));
    // The confirmation is answered yes, so the 钢卷 row goes and Edit5 drops from 14 to 4.
    d.N2Click();
    EXPECT_EQ(sys.answers.messages.last().text, "您确定要删除你选择的这条记录吗？");
    EXPECT_EQ(text(d, "Edit5"), "4");
    // N1Click adds a blank row, so the buffer is back to two rows for the new line.
    d.N1Click();
    ASSERT_EQ(d.buffer()->rowCount(), 2);
    line(d, 1, "线材", 3.0, 2.0);
    d.BitBtn1Click();
    EXPECT_EQ(sys.answers.lastText(), "修改成功！");
    EXPECT_EQ(lines(), "盘螺=4,线材=6");
    // The line is posted without grid()->posted(), so Edit5 stays 4. The head therefore stores
    // sjsl 4 and jsje 4 × 12.5 = 50, while the lines are replaced by 盘螺=4 and 线材=6.
    EXPECT_EQ(server("select iid,zdtddjh,jsje,sjsl from w_hchzb"), iid + "|TD240520010001|50|4");
}

// The goods buffer refilled behind the grid (another program on the folder): no return is
// stored with goods lines the clerk never typed, or without those typed.
TEST_F(ReturnsTest, AGoodsBufferChangedBehindTheGridStoresNothing)
{
    TFormhcdj d;
    d.loadOrder(list.dataset());
    line(d, 0, "钢卷", 10.0, 1.0);
    // w_yswzb is the buffer's table. Replacing its rows directly removes the typed 钢卷 line behind
    // the grid.
    dbhouse->qupbd->execSql("delete from w_yswzb");
    dbhouse->qupbd->execSql("insert into w_yswzb(wzmc,sl,xs,sjsl) values('别人的货',1,1,1)");
    d.BitBtn1Click();
    // Exactly one message is shown, and it says nothing was saved.
    ASSERT_EQ(sys.answers.texts().size(), 1);
    EXPECT_TRUE(sys.answers.texts().first().contains("没有保存任何数据")) << qPrintable(sys.answers.texts().first());
    EXPECT_EQ(sys.scalar("select count(*) from w_hchzb"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from w_hcmxb"), "0");
}

TEST_F(ReturnsTest, AFailedSaveStoresNothing)
{
    TFormhcdj d;
    d.loadOrder(list.dataset());
    line(d, 0, "钢卷", 10.0, 1.0);

    // Unreadable values and missing boxes stop before anything is written.
    const struct {
        const char *box, *value, *message;
    } refused[] = {{"Edit14", "一百", "司机工资不是有效的数值！"}, {"Edit4", "2024-13-01", "派车日期不是有效的日期！"},
                   {"Edit11", "", "客户名称不能为空！"}};
    // Each box is restored after its refusal, so every case is refused for its own box only.
    for (const auto& r : refused) {
        const QString before = text(d, r.box);
        fill(d, {{r.box, r.value}});
        d.BitBtn1Click();
        EXPECT_EQ(sys.answers.lastText(), QString::fromUtf8(r.message));
        fill(d, {{r.box, before}});
    }
    // Refused saves leave the buffer's 15 rows untouched.
    EXPECT_EQ(d.buffer()->rowCount(), 15);

    // The lines' table is gone: the head written before it is rolled back with the order's state.
    sys.module->adoacccon.run("drop table w_hcmxb");
    save(d);
    EXPECT_EQ(sys.answers.messages.last().kind, plat::Message::Error);
    EXPECT_EQ(sys.scalar("select count(*) from w_hchzb"), "0");
    // Rolling back also undoes the order's sfhc change.
    EXPECT_EQ(sys.scalar("select sfhc from w_pcb"), "否");
}

TEST_F(ReturnsTest, AnOrderRegisteredElsewhereMeanwhileIsNotRegisteredTwice)
{
    TFormhcdj d;
    d.loadOrder(list.dataset());
    line(d, 0, "钢卷", 10.0, 1.0);
    // Another workstation registers the same order (with another return number) first.
    sys.exec("insert into w_hchzb(pcdjh,zdtddjh,khmc,sjsl) values('PC1','TD240520000002','晴川物流',7)");
    sys.exec("insert into w_hcmxb(pcdjh,zdtddjh,wzmc,sjsl) values('PC1','TD240520000002','盘螺',7)");
    save(d);
    EXPECT_TRUE(sys.answers.lastText().contains("已在别处登记回车")) << sys.answers.lastText().toStdString();
    // Only the other registration exists: one head with its tonnage 7, and its single line.
    EXPECT_EQ(server("select count(*),sum(sjsl) from w_hchzb"), "1|7");
    EXPECT_EQ(lines(), "盘螺=7");
    EXPECT_EQ(sys.scalar("select sfhc from w_pcb"), "否");

    // Opened again, the window edits that registration.
    TFormhcdj again;
    again.loadOrder(list.dataset());
    EXPECT_TRUE(again.openedExisting());
    // Reopening loads the registration stored elsewhere, including its number.
    EXPECT_EQ(text(again, "ezdtddjh"), "TD240520000002");
}

TEST_F(ReturnsTest, ThePrintTablesHoldTheLinesWithNamesAndOneHead)
{
    sys.exec("insert into w_khmcb(khmc,khdz,lxdh) values('晴川物流','武汉市江岸区','027-1234')");
    // These settings and OperatorName are copied into the tb_khb head row as gsmc, gsdh, gsdz and
    // jsr.
    sys.settings->s_gsmc = "顺达运输公司";
    sys.settings->s_gsdh = "027-8888";
    sys.settings->s_gsdz = "武汉";
    OperatorName = "管理员";
    TFormhcdj d;
    d.loadOrder(list.dataset());
    fill(d, {{"Edit15", "TDH-1"}});

    // No template: the file is named, the tables are filled, no preview opens.
    d.findChild<QPushButton*>("BitBtn4")->click();
    EXPECT_TRUE(sys.answers.lastText().contains(QDir(sys.programDir()).filePath("report/sdghc.rmf")));
    // Lines without goods names: one head row, no lines.
    EXPECT_EQ(sys.localScalar("select count(*) from tb_mxb"), "0");
    EXPECT_EQ(sys.localScalar("select count(*) from tb_khb"), "1");

    line(d, 0, "钢卷", 10.0, 1.0);
    // The name is printed with sjsl 0. The nameless row below is left out of the print but counts
    // in Edit5: 10 + 5 = 15.
    line(d, 1, "盘螺", QVariant(), QVariant()); // a name without tonnage is printed too
    line(d, 2, "", 5.0, 1.0);
    d.grid()->posted();
    EXPECT_EQ(text(d, "Edit5"), "15");
    QDir(sys.programDir()).mkpath("report");
    // With the template in place, the print opens a preview.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QCFLEET_REPORT_SOURCE_DIR "/sdghc.rmf"), QDir(sys.programDir()).filePath("report/sdghc.rmf")));
    bool shown = false;
    const auto answer = whenShown<plat::ReportPreview>([&](plat::ReportPreview* preview) {
        shown = true;
        EXPECT_FALSE(preview->asksPrintDialog());
        EXPECT_EQ(preview->pageCount(), 1);
        preview->reject();
    });
    d.findChild<QPushButton*>("BitBtn4")->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(local("select count(*) from tb_mxb"), "2");
    EXPECT_EQ(local("select wzmc,sjsl,zdjh from tb_mxb order by iid"), "钢卷|10|");
    // The row that had no tonnage prints as 0.
    EXPECT_EQ(local("select wzmc,sjsl,zdjh from tb_mxb order by iid desc"), "盘螺|0|");
    EXPECT_EQ(sys.localScalar("select count(*) from tb_khb"), "1");
    EXPECT_EQ(local("select djh,zdjh,khdz,khdh,gsmc,gsdh,gsdz,jsr,cphm,pclb,sjsl from tb_khb"),
              "TDH-1||武汉市江岸区|027-1234|顺达运输公司|027-8888|武汉|管理员|鄂A12345|外调|15");
    // Printing writes only the local tb_ tables.
    EXPECT_EQ(sys.scalar("select count(*) from w_hchzb"), "0"); // a print saves nothing

    // An empty buffer: no head row.
    while (d.buffer()->rowCount() > 0) {
        d.grid()->setCurrentIndex(d.buffer()->index(0, 0));
        d.N2Click();
    }
    EXPECT_EQ(text(d, "Edit5"), "0");
    // Shows::Perhaps lets the test pass whether or not a preview appears for the empty buffer.
    const auto answer2 = whenShown<plat::ReportPreview>([](plat::ReportPreview* preview) { preview->reject(); }, Shows::Perhaps);
    d.findChild<QPushButton*>("BitBtn4")->click();
    // With no rows at all, the print tables are left empty, head included.
    EXPECT_EQ(sys.localScalar("select count(*) from tb_khb"), "0");
    EXPECT_EQ(sys.localScalar("select count(*) from tb_mxb"), "0");
    // OperatorName is global, so it is cleared to keep later tests independent.
    OperatorName.clear();
}

} // namespace

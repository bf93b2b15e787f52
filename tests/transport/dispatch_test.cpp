// Dispatch orders: the list's filters (the plate matched at its end), the dialog's save as a new
// or a changed order, the delete that takes the return registration along, and the print.
#include "clock.h"
#include "dbware.h"
#include "pcdgl.h"
#include "reportpreview.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "xzpc.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh TestSystem with the clock fixed at 2024-05-20 10:00, so dates and order
// numbers derived from today are predictable.
class DispatchTest : public ::testing::Test {
protected:
    // sys is a member, so it is built before the clock is fixed and torn down only after
    // releaseClock has run.
    DispatchTest() { plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(10, 0))); }
    ~DispatchTest() override { plat::releaseClock(); }

    TestSystem sys;

    // The arguments fill %1 to %5 as date, number, plate, category and return state. All other
    // columns get the same values, with the prices 12.5 and 10.
    void addOrder(const char* djh, const char* day, const char* plate, const char* pclb, const char* sfhc)
    {
        sys.exec(QStringLiteral("insert into w_pcb(drq,djh,cclx,cphm,sscd,pclb,sjxm,ksaddr,jsaddr,khmc,bmmc,ysdj,wddj,sfhc,bzsm) "
                                "values('%1 00:00:00','%2','出车','%3','一车队','%4','张三','武汉','长沙','晴川物流','运输部',12.5,10,'%5','')")
                     .arg(day, djh, plate, pclb, sfhc));
    }
    // Returns order numbers in the dataset's row order, so the expectations check order as well as
    // membership.
    static QStringList numbers(plat::Dataset& ds)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.textAt(r, ds.fieldIndex("djh"));
        return out;
    }
};

TEST_F(DispatchTest, ListFiltersByPlateEndingDatesCategoryAndReturnState)
{
    addOrder("PC1", "2024-05-01", "鄂A12345", "内调", "否");
    addOrder("PC2", "2024-05-10", "鄂A12346", "外调", "是");
    addOrder("PC3", "2024-05-15", "12345鄂B", "内调", "");
    addOrder("PC4", "2024-01-02", "鄂A99345", "内调", "否"); // older than 90 days
    TFormpcdgl list;
    list.show();
    plat::Dataset& ds = list.dataset();
    // The default range reaches back 90 days from the fixed day (29 + 31 + 30 days across the leap
    // February), which leaves out PC4 of 2024-01-02.
    EXPECT_EQ(list.fromBox()->text(), "2024-02-20");
    EXPECT_EQ(list.toBox()->text(), "2024-05-20");
    EXPECT_EQ(numbers(ds), QStringList({"PC1", "PC2", "PC3"}));
    EXPECT_EQ(list.grid()->columns().size(), 16);
    EXPECT_LE(list.minimumSizeHint().width(), 1024);
    TFormxzpc dialog;
    EXPECT_LE(dialog.width(), 1024);
    EXPECT_LE(dialog.height(), 700);

    // Each case sets all four filters and the start date before searching, so no case depends on
    // the one before it.
    const struct {
        const char* plate;
        const char* category;
        int returned; // index: 所有, 否, 是, empty
        const char* from;
        QStringList shown;
    } cases[] = {
        {"345", "所有", 0, "2024-02-20", {"PC1"}}, // the end of the plate, not its middle
        {"鄂A123", "所有", 0, "2024-02-20", {}},
        {"345", "所有", 0, "", {"PC4", "PC1"}},
        {"", "外调", 0, "2024-02-20", {"PC2"}},
        {"", "所有", 2, "2024-02-20", {"PC2"}},
        {"", "所有", 3, "2024-02-20", {"PC3"}},
        {"", "内调", 1, "", {"PC4", "PC1"}},
    };
    for (const auto& c : cases) {
        list.searchBox()->setText(QString::fromUtf8(c.plate));
        list.findChild<QComboBox*>("cblb")->setCurrentText(QString::fromUtf8(c.category));
        list.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(c.returned);
        list.fromBox()->setText(c.from);
        // With 345, 鄂A12345 ends in it while 12345鄂B holds it only in the middle. 鄂A99345 also
        // matches, but PC4 appears only when the empty start date lifts the range, and it then
        // lists ahead of PC1 as the older order.
        list.search();
        EXPECT_EQ(numbers(ds), c.shown) << c.plate << " " << c.category << " " << c.returned;
    }
    // Month 13 makes the start date invalid, so the search refuses with a message and leaves the
    // dataset closed.
    list.fromBox()->setText("2024-13-01");
    list.search();
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(sys.answers.lastText(), "派车日期不是有效的日期！");
}

TEST_F(DispatchTest, NewOrdersOnlyAddAndChangedOrdersKeepTheirState)
{
    TFormxzpc dialog;
    dialog.iniClick();
    const QString first = dialog.findChild<QLineEdit*>("Edit3")->text();
    // The number is PC followed by 240520, the fixed day as two-digit year, month and day.
    EXPECT_TRUE(first.startsWith("PC240520"));

    // Checks and conversions come before anything is written.
    const struct {
        QList<std::pair<const char*, const char*>> boxes;
        const char* says;
    } refusals[] = {
        {{{"Edit2", ""}, {"Edit5", "鄂A1"}}, "派车日期不能为空！"},
        {{{"Edit2", "2024-05-20"}, {"Edit5", ""}}, "车牌号码不能为空！"},
        {{{"Edit2", "2024-5-32"}, {"Edit5", "鄂A1"}}, "派车日期不是有效的日期！"},
        {{{"Edit2", "2024-05-20"}, {"Edit5", "鄂A1"}, {"Edit13", "十二"}}, "运输单价不是有效的数值！"},
        {{{"Edit2", "2024-05-20"}, {"Edit5", "鄂A1"}, {"Edit13", "1"}, {"Edit1", "1,5"}}, "外调单价不是有效的数值！"},
    };
    // All refusals run on one dialog, and each case lists again the boxes it needs, such as date
    // and plate, ahead of the price box it tests.
    for (const auto& r : refusals) {
        fill(dialog, r.boxes);
        press(dialog, "spSkinButton4");
        EXPECT_EQ(sys.answers.lastText(), QString::fromUtf8(r.says));
    }
    // None of the five presses may have stored a row.
    EXPECT_EQ(sys.scalar("select count(*) from w_pcb"), "0");

    // A new order: empty prices store 0, sfhc "否", the dialog takes the next number.
    fill(dialog, {{"Edit2", "2024-05-20"}, {"Edit5", "鄂A12345"}, {"Edit13", ""}, {"Edit1", ""}, {"Edit11", "晴川物流"}});
    press(dialog, "spSkinButton4");
    EXPECT_EQ(sys.answers.lastText(), "新增保存成功！");
    EXPECT_EQ(sys.scalar(QStringLiteral("select sfhc from w_pcb where djh='%1'").arg(first)), "否");
    // Both prices were left empty, so the sum reads 0 only if each of them stored 0.
    EXPECT_EQ(sys.scalar(QStringLiteral("select ysdj+wddj from w_pcb where djh='%1'").arg(first)), "0");
    // After a new save the dialog is ready for the next order, with a different number and an
    // empty plate box.
    const QString second = dialog.findChild<QLineEdit*>("Edit3")->text();
    EXPECT_NE(second, first);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("Edit5")->text().isEmpty());

    // Another workstation stores the number this dialog shows: the new order gives way to the
    // next number and the stored one stays as it was.
    addOrder(second.toUtf8().constData(), "2024-05-20", "鄂B00001", "外调", "是");
    fill(dialog, {{"Edit5", "鄂A22222"}});
    press(dialog, "spSkinButton4");
    // The order that already holds second keeps its plate, and the dialog's order is stored once
    // under another number. That makes three rows: first, second and the new one.
    EXPECT_EQ(sys.scalar(QStringLiteral("select cphm from w_pcb where djh='%1'").arg(second)), "鄂B00001");
    EXPECT_EQ(sys.scalar("select count(*) from w_pcb where cphm='鄂A22222'"), "1");
    EXPECT_EQ(sys.scalar("select count(*) from w_pcb"), "3");

    // A changed order keeps its iid and its return state.
    const QString iid = sys.scalar(QStringLiteral("select iid from w_pcb where djh='%1'").arg(second));
    // A second dialog in modifying mode is pointed at second through the number box. The order
    // stored by addOrder has return state 是.
    TFormxzpc change;
    change.iniClick();
    change.setModifying(true);
    fill(change, {{"Edit3", second.toUtf8().constData()}, {"Edit2", "2024-05-19"}, {"Edit5", "鄂B00002"}, {"Edit13", "7.5"}});
    press(change, "spSkinButton4");
    EXPECT_EQ(sys.answers.lastText(), "修改成功！");
    EXPECT_EQ(sys.scalar(QStringLiteral("select cphm from w_pcb where iid=%1").arg(iid)), "鄂B00002");
    // sfhc stays 是 as addOrder stored it, even though a new-order save writes 否. The count stays
    // 3, so the change updated the row in place.
    EXPECT_EQ(sys.scalar(QStringLiteral("select sfhc from w_pcb where iid=%1").arg(iid)), "是");
    EXPECT_EQ(sys.scalar(QStringLiteral("select ysdj from w_pcb where iid=%1").arg(iid)), "7.5");
    EXPECT_EQ(sys.scalar("select count(*) from w_pcb"), "3");
}

// The address lookups let a new address stand as typed; the others say that nothing was found.
TEST_F(DispatchTest, LookupsWithoutMatchesKeepTheTypedText)
{
    TFormxzpc dialog;
    dialog.iniClick();
    dialog.show();
    fill(dialog, {{"Edit9", "新港码头"}, {"Edit10", "新到达地"}, {"Edit11", "没有的客户"}});
    dialog.BitBtn5Click();
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit9")->text(), "新港码头");
    dialog.BitBtn7Click();
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit10")->text(), "新到达地");
    dialog.BitBtn4Click();
    EXPECT_EQ(sys.answers.lastText(), "没有查询到您需要的记录！");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit11")->text(), "没有的客户");
}

// The list opens without title buttons; in the dialog 内调 and 外调 stand in the row of 车牌号码,
// right of its box.
TEST_F(DispatchTest, ListAndEditorHaveNoTitleButtonsAndThePlateLookupsStandBesideThePlate)
{
    TFormpcdgl list;
    EXPECT_EQ(list.titleButtons(), plat::ChildWindow::TitleButtons::None);

    TFormxzpc dialog;
    dialog.show();
    // A title, but nothing on it that closes the editor: no close button, no system menu.
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowTitleHint);
    for (const Qt::WindowType offer : {Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint, Qt::WindowMinMaxButtonsHint})
        EXPECT_FALSE(dialog.windowFlags() & offer) << offer;
    const QWidget* plate = dialog.findChild<QLineEdit*>("Edit5");
    // Both rectangles are in dialog coordinates, so the buttons and the plate box compare
    // correctly even if they sit in different parent widgets.
    const QRect plateBox(plate->mapTo(&dialog, QPoint(0, 0)), plate->size());
    for (const char* name : {"BitBtn2", "BitBtn3"}) {
        const QWidget* button = dialog.findChild<QPushButton*>(name);
        const QRect at(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        EXPECT_TRUE(button->isVisible()) << name;
        // A button counts as beside the box when its left edge is at or past the box's right edge
        // and the box's vertical centre lies within the button's height.
        EXPECT_GE(at.left(), plateBox.right()) << name;
        EXPECT_TRUE(at.top() <= plateBox.center().y() && plateBox.center().y() <= at.bottom()) << name;
    }
}

TEST_F(DispatchTest, DeleteTakesTheReturnRegistrationAlongOrNothing)
{
    // Both orders are marked as returned, and each gets one head row in w_hchzb and one line row
    // in w_hcmxb, linked by pcdjh.
    addOrder("PC1", "2024-05-01", "鄂A12345", "内调", "是");
    addOrder("PC2", "2024-05-02", "鄂A12346", "内调", "是");
    for (const char* djh : {"PC1", "PC2"}) {
        sys.exec(QStringLiteral("insert into w_hchzb(pcdjh,zdtddjh,khmc) values('%1','TD%1','晴川物流')").arg(djh));
        sys.exec(QStringLiteral("insert into w_hcmxb(pcdjh,zdtddjh,wzmc,sjsl) values('%1','TD%1','钢卷',10)").arg(djh));
    }
    TFormpcdgl list;
    list.show();
    ASSERT_TRUE(list.dataset().locate("djh", "PC1"));
    press(list, "BitBtn6");
    EXPECT_EQ(sys.answers.messages.first().text, "您确定要删除此条记录吗(如果删除此它的回车登记记录也会删除)？");
    // The confirmation is the first message shown. The order, its head and its lines are all gone,
    // and the list now holds PC2 alone.
    EXPECT_EQ(sys.scalar("select count(*) from w_pcb where djh='PC1'"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from w_hchzb where pcdjh='PC1'"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from w_hcmxb where pcdjh='PC1'"), "0");
    EXPECT_EQ(numbers(list.dataset()), QStringList{"PC2"});

    // The lines' table is gone: the delete fails half-way and keeps the head and the order.
    sys.module->adoacccon.run("drop table w_hcmxb");
    // Cleared so that messages.last() comes from this second delete only.
    sys.answers.clear();
    press(list, "BitBtn6");
    EXPECT_EQ(sys.answers.messages.last().kind, plat::Message::Error);
    EXPECT_EQ(sys.scalar("select count(*) from w_hchzb where pcdjh='PC2'"), "1");
    EXPECT_EQ(sys.scalar("select count(*) from w_pcb where djh='PC2'"), "1");
}

TEST_F(DispatchTest, PrintWritesOneRowAndAsksWithThePrintDialog)
{
    // The company name and the operator both end up in the printed row checked at the end.
    sys.settings->s_gsmc = "顺达运输公司";
    OperatorName = "管理员";
    TFormxzpc dialog;
    dialog.iniClick();
    fill(dialog, {{"Edit2", "2024-05-20"}, {"Edit5", "鄂A12345"}, {"Edit13", "12.5"}});

    // No template: the file is named and no preview opens.
    dialog.findChild<QPushButton*>("spSkinButton2")->click();
    // With no template in place, the message names the path report/sdg.rmf under the program
    // directory.
    EXPECT_TRUE(sys.answers.lastText().contains(QDir(sys.programDir()).filePath("report/sdg.rmf"))) << sys.answers.lastText().toStdString();

    QDir(sys.programDir()).mkpath("report");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QCFLEET_REPORT_SOURCE_DIR "/sdg.rmf"), QDir(sys.programDir()).filePath("report/sdg.rmf")));
    bool shown = false;
    // Printing twice shows that the print table does not keep one row per print: after both prints
    // it holds exactly one.
    for (int print = 0; print < 2; ++print) {
        // The handler rejects the preview after checking that it asks for the print dialog and has
        // one page.
        const auto answer = whenShown<plat::ReportPreview>([&](plat::ReportPreview* preview) {
            shown = true;
            EXPECT_TRUE(preview->asksPrintDialog());
            EXPECT_EQ(preview->pageCount(), 1);
            preview->reject();
        });
        dialog.findChild<QPushButton*>("spSkinButton2")->click();
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(sys.localScalar("select count(*) from w_pcbdy"), "1");
    // The row joins the company setting, the operator, the return state 否 of an order not yet
    // saved, and the typed plate.
    EXPECT_EQ(sys.localScalar("select gsmc || jsr || sfhc || cphm from w_pcbdy"), "顺达运输公司管理员否鄂A12345");
    EXPECT_EQ(sys.scalar("select count(*) from w_pcb"), "0"); // a print saves nothing
    // OperatorName is global state, so it is cleared for the tests that follow.
    OperatorName.clear();
}

} // namespace

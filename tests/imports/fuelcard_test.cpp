// The fuel-card windows: the card list and dialog, the top-up and refuelling lists with their
// dialogs, the balance they move, and how the main window opens them.
#include "cardbalance.h"
#include "cljygl.h"
#include "clock.h"
#include "dbware.h"
#include "importregistration.h"
#include "kjygl.h"
#include "listgrid.h"
#include "main.h"
#include "shell.h"
#include "testsystem.h"
#include "xgkxx.h"
#include "xzcljy.h"
#include "xzcz.h"
#include "ykxxgl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class FuelCardTest : public ::testing::Test {
protected:
    // The clock is fixed before each test body runs, so every "today" the windows compute is
    // 2024-05-20: the date boxes default to it, and the thirty-day lists start at 2024-04-20.
    FuelCardTest() { plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(10, 0))); }
    // Undoes fixClock when the fixture goes, so that no later test runs on the fixed time.
    ~FuelCardTest() override { plat::releaseClock(); }

    TestSystem sys;

    // The card number goes straight into the SQL text, so the tests pass only plain numbers
    // without quotes.
    double balance(const QString& kh) { return sys.scalar(QStringLiteral("select ye from w_kxxb where kh='%1'").arg(kh)).toDouble(); }
    // Collects the field's text for each record in the dataset's current order, so that a whole
    // list can be compared at once, order included.
    static QStringList column(plat::Dataset& ds, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.textAt(r, ds.fieldIndex(field));
        return out;
    }
    // Each name must be the object name of a QLineEdit child of w, because the lookup result is
    // used without a check.
    static void fill(QWidget& w, const QList<std::pair<const char*, const char*>>& boxes)
    {
        for (const auto& [name, text] : boxes)
            w.findChild<QLineEdit*>(QString::fromUtf8(name))->setText(QString::fromUtf8(text));
    }
    // Gives nullptr when w has no such button; the card-list test relies on this to show that a
    // button is absent.
    static QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromUtf8(name)); }
    // Runs fn on the next modal dialog once it is up.
    static void whenDialogShows(std::function<void(QWidget*)> fn)
    {
        // A zero-delay timer fires only once an event loop runs again, which is the modal dialog's
        // own loop. So this must be called before the click that opens the dialog, and fn then
        // runs while that click has not yet returned.
        QTimer::singleShot(0, [fn] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            fn(w);
        });
    }
    // Inserts the row directly instead of through SaveTopUp, so the card's balance is not touched.
    // The day gets a time of midnight.
    void addTopUp(const char* day, const char* kh, double amount)
    {
        sys.exec(QStringLiteral("insert into w_kczb(drq,kh,klb,czje,jyzmc,bzsm) values('%1 00:00:00','%2','',%3,'','')").arg(day, kh).arg(amount));
    }
    // Like addTopUp: the row is stored with 0 litres, and no card balance moves.
    void addRefuelling(const char* day, const char* plate, const char* kh, double amount)
    {
        sys.exec(QStringLiteral("insert into w_cljyxxb(drq,cphm,sjxm,kh,klb,jygg,jyje,jysl,bzsm) values('%1 00:00:00','%2','','%3','','',%4,0,'')")
                     .arg(day, plate, kh)
                     .arg(amount));
    }
};

TEST_F(FuelCardTest, CardDialogChecksItsBoxesThenAddsOrReplaces)
{
    TFormykxxgl list;
    list.show();
    TFormxgkxx dialog(&list);
    // Brings the dialog to its empty state for a new card before the refusals are typed.
    dialog.reset();
    const struct {
        const char *number, *amount, *message;
    } refusals[] = {{"", "100", "卡号不能为空！"}, {"A1", "", "金额不能为空！"}, {"A1", "1.2.3", "金额不是有效的数值！"}, {"A1", "nan", "金额不是有效的数值！"},
                   {"A1", "1e308", "“当前卡中金额”：数值超出范围！数值不能超过一百亿（10000000000）。"}};
    for (const auto& r : refusals) {
        fill(dialog, {{"Edit1", r.number}, {"Edit2", r.amount}});
        dialog.save();
        EXPECT_EQ(sys.answers.lastText(), r.message) << r.number << "/" << r.amount;
    }
    // None of the refused saves may have stored a card.
    EXPECT_EQ(sys.scalar("select count(*) from w_kxxb"), "0");

    fill(dialog, {{"Edit1", "A1"}, {"Edit2", "100"}, {"Edit3", "主卡"}});
    dialog.category()->setEditText("中石化");
    dialog.save();
    EXPECT_EQ(sys.answers.lastText(), "新增保存成功！");
    EXPECT_EQ(dialog.edit("Edit1")->text(), "");
    // After the save the category box holds only the categories that stored cards use, here just
    // 中石化.
    EXPECT_EQ(dialog.category()->count(), 1); // the categories in use
    EXPECT_EQ(list.dataset().recordCount(), 1);

    // 修改 copies the row into the dialog; saving under the same number replaces the card.
    list.dataset().first();
    // Set up before BitBtn3 is clicked; the lambda checks that the clicked row was copied into the
    // dialog, then saves under the same number.
    whenDialogShows([](QWidget* w) {
        auto* d = static_cast<TFormxgkxx*>(w);
        EXPECT_EQ(d->edit("Edit1")->text(), "A1");
        EXPECT_EQ(d->edit("Edit2")->text(), "100");
        EXPECT_EQ(d->category()->currentText(), "中石化");
        d->edit("Edit2")->setText("80.5");
        d->save();
    });
    button(list, "BitBtn3")->click();
    EXPECT_EQ(sys.answers.lastText(), "修改成功！");
    EXPECT_EQ(sys.scalar("select count(*) from w_kxxb"), "1");
    EXPECT_DOUBLE_EQ(balance("A1"), 80.5);
    // The list is reloaded after the replacement and shows the new balance.
    EXPECT_EQ(column(list.dataset(), "ye"), QStringList{"80.5"});
}

TEST_F(FuelCardTest, CardDialogKeepsTopUpsSavedWhileItWasOpen)
{
    sys.exec("insert into w_kxxb(kh,klb,ye,bzsm) values('A1','中石化',100,'旧')");
    TFormykxxgl list;
    list.show();
    const struct {
        const char* typed; // into the balance box, which showed the stored balance
        const char* number;
        double after;
    } cases[] = {
        {nullptr, "A1", 300},   // only the remark changed: the top-up of 200 stays
        {"290", "A1", 490},     // the clerk took 10 off what was shown
        {"50", "B1", 50},       // another number is a new card with the typed balance
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Reloading makes the dialog show the balance as stored after the previous case, for
        // example 300 before the second case.
        list.dataset().close();
        list.dataset().open();
        list.dataset().first();
        whenDialogShows([&](QWidget* w) {
            auto* d = static_cast<TFormxgkxx*>(w);
            // Booked while the dialog already shows the older balance, as another workstation
            // would book it.
            md::SaveTopUp({QDate(2024, 5, 20), "A1", "", 200, "", ""}); // another workstation
            d->edit("Edit1")->setText(c.number);
            d->edit("Edit3")->setText("新");
            if (c.typed)
                d->edit("Edit2")->setText(c.typed);
            d->save();
            // The dialog is closed explicitly, because saving a new card keeps it open and the
            // click would not return otherwise.
            d->close(); // a new card leaves the dialog open for the next one
        });
        button(list, "BitBtn3")->click();
        EXPECT_DOUBLE_EQ(balance(c.number), c.after);
    }
    // The remark typed in the A1 cases was stored along with the balance.
    EXPECT_EQ(sys.scalar("select bzsm from w_kxxb where kh='A1'"), "新");
}

TEST_F(FuelCardTest, AfterModifyTheListStaysOnTheClickedCardForTheNextDelete)
{
    // The dialog closed by 返回, or by a save that stores the card anew under a new iid.
    for (const bool saves : {false, true}) {
        SCOPED_TRACE(saves ? "保存" : "返回");
        // Each pass starts from the same three cards, A1, B1 and C1.
        sys.exec("delete from w_kxxb");
        for (const char* kh : {"A1", "B1", "C1"})
            sys.exec(QStringLiteral("insert into w_kxxb(kh,klb,ye,bzsm) values('%1','',0,'')").arg(kh));
        TFormykxxgl list;
        list.resize(900, 600);
        list.show();
        plat::ListGrid* grid = list.grid();
        // Row 1 is B1; clicking its cell is what makes it the list's current card.
        const QRect b1 = grid->visualRect(grid->model()->index(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, b1.center());
        ASSERT_EQ(list.dataset().text("kh"), "B1");
        // A click in another list leaves its own row number behind: here that of card C1.
        CurrentRowId = sys.scalar("select iid from w_kxxb where kh='C1'").toLongLong();
        whenDialogShows([saves](QWidget* w) {
            auto* d = static_cast<TFormxgkxx*>(w);
            d->edit("Edit3")->setText("改");
            if (saves)
                d->save();
            else
                d->findChild<QPushButton*>("BitBtn2")->click();
        });
        button(list, "BitBtn3")->click();
        EXPECT_EQ(list.dataset().text("kh"), "B1");
        // Answers the delete confirmation with yes.
        sys.answers.answers.append(true);
        button(list, "BitBtn6")->click();
        // Only B1 is gone, on both passes, including the one where the save gave B1 a new iid.
        EXPECT_EQ(column(list.dataset(), "kh"), (QStringList{"A1", "C1"}));
    }
}

TEST_F(FuelCardTest, CardListSearchesByTheBeginningOfTheNumber)
{
    for (const char* kh : {"A1", "a2", "BA3"})
        sys.exec(QStringLiteral("insert into w_kxxb(kh,klb,ye,bzsm) values('%1','',0,'')").arg(kh));
    TFormykxxgl list;
    list.show();
    EXPECT_EQ(column(list.dataset(), "kh").size(), 3);
    list.searchBox()->setText("A");
    button(list, "BitBtn1")->click();
    // The match ignores case (a2 matches "A") and only works at the start of the number (BA3 does
    // not match).
    EXPECT_EQ(column(list.dataset(), "kh"), (QStringList{"A1", "a2"}));
    EXPECT_EQ(button(list, "BitBtn7"), nullptr); // no import for cards
}

TEST_F(FuelCardTest, TopUpListShowsTheLastThirtyDaysAndItsDeleteTakesTheAmountOffTheCard)
{
    sys.exec("insert into w_kxxb(kh,klb,ye,bzsm) values('A1','',150,'')");
    addTopUp("2024-04-19", "A1", 1); // 31 days ago
    addTopUp("2024-04-20", "A1", 2);
    addTopUp("2024-05-20", "A1", 50);
    addTopUp("2024-05-20", "B1", 4);
    TFormkjygl list;
    list.show();
    // From 2024-05-20 back thirty days gives 2024-04-20, so the top-up of 04-19 is not listed at
    // first.
    EXPECT_EQ(list.fromBox()->text(), "2024-04-20");
    EXPECT_EQ(list.toBox()->text(), "2024-05-20");
    EXPECT_EQ(column(list.dataset(), "czje"), (QStringList{"2", "50", "4"}));

    const struct {
        const char *card, *from, *to;
        QStringList amounts;
    } cases[] = {
        {"A", "", "", {"1", "2", "50"}},
        {"", "2024-5-20", "", {"50", "4"}},
        {"a1", "", "2024-4-19", {"1"}},
    };
    for (const auto& c : cases) {
        fill(list, {{"Edit1", c.card}, {"Edit2", c.from}, {"Edit3", c.to}});
        button(list, "BitBtn1")->click();
        EXPECT_EQ(column(list.dataset(), "czje"), c.amounts) << c.card << c.from << c.to;
    }
    // Month 13 is refused with a message rather than read as some other date.
    fill(list, {{"Edit2", "2024-13-01"}});
    button(list, "BitBtn1")->click();
    EXPECT_EQ(sys.answers.lastText(), "充值日期不是有效的日期！");

    fill(list, {{"Edit1", "A1"}, {"Edit2", "2024-05-20"}, {"Edit3", ""}});
    button(list, "BitBtn1")->click();
    // The confirmations use these answers in order: first no, then yes.
    sys.answers.answers = {false, true};
    button(list, "BitBtn6")->click(); // No
    EXPECT_DOUBLE_EQ(balance("A1"), 150);
    button(list, "BitBtn6")->click(); // Yes
    EXPECT_EQ(sys.answers.lastText(), "您确定要删除你选择的这条记录吗？");
    // The delete took the 50 of the deleted top-up off the card: 150-50=100. The list was then
    // reloaded and is empty.
    EXPECT_DOUBLE_EQ(balance("A1"), 100);
    EXPECT_TRUE(list.dataset().isEmpty());
}

TEST_F(FuelCardTest, TopUpDialogStoresTheTopUpWithItsBalanceAndRefreshesTheList)
{
    sys.exec("insert into w_kxxb(kh,klb,ye,bzsm) values('A1','中石化',100,'')");
    sys.exec("insert into w_jyzmcb(jyzmc) values('东站加油站')");
    TFormkjygl list;
    list.show();
    TFormxzcz dialog(&list);
    dialog.reset();
    // A fresh dialog shows today's date, a balance of 0, and the station names stored in w_jyzmcb.
    EXPECT_EQ(dialog.edit("Edit4")->text(), "2024-05-20");
    EXPECT_EQ(dialog.edit("eqye")->text(), "0");
    EXPECT_EQ(dialog.combo("cbjyzmc")->count(), 1);
    EXPECT_EQ(dialog.combo("cbjyzmc")->maxVisibleItems(), 22);

    // Nothing typed yet: the empty card number is the check that fails.
    dialog.BitBtn1Click();
    EXPECT_EQ(sys.answers.lastText(), "卡号，不能为空！");
    fill(dialog, {{"Edit1", "A1"}, {"Edit2", "50"}, {"Edit4", "2024-5-3x"}});
    dialog.BitBtn1Click();
    EXPECT_EQ(sys.answers.lastText(), "充值日期不是有效的日期！");
    EXPECT_EQ(sys.scalar("select count(*) from w_kczb"), "0");

    fill(dialog, {{"Edit4", "2024-5-19"}});
    dialog.combo("ComboBox1")->setEditText("中石化");
    dialog.combo("cbjyzmc")->setEditText("东站加油站");
    // 100+50=150. The new row falls within the list's thirty days, so the reloaded list shows it
    // as its first record.
    dialog.BitBtn1Click();
    EXPECT_EQ(sys.answers.lastText(), "充值成功！");
    EXPECT_DOUBLE_EQ(balance("A1"), 150);
    EXPECT_EQ(dialog.edit("Edit1")->text(), ""); // ready for the next top-up
    EXPECT_EQ(column(list.dataset(), "jyzmc"), QStringList{"东站加油站"});
    EXPECT_EQ(list.dataset().recNo(), 0);

    // An empty amount stores a top-up of 0.
    fill(dialog, {{"Edit1", "A1"}});
    dialog.BitBtn1Click();
    EXPECT_EQ(sys.scalar("select count(*) from w_kczb where czje=0"), "1");
    EXPECT_DOUBLE_EQ(balance("A1"), 150);

    // 选择 with nothing that matches says so and changes nothing.
    fill(dialog, {{"Edit1", "ZZ"}});
    dialog.BitBtn3Click();
    EXPECT_EQ(sys.answers.lastText(), "没有查询到您需要的记录！");
    // Set before the second lookup: "A" matches a card, so a choice dialog opens, and its BitBtn2
    // takes the match, copying its number, category and balance into the dialog.
    whenDialogShows([](QWidget* w) { w->findChild<QPushButton*>("BitBtn2")->click(); }); // 选择
    fill(dialog, {{"Edit1", "A"}});
    dialog.BitBtn3Click();
    EXPECT_EQ(dialog.edit("Edit1")->text(), "A1");
    EXPECT_EQ(dialog.combo("ComboBox1")->currentText(), "中石化");
    EXPECT_EQ(dialog.edit("eqye")->text(), "150");
}

TEST_F(FuelCardTest, RefuellingListTotalsTheListedRowsAndDeletesGiveTheAmountBack)
{
    sys.exec("insert into w_kxxb(kh,klb,ye,bzsm) values('A1','',110,'')");
    addRefuelling("2024-05-20", "鄂A1", "A1", 40);
    addRefuelling("2024-05-01", "鄂A2", "", 25.5);
    addRefuelling("2024-04-01", "鄂A1", "A1", 7);
    sys.exec("insert into w_cljyxxb(drq,jyje) values('2024-05-02 00:00:00',1000)"); // no plate
    TFormcljygl list;
    list.show();
    // The row of 04-01 is older than the thirty days, and the row with no plate never shows; the
    // total is written with two decimals.
    EXPECT_EQ(column(list.dataset(), "jyje"), (QStringList{"40", "25.5"}));
    EXPECT_EQ(list.totalText(), "65.50");

    const struct {
        const char *plate, *card, *from, *to, *total;
    } cases[] = {
        {"", "", "", "", "72.50"},   // an empty plate box matches every row with a plate
        {"A1", "", "", "", "47.00"},
        {"", "A", "", "", "47.00"},    // the card box: numbers that begin with its text
        {"鄂A", "", "2024-5-2", "2024-5-19", "0.00"},
    };
    for (const auto& c : cases) {
        fill(list, {{"Edit1", c.plate}, {"Edit4", c.card}, {"Edit2", c.from}, {"Edit3", c.to}});
        button(list, "BitBtn1")->click();
        EXPECT_EQ(list.totalText(), c.total) << c.plate << c.card << c.from << c.to;
    }

    fill(list, {{"Edit1", ""}, {"Edit4", ""}, {"Edit2", "2024-05-20"}, {"Edit3", "2024-05-20"}});
    button(list, "BitBtn1")->click();
    ASSERT_EQ(list.dataset().recordCount(), 1);
    sys.answers.answers = {true};
    button(list, "BitBtn6")->click();
    EXPECT_EQ(sys.answers.lastText(), "您确定要删除此条记录吗？");
    // Deleting the refuelling of 40 gives it back to card A1: 110+40=150. The total is recomputed
    // for the now empty list.
    EXPECT_DOUBLE_EQ(balance("A1"), 150);
    EXPECT_EQ(list.totalText(), "0.00");

    // 导出Excel writes the list into the file the clerk names.
    fill(list, {{"Edit2", ""}, {"Edit3", ""}});
    button(list, "BitBtn1")->click();
    const QString path = QDir(sys.programDir()).filePath("加油.xls");
    // The queued file answer stands in for the clerk's save dialog. The opener is replaced so that
    // the exported file is not opened, and is reset afterwards.
    sys.answers.files.append({path, 0});
    plat::setDesktopOpener([](const QUrl&) { return true; });
    button(list, "BitBtn4")->click();
    plat::setDesktopOpener({});
    EXPECT_EQ(sys.answers.lastText(), "数据导出完毕！");
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

TEST_F(FuelCardTest, RefuellingDialogChecksItsBoxesAndTakesTheAmountOffTheCard)
{
    sys.exec("insert into w_kxxb(kh,klb,ye,bzsm) values('A1','中石化',150,'')");
    TFormcljygl list;
    list.show();
    const QString totalBefore = list.totalText();
    TFormxzcljy dialog(&list);
    dialog.BitBtn1Click();
    // Clicking the button puts today's date into the date box.
    EXPECT_EQ(dialog.edit("Edit1")->text(), "2024-05-20");
    const struct {
        const char *day, *plate, *amount, *litres, *message;
    } refusals[] = {
        {"", "鄂A1", "40", "", "加油日期不能为空！"},
        {"2024-05-20", "", "40", "", "车牌号不能为空！"},
        {"2024-05-20", "鄂A1", "", "", "加油金额不能为空！"},
        {"2024-05-20", "鄂A1", "四十", "", "加油金额不是有效的数值！"},
        {"2024-05-20", "鄂A1", "40", "1,5", "加油升数不是有效的数值！"},
        {"20240520", "鄂A1", "40", "", "加油日期不是有效的日期！"},
    };
    for (const auto& r : refusals) {
        fill(dialog, {{"Edit1", r.day}, {"Edit2", r.plate}, {"Edit7", r.amount}, {"Edit8", r.litres}});
        dialog.BitBtn2Click();
        EXPECT_EQ(sys.answers.lastText(), r.message);
    }
    EXPECT_EQ(sys.scalar("select count(*) from w_cljyxxb"), "0");

    fill(dialog, {{"Edit1", "2024-05-20"}, {"Edit2", "鄂A1"}, {"Edit4", "A1"}, {"Edit5", "中石化"}, {"Edit7", "40"}, {"Edit8", ""}});
    // 150-40=110. An empty litres box is stored as 0, and the plate box is cleared for the next
    // entry.
    dialog.BitBtn2Click();
    EXPECT_EQ(sys.answers.lastText(), "加油保存成功！");
    EXPECT_DOUBLE_EQ(balance("A1"), 110);
    EXPECT_EQ(sys.scalar("select jysl from w_cljyxxb").toDouble(), 0);
    EXPECT_EQ(dialog.edit("Edit2")->text(), "");
    EXPECT_EQ(column(list.dataset(), "cphm"), QStringList{"鄂A1"}); // the list shows the new row...
    EXPECT_EQ(list.totalText(), totalBefore);                     // ...its total waits for 查询

    // Without a card number the refuelling is stored and no card changes.
    fill(dialog, {{"Edit2", "鄂A2"}, {"Edit7", "30"}});
    dialog.BitBtn2Click();
    EXPECT_EQ(sys.scalar("select count(*) from w_cljyxxb"), "2");
    EXPECT_DOUBLE_EQ(balance("A1"), 110);

    // The vehicle lookup offers own vehicles only.
    sys.exec("insert into w_wdclxxb(cphm,sscd) values('鄂W9','外调车队')");
    fill(dialog, {{"Edit2", "鄂W"}});
    dialog.BitBtn5Click();
    EXPECT_EQ(sys.answers.lastText(), "没有查询到您需要的记录！");
}

TEST_F(FuelCardTest, TheMainWindowOpensTheFuelCardWindowsAndTheImportWindow)
{
    // The window classes are registered before the main window is built, so that openWindow can
    // find them by class name.
    registerImportAndFuelWindows();
    TFormmain w;
    w.show();
    // Stopped so that the timer's ticks cannot act during the clicks.
    w.Timer1()->stop();
    const struct {
        const char *gate, *button, *className, *caption;
    } windows[] = {
        {"N39", "spSkinButton10", "TFormykxxgl", "油卡管理"},
        {"N40", "spSkinButton11", "TFormkjygl", "卡充值管理"},
        {"N41", "spSkinButton12", "TFormcljygl", "车辆加油管理"},
    };
    for (const auto& c : windows) {
        // Each button works only once its menu-rights gate is on.
        w.menuRights().setEnabled(c.gate, true);
        w.findChild<QPushButton*>(c.button)->click();
        plat::ChildWindow* opened = w.openWindow(c.className);
        ASSERT_NE(opened, nullptr) << c.className;
        EXPECT_EQ(opened->windowTitle(), c.caption);
    }
    QString shown;
    whenDialogShows([&](QWidget* d) {
        shown = d->windowTitle();
        // Closes the import dialog so that trigger() returns.
        d->findChild<QPushButton*>("spSkinButton5")->click();
    });
    w.menuRights().setEnabled("N2", true);
    w.findChild<QAction*>("N2")->trigger();
    EXPECT_EQ(shown, "导入资料信息");
    EXPECT_NE(w.openWindow("TFormcljygl"), nullptr); // N2 closes no other window
}

} // namespace

// The reference list windows: the search by name and by pinyin code, the delete of exactly the
// chosen row after sorting, the modify handshake with its dialog, and the count.
#include "dbware.h"
#include "jsygl.h"
#include "khzlcx.h"
#include "mainframe.h"
#include "shell.h"
#include "ygcx.h"
#include "registration.h"
#include "sfxmgl.h"
#include "spxxcx.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "xzjsy.h"
#include "xzkhzl.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ListWindowTest : public ::testing::Test {
protected:
    TestSystem sys;

    // Inserts one customer with an empty department and address. The name, code and phone are
    // pasted into the SQL text as they are.
    void addCustomer(const QString& name, const QString& code, const QString& phone)
    {
        sys.exec(QString("insert into w_khmcb(khmc,pyzjh,bmmc,lxdh,khdz) values('%1','%2','','%3','')").arg(name, code, phone));
    }
    // Collects the field's text from every record in the dataset's own order, so a comparison
    // checks the order as well as the rows.
    static QStringList column(plat::Dataset& ds, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.textAt(r, ds.fieldIndex(field));
        return out;
    }
};

// Each case fills both boxes and runs the search button. The first box matches the name or the
// pinyin code in any letter case, and the phone box narrows the result further.
TEST_F(ListWindowTest, CustomerSearchByNameOrCodeIgnoresLetterCaseAndNarrowsByPhone)
{
    addCustomer("张三物流", "zswl", "13900001111");
    addCustomer("北京ABC", "bjABC", "027-1");
    addCustomer("阿里", "al", "13900002222");
    // Showing the window runs the first search with both boxes empty.
    TFormkhzlcx w;
    w.show();
    EXPECT_EQ(column(w.dataset(), "khmc"), (QStringList{"阿里", "北京ABC", "张三物流"})); // every row, pinyin order
    EXPECT_EQ(w.countText(), "3");

    const struct {
        const char* name;
        const char* phone;
        QStringList found;
    } cases[] = {
        {"ZSW", "", {"张三物流"}},          // code, letter case ignored
        {"abc", "", {"北京ABC"}},           // name, letter case ignored
        {"三物", "", {"张三物流"}},
        {"", "1390000", {"阿里", "张三物流"}},
        {"l", "2222", {"阿里"}},            // name or code, and phone
        {"_", "", {}},                      // "_" matches itself, not any character
        {"无此人", "", {}},
    };
    // The count label must follow every search, so each case also compares it with the number of
    // rows expected.
    for (const auto& c : cases) {
        w.searchBox()->setText(QString::fromUtf8(c.name));
        w.findChild<QLineEdit*>("Edit2")->setText(QString::fromUtf8(c.phone));
        w.button("spSkinButton4")->click();
        EXPECT_EQ(column(w.dataset(), "khmc"), c.found) << c.name << " " << c.phone;
        EXPECT_EQ(w.countText(), QString::number(c.found.size()));
    }
}

// A list that fetches in parts shows its first rows at once but waits to show a count until the
// whole result has arrived.
TEST_F(ListWindowTest, ALongListShowsItsFirstRowsAndCountsOnceEveryRowIsIn)
{
    const int rows = 25000; // more than a list shows at once
    // A recursive query makes the rows 'M1'/'m1' through 'M25000'/'m25000' in one statement.
    sys.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                            "insert into w_spmcb(spmc, pyzjh) select 'M' || i, 'm' || i from n")
                 .arg(rows));
    TFormspxxcx w;
    w.show();
    // Right after showing, fewer rows have been fetched than exist, and the count label is still
    // empty.
    EXPECT_LT(w.dataset().fetchedCount(), rows);
    EXPECT_EQ(w.countText(), "");
    // QTRY keeps the event loop running for up to 20000 ms, so the rest of the rows can arrive and
    // the count appears.
    QTRY_COMPARE_WITH_TIMEOUT(w.countText(), QString::number(rows), 20000);
}

TEST_F(ListWindowTest, DeleteAsksAndRemovesExactlyTheChosenRowAfterSorting)
{
    // "张" and "张 " differ only by a trailing space, so only the row itself, not its name, can pick
    // out which one goes.
    for (const char* name : {"阿", "北", "张", "张 "}) // two drivers whose names look the same
        sys.exec(QString("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('%1','','','','','%2')").arg(name, name + QString("备")));
    // Each phone number becomes its row's iid as text, which gives every row a sort key that is
    // unique and easy to predict.
    sys.exec("update w_jsyb set lxdh = cast(iid as text)");
    TFormjsygl w;
    w.show();
    w.grid()->sortByField("lxdh", Qt::DescendingOrder); // shown: 4, 3, 2, 1
    // The iid is read before the delete so the check afterwards can prove that this exact row is
    // gone.
    const QString iid = sys.scalar("select iid from w_jsyb where lxdh = '2'");
    // With the order 4, 3, 2, 1, model row 2 is the third row shown, the one whose phone is "2".
    w.grid()->setCurrentIndex(w.grid()->model()->index(2, 0)); // the third row shown
    EXPECT_EQ(w.dataset().text("lxdh"), "2");

    // Only the first question gets a queued answer, No, so the first click deletes nothing. The
    // comment on the second click marks its question as answered Yes.
    sys.answers.answers = {false};
    w.button("BitBtn6")->click();
    EXPECT_EQ(sys.scalar("select count(*) from w_jsyb"), "4");
    w.button("BitBtn6")->click(); // Yes
    // Both clicks ask the same question, and the caption shows it is a query rather than a
    // warning.
    EXPECT_EQ(sys.answers.texts(), (QStringList{"您确定要删除此条记录吗？", "您确定要删除此条记录吗？"}));
    EXPECT_EQ(sys.answers.messages.first().caption, "询问");
    EXPECT_EQ(sys.scalar("select count(*) from w_jsyb where iid = " + iid), "0");
    EXPECT_EQ(sys.scalar("select count(*) from w_jsyb"), "3");
    EXPECT_EQ(w.dataset().recordCount(), 3); // the last search ran again
}

// The count follows the rows the list shows, also when a save in the dialog refreshed it.
TEST_F(ListWindowTest, CountFollowsTheListAfterANewRowIsSaved)
{
    // An empty table shows the count "0" rather than an empty label.
    TFormkhzlcx w;
    w.show();
    EXPECT_EQ(w.countText(), "0");
    // The handler is set up before the button click at the next step that opens the dialog. It
    // types a name into the dialog and presses its two buttons; the guard it returns has to live
    // until the click returns.
    const auto answer = whenShown<TFormxzkhzl>([](TFormxzkhzl* dialog) {
        dialog->setBoxText("Edit1", "晴川物流");
        dialog->button("spSkinButton4")->click();
        dialog->button("spSkinButton1")->click();
    });
    w.button("spSkinButton1")->click();
    // One row is stored, and the list's dataset and count label both follow the refresh that the
    // dialog's save causes.
    EXPECT_EQ(sys.scalar("select count(*) from w_khmcb"), "1");
    EXPECT_EQ(w.dataset().recordCount(), 1);
    EXPECT_EQ(w.countText(), "1");
}

// Modify, delete and export are all clicked on a list with no rows, and none of them may show any
// message.
TEST_F(ListWindowTest, DeleteModifyAndExportOnAnEmptyListDoNothing)
{
    TFormjsygl w;
    w.show();
    // The buttons are clicked in the order modify, delete, export.
    for (const char* b : {"BitBtn3", "BitBtn6", "BitBtn4"})
        w.button(b)->click();
    EXPECT_TRUE(sys.answers.messages.isEmpty());
}

// Modify needs a chosen row. rowClicked stores the row's iid in the global CurrentRowId, and the
// dialog loads its fields from that.
TEST_F(ListWindowTest, ModifyCopiesTheRowIntoTheDialogAndStoresEveryColumn)
{
    sys.exec("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('王五','男','139','4201','武汉','夜班')");
    TFormjsygl w;
    w.show();
    w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
    emit w.grid()->rowClicked(0);
    EXPECT_EQ(CurrentRowId, sys.scalar("select iid from w_jsyb").toLongLong());
    const auto answer = whenShown<TFormxzjsy>([](TFormxzjsy* dialog) {
        // The four loaded texts are joined into one string and compared, which checks sex, ID
        // number, address and remark together.
        EXPECT_EQ(dialog->boxText("cbxb") + dialog->boxText("Edit3") + dialog->boxText("Edit5") + dialog->boxText("Edit2"),
                  "男4201武汉夜班");
        dialog->setBoxText("Edit4", "138");
        dialog->button("spSkinButton4")->click();
    });
    w.button("BitBtn3")->click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"修改成功！"});
    // The whole row is read back joined together, so a column the save did not write would show up
    // here.
    EXPECT_EQ(sys.scalar("select xb || lxdh || sfzh || jtaddr || bzsm from w_jsyb"), "男1384201武汉夜班");
    EXPECT_EQ(w.dataset().text("lxdh"), "138"); // the dialog refreshed the list
}

// Two checks share this test: deleting from a searched materials list updates its count, and the
// charge-item window empties its search box when it opens.
TEST_F(ListWindowTest, MaterialsDeleteCountsAgainChargeItemsOpenWithAnEmptyBox)
{
    sys.exec("insert into w_spmcb(spmc,pyzjh) values('钢材','gc')");
    sys.exec("insert into w_spmcb(spmc,pyzjh) values('水泥','sn')");
    TFormspxxcx w;
    w.show();
    EXPECT_EQ(w.countText(), "2");
    // "SN" in upper case finds 水泥 through its code "sn".
    w.searchBox()->setText("SN");
    w.button("spSkinButton4")->click();
    EXPECT_EQ(column(w.dataset(), "spmc"), QStringList{"水泥"});
    w.button("spSkinButton3")->click();
    // With no queued answer the question is confirmed. The list then held only 水泥, so the count
    // drops to 0.
    EXPECT_EQ(sys.answers.lastText(), "您确定要删除选择的这条记录吗？");
    EXPECT_EQ(w.countText(), "0");

    sys.exec("insert into w_sfxmb(xmmc) values('过路费')");
    TFormsfxmgl items;
    // Text put into the box before show is cleared when the window is shown, and the list still
    // holds its one item.
    items.searchBox()->setText("不相干");
    items.show();
    EXPECT_EQ(items.searchBox()->text(), "");
    EXPECT_EQ(items.dataset().recordCount(), 1);
    items.close();
    // Closing the charge-item window leaves the shared dataset qty inactive.
    EXPECT_FALSE(dbhouse->qty->active());
}

TEST_F(ListWindowTest, ExportWritesTheListsRowsToTheChosenFile)
{
    QList<QUrl> opened;
    // The desktop opener is replaced by a recorder, so each exported file is counted instead of
    // being opened. It is reset at the end of the test.
    plat::setDesktopOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    sys.exec("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('王五','男','139','4201','武汉','')");
    sys.exec("insert into jf_ygb(ygxm,pyzjh,lxdh,bzsm) values('张三','zs','138','')");
    QTemporaryDir dir;
    TFormjsygl drivers;
    drivers.show();
    // Each file answer gives the file dialog's chosen path, so the export writes into the
    // temporary directory.
    sys.answers.files = {{dir.filePath("drivers.xls"), 0}};
    drivers.button("BitBtn4")->click();
    EXPECT_GT(QFileInfo(dir.filePath("drivers.xls")).size(), 0);
    TFormygcx employees;
    employees.show();
    sys.answers.files = {{dir.filePath("employees.xls"), 0}};
    employees.button("spSkinButton7")->click();
    EXPECT_GT(QFileInfo(dir.filePath("employees.xls")).size(), 0);
    // Each of the two exports asks for its file to be opened once.
    EXPECT_EQ(opened.size(), 2);
    plat::setDesktopOpener({});
}

TEST_F(ListWindowTest, EveryListIsRegisteredWithTheMainWindow)
{
    // Registering the windows fills the global registry. Each name must then give a factory whose
    // window opens with a title and without any message.
    registerMasterdataWindows();
    for (const char* name : {"TFormclxxgl", "TFormwdclgl", "TFormjsygl", "TFormkhzlcx", "TFormspxxcx", "TFormksaddrgl",
                             "TFormjsaddrgl", "TFormjyzgl", "TFormwxcgl", "TFormpjgys", "TFormsfxmgl", "TFormspcx",
                             "TFormygcx"}) {
        const auto factory = plat::WindowRegistry::instance().window(name);
        ASSERT_TRUE(factory) << name;
        std::unique_ptr<plat::ChildWindow> w(factory());
        w->show();
        EXPECT_FALSE(w->windowTitle().isEmpty()) << name;
    }
    EXPECT_TRUE(sys.answers.messages.isEmpty());
}

// Ctrl+F asks for the text to find. The queued typed answer supplies it, and a match moves the
// current row to that row.
TEST_F(ListWindowTest, CtrlFFindsInTheGridAndSaysSoInChineseWhenNothingMatches)
{
    addCustomer("张三物流", "zswl", "13900001111");
    addCustomer("阿里", "al", "13900002222");
    TFormkhzlcx w;
    w.show();
    auto find = [&](const char* text) {
        sys.answers.typed.append(QString::fromUtf8(text));
        QApplication::setActiveWindow(&w);
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_F, Qt::ControlModifier);
    };
    find("三物");
    EXPECT_EQ(w.dataset().text("khmc"), "张三物流");
    EXPECT_TRUE(sys.answers.texts().isEmpty());
    // When nothing matches, a single Chinese message appears and the current row stays on the last
    // match.
    find("无此客户");
    EXPECT_EQ(sys.answers.texts(), QStringList{"没有找到“无此客户”。"});
    EXPECT_EQ(w.dataset().text("khmc"), "张三物流");
}

} // namespace

// The report-header settings, the system initialisation and the support window, opened from
// the main menu the way the clerk opens them.
#include "adminwindows.h"
#include "global.h"
#include "main.h"
#include "testsystem.h"
#include "xtcsh.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets its own TestSystem and main window; sys is declared before frame, so the main
// window is built after the test system and destroyed before it.
class AdminWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes before show(), so the frame's menu finds the windows in the registry;
        // TearDown clears the login left there, as the registry outlives each test.
        registerAdminWindows();
        frame.show();
        // Stopping Timer1 right after show() keeps the frame's timer from opening the registered
        // login over the windows under test.
        frame.Timer1()->stop();
    }
    // WindowRegistry is a singleton that outlives the fixture, so its login is cleared here to
    // keep one test from handing its login to the next.
    void TearDown() override { plat::WindowRegistry::instance().setLogin(nullptr); }

    // Opens a window the way the clerk does and returns it by class name, or null when the item
    // opened nothing of that class. Flushing deferred deletes first lets a window closed by this
    // or an earlier step actually go, so openWindow() cannot return the stale one.
    plat::ChildWindow* open(const char* item, const char* className)
    {
        frame.openFromMenu(item);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frame.openWindow(className);
    }
    // Finds the first push button whose caption equals the UTF-8 text given, or null; captions are
    // compared whole, so a partial match does not count.
    QPushButton* button(QWidget* w, const char* caption)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(caption))
                return b;
        return nullptr;
    }
    // Lists the server database's own tables by name in sorted order: the public schema on
    // PostgreSQL, or every table except SQLite's internal ones on the embedded database.
    QStringList serverTables()
    {
        plat::Dataset q("tables", &dbhouse->adoacccon);
        q.open(TestSystem::postgres() ? "select tablename as name from pg_tables where schemaname='public' order by 1"
                                      : "select name from sqlite_master where type='table' and name not like 'sqlite%' order by 1");
        QStringList names;
        for (q.first(); !q.eof(); q.next())
            names << q.text("name");
        return names;
    }
    // The name is pasted into the SQL, so it must be a plain table name such as those
    // serverTables() returns.
    int rows(const QString& table) { return sys.scalar("select count(*) from " + table).toInt(); }
    // One row in every table that has none, so that emptying shows.
    void fillEveryTable()
    {
        // A table already holding rows is left as it is, so afterwards each table has at least one
        // row and before/after counts can tell emptied tables from kept ones.
        for (const QString& t : serverTables())
            if (rows(t) == 0)
                sys.exec("insert into " + t + " default values");
    }

    TestSystem sys;
    TFormmain frame;
};

// Each case opens one menu item and checks the class, caption and placement of what appears:
// maximised windows fill the MDI area, the support window stands at the fixed child-window corner
// instead.
TEST_F(AdminWindowsTest, EveryWindowOpensFromItsMenuItem)
{
    const struct {
        const char* item;
        const char* className;
        const char* caption;
        bool maximised;
    } cases[] = {
        {"s_xzczy", "Tuserfm", "用户管理", true},
        {"s_czysqgl", "Tyhsqglfm", "用户授权管理", true},
        {"s_qtsz", "TFormqtcs", "其它参数", true},
        {"s_csh", "TFormxtcsh", "系统初始化", true},
        {"N4", "TFormzxbz", "在线技术支持", false},
    };
    for (const auto& c : cases) {
        plat::ChildWindow* w = open(c.item, c.className);
        ASSERT_NE(w, nullptr) << c.className;
        EXPECT_EQ(w->windowTitle(), c.caption);
        // parentWidget() is the MDI sub-window holding the child, so its state, not the child's,
        // tells whether it is maximised.
        EXPECT_EQ(w->parentWidget()->isMaximized(), c.maximised) << c.className;
        if (!c.maximised) {
            EXPECT_EQ(w->parentWidget()->pos(), QPoint(ChildWindowLeft, ChildWindowTop));
        }
        // Still one sub-window after the second and later cases: opening a new item leaves the
        // previous window gone, not stacked.
        EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 1);
    }
    // No window may greet the clerk with a message just by opening.
    EXPECT_TRUE(sys.answers.messages.isEmpty());
}

TEST_F(AdminWindowsTest, ReportHeaderTextsAreSavedAsTypedEmptyOnesToo)
{
    GlobalSettings->s_gsmc = "晴川货运公司";
    GlobalSettings->s_gsdz = "武汉市";
    GlobalSettings->s_gsdh = "027-1";
    plat::ChildWindow* w = open("s_qtsz", "TFormqtcs");
    ASSERT_NE(w, nullptr);
    auto* name = w->findChild<QLineEdit*>("Edit5");
    EXPECT_EQ(name->text(), "晴川货运公司");
    EXPECT_EQ(w->findChild<QLineEdit*>("Edit6")->text(), "武汉市");
    EXPECT_EQ(w->findChild<QLineEdit*>("Edit7")->text(), "027-1");
    // The window keeps dbhouse->qck open while it is shown and closes it again when BitBtn6 closes
    // the window, as checked at the end.
    EXPECT_TRUE(dbhouse->qck->active());

    name->setText("新公司");
    w->findChild<QLineEdit*>("Edit6")->clear();
    w->findChild<QPushButton*>("BitBtn5")->click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"保存成功！"});
    // Reads the settings file anew, so the check covers what the save wrote to disk and not only
    // GlobalSettings in memory; the cleared address must be stored empty, not kept at its old
    // value.
    const TGlobal onDisk(GlobalSettings->path());
    EXPECT_EQ(onDisk.s_gsmc, "新公司");
    EXPECT_EQ(onDisk.s_gsdz, "");
    EXPECT_EQ(onDisk.s_gsdh, "027-1");

    w->findChild<QPushButton*>("BitBtn6")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.openWindow("TFormqtcs"), nullptr);
    EXPECT_FALSE(dbhouse->qck->active());
}

// Each case puts one unstorable text in one box; the refusal names the box and either says the
// text holds a control character or lists the characters the settings file cannot store, in the
// order typed.
TEST_F(AdminWindowsTest, ReportHeaderTextsTheSettingsFileCannotHoldAreRefusedAndNothingIsWritten)
{
    const struct {
        const char* box;
        QString text;
        QString message;
    } cases[] = {
        {"Edit6", QStringLiteral("武汉\n青山区"), QStringLiteral("“公司地址”：文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。")},
        {"Edit5", QStringLiteral("晴川😀货运₩"), QStringLiteral("“公司名称”：设置文件存不下这些字符：😀₩，无法保存！请删除后重新输入。")},
        {"Edit7", QStringLiteral("027-한국"), QStringLiteral("“公司电话”：设置文件存不下这些字符：한국，无法保存！请删除后重新输入。")},
    };
    for (const auto& c : cases) {
        GlobalSettings->s_gsmc = "晴川货运公司";
        GlobalSettings->s_gsdz = "武汉市";
        GlobalSettings->s_gsdh = "027-1";
        // Saving known values first gives every round the same starting file, whose bytes are kept
        // to prove the refused save wrote nothing.
        ASSERT_TRUE(GlobalSettings->SaveSettings());
        QFile file(GlobalSettings->path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        plat::ChildWindow* w = open("s_qtsz", "TFormqtcs");
        ASSERT_NE(w, nullptr);
        auto* box = w->findChild<QLineEdit*>(c.box);
        box->setText(c.text);
        // Cleared here so that only the message of the save click is compared.
        sys.answers.messages.clear();
        w->findChild<QPushButton*>("BitBtn5")->click();
        EXPECT_EQ(sys.answers.texts(), QStringList{c.message}) << c.box;
        // Focus goes back to the offending box so the clerk can correct it.
        EXPECT_EQ(box->window()->focusWidget(), box) << c.box;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << c.box;
        file.close();
        // The address must also stay unchanged in memory, not just on disk, whichever box was
        // refused.
        EXPECT_EQ(GlobalSettings->s_gsdz, "武汉市") << c.box;
        // Closed and flushed so the next round opens a fresh window showing the settings just
        // saved.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A directory in the settings file's place makes the write fail; the clerk must get exactly one
// error, not the success message.
TEST_F(AdminWindowsTest, ReportHeaderSaveThatCannotWriteSaysSo)
{
    plat::ChildWindow* w = open("s_qtsz", "TFormqtcs");
    ASSERT_NE(w, nullptr);
    // A folder where the settings file belongs: nothing can be written there.
    const QString path = GlobalSettings->path();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkdir(path));
    w->findChild<QLineEdit*>("Edit5")->setText("新公司");
    w->findChild<QPushButton*>("BitBtn5")->click();
    ASSERT_EQ(sys.answers.messages.size(), 1);
    EXPECT_EQ(sys.answers.messages[0].kind, plat::Message::Error);
    EXPECT_EQ(sys.answers.messages[0].text, "设置文件无法写入，保存失败！");
    // Removes the directory so later tests can write the settings file again.
    QDir().rmdir(path);
}

TEST_F(AdminWindowsTest, InitialisationEmptiesExactlyItsThirtyTables)
{
    // Collects the tables of every step; 30 entries is the count the test name promises.
    QStringList emptied;
    for (const auto& step : TFormxtcsh::steps())
        emptied << step.tables;
    ASSERT_EQ(emptied.size(), 30);
    fillEveryTable();
    QHash<QString, int> before;
    for (const QString& t : serverTables())
        before.insert(t, rows(t));
    // The local database's w_ysmxb row count, to show initialisation leaves the local database
    // alone.
    const int localRows = sys.localScalar("select count(*) from w_ysmxb").toInt();

    plat::ChildWindow* w = open("s_csh", "TFormxtcsh");
    // The scripted answer false declines the confirmation, so nothing may be emptied; w_clxxb,
    // filled above, still holds its one row.
    sys.answers.answers = {false};
    button(w, "初始化")->click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"您确定要初始化吗？"});
    EXPECT_EQ(sys.answers.messages.first().caption, "询问");
    EXPECT_EQ(rows("w_clxxb"), 1);

    // With the scripted answers cleared, the confirmation goes through and the success message
    // follows it.
    sys.answers.clear();
    button(w, "初始化")->click();
    EXPECT_EQ(sys.answers.texts(), (QStringList{"您确定要初始化吗？", "数据清除成功！"}));
    // Every server table is checked: those named by a step must be empty, every other keeps
    // exactly its earlier count.
    for (const QString& t : serverTables()) {
        if (emptied.contains(t))
            EXPECT_EQ(rows(t), 0) << qPrintable(t);
        else
            EXPECT_EQ(rows(t), before.value(t)) << qPrintable(t);
    }
    // These tables must still hold rows after initialisation.
    for (const char* kept : {"userk", "yhqxb", "fcd", "scd", "cl_fpb", "jf_ygb", "x_zyb", "dd_fzb", "jf_ckb"})
        EXPECT_GT(rows(kept), 0) << kept;
    EXPECT_EQ(sys.localScalar("select count(*) from w_ysmxb").toInt(), localRows);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // On success the window closes itself.
    EXPECT_EQ(frame.openWindow("TFormxtcsh"), nullptr);
}

TEST_F(AdminWindowsTest, FailingInitialisationEmptiesNothing)
{
    fillEveryTable();
    dbhouse->adoacccon.run("drop table x_cwmxb"); // the last delete fails
    plat::ChildWindow* w = open("s_csh", "TFormxtcsh");
    button(w, "初始化")->click();
    // Two messages: the confirmation, then the error from the failed delete.
    ASSERT_EQ(sys.answers.messages.size(), 2);
    EXPECT_EQ(sys.answers.messages[1].kind, plat::Message::Error);
    // Tables of earlier steps still hold their one row: the deletes are undone together rather
    // than kept up to the failing one.
    for (const char* table : {"jf_khzlb", "w_clxxb", "dd_hkb", "w_yshzb", "x_cwhzb"})
        EXPECT_EQ(rows(table), 1) << table;
    // The progress bar is back at 0 after the failure.
    EXPECT_EQ(w->findChild<QProgressBar*>("pg1")->value(), 0);
    EXPECT_EQ(frame.openWindow("TFormxtcsh"), w); // the window stays open
}

// Runs with no contact, a short one and a long one; only the company's own name and phone may be
// shown, each on a label big enough to show it whole.
TEST_F(AdminWindowsTest, SupportWindowNamesOnlyTheCompanysOwnContactAndClaimsNoUpgrade)
{
    // Joins the texts of visible labels with '|', so hidden labels cannot satisfy or spoil the
    // checks below.
    auto shownTexts = [](QWidget* w) {
        QStringList texts;
        for (const QLabel* label : w->findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        return texts.join('|');
    };
    const struct {
        const char *name, *phone;
        QStringList shown;
    } cases[] = {
        {"", "", {}},
        {"晴川货运公司", "027-1", {"公司名称：晴川货运公司", "公司电话：027-1"}},
        {"湖北省武汉市晴川货运物流有限责任公司第二分公司", "027-88889999-8001",
         {"公司名称：湖北省武汉市晴川货运物流有限责任公司第二分公司", "公司电话：027-88889999-8001"}},
    };
    // A fixed frame size makes the fit checks run against the same MDI area in every case.
    frame.resize(1024, 768);
    for (const auto& c : cases) {
        GlobalSettings->s_gsmc = c.name;
        GlobalSettings->s_gsdh = c.phone;
        plat::ChildWindow* w = open("N4", "TFormzxbz");
        ASSERT_NE(w, nullptr);
        const QString texts = shownTexts(w);
        EXPECT_TRUE(texts.contains("请与贵公司的系统管理员联系")) << texts.toStdString();
        for (const QString& line : c.shown)
            EXPECT_TRUE(texts.contains(line)) << texts.toStdString();
        // Every line whole: each label as tall and wide as its text, inside the window, and the
        // window inside the frame.
        for (const QLabel* label : w->findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            EXPECT_TRUE(w->rect().contains(QRect(label->mapTo(w, QPoint(0, 0)), label->size()))) << label->text().toStdString();
        }
        EXPECT_TRUE(frame.mdiArea()->viewport()->rect().contains(w->parentWidget()->geometry()));
        // Nothing to click through to, and no number but the company's own.
        EXPECT_FALSE(texts.contains("href")) << texts.toStdString();
        // With the company's phone taken out, any digit left would be some other number shown to
        // the clerk.
        QString rest = texts;
        rest.remove(c.phone);
        EXPECT_FALSE(rest.contains(QRegularExpression("[0-9]"))) << texts.toStdString();
        // The upgrade button only tells the clerk no upgrade is offered and changes nothing.
        button(w, "自动升级")->click();
        EXPECT_EQ(sys.answers.lastText(), "本软件不提供自动升级，未做任何更改。");
        // Returning closes the window, so the next case opens it anew with the new settings.
        button(w, "返回")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frame.openWindow("TFormzxbz"), nullptr);
    }
}

} // namespace

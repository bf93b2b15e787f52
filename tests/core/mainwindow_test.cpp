// The main window: start-up without the local database, the menu's starting state, and the
// opening pattern of business windows (gate, one window at a time, a fresh instance).
#include "apppaths.h"
#include "childwindow.h"
#include "main.h"
#include "runlock.h"
#include "settingsshapes.h"
#include "startup.h"
#include "testsystem.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QTest>
#include "shell.h"

#include <gtest/gtest.h>

namespace {

int g_closedDatasets = 0;

class ProbeWindow : public plat::ChildWindow {
public:
    explicit ProbeWindow(const QString& title)
    {
        setWindowTitle(title);
        if (title == QLatin1String("TFormclmttj"))
            setTitleButtons(TitleButtons::None);
        if (title == QLatin1String("TFormwxdjgl"))
            setShowsMaximized(false);
    }
    void closeDatasets() override { ++g_closedDatasets; }
};

void registerProbes()
{
    for (const char* name : {"TFormclysgl", "TFormysyskgl", "TFormcwszgl", "TFormcwskgl", "TFormclxxgl", "TFormclmttj",
                             "TFormwxdjgl"}) {
        const QString title = QString::fromUtf8(name);
        plat::WindowRegistry::instance().addWindow(title, [title] { return new ProbeWindow(title); });
    }
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QPushButton* button(TFormmain& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromUtf8(name));
}

QAction* item(TFormmain& w, const char* name)
{
    return w.findChild<QAction*>(QString::fromUtf8(name));
}

// The program started from a fresh folder with the login replaced by a probe.
struct ProgramStart {
    QTemporaryDir dir;
    bool loginRan = false;
    ProgramStart() { plat::setProgramFilePath(dir.filePath("qcfleet")); }
    ~ProgramStart()
    {
        plat::setProgramFilePath(QString());
        plat::WindowRegistry::instance().setLogin(nullptr);
    }
    int run()
    {
        plat::WindowRegistry::instance().setLogin([this](QWidget*, plat::MainFrame&) { loginRan = true; });
        QTimer::singleShot(10000, [] { QCoreApplication::exit(7); }); // a hang fails, never blocks
        return runProgram();
    }
};

TEST(Startup, MissingLocalDatabaseEndsWithBddataErrorAndSavesTheSettings)
{
    ProgramStart start;
    plat::ScriptedAnswerer answers;
    EXPECT_EQ(start.run(), 0);
    // The usual text, then the cause; the driver's text in the details.
    EXPECT_EQ(answers.texts(), QStringList{"bddata error\n数据库文件不存在。请用安装程序建立数据库。"});
    EXPECT_FALSE(answers.messages.first().details.isEmpty());
    EXPECT_FALSE(start.loginRan);
    EXPECT_TRUE(QFile::exists(start.dir.filePath("qcfleet.ini")));
    EXPECT_FALSE(QFile::exists(start.dir.filePath("dat/tqvdemo.db")));
    // Nobody has logged in yet: the log does not name the code of the login box.
    QFile log(start.dir.filePath("qcfleet.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(line.contains("操作员 (未登录)\t")) << qPrintable(line);
}

TEST(Startup, DoesNotStartWhileARestoreHoldsTheDataFolder)
{
    ProgramStart start;
    plat::DataFolderLock restore;
    ASSERT_TRUE(restore.acquire(plat::dataFolder(), plat::DataFolderLock::Mode::Exclusive, nullptr));
    plat::ScriptedAnswerer answers;
    EXPECT_EQ(start.run(), 1);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().startsWith("管理员正在恢复或升级数据")) << qPrintable(answers.texts().first());
    EXPECT_FALSE(start.loginRan);
}

TEST(Startup, UnreadableSettingsFileStopsWithItsNameAndIsLeftAsItWas)
{
    ProgramStart start;
    const QByteArray damaged("[Judge]\r\nserver_type=postgres\r\n\0\0\r\n", 35); // zero bytes: no text
    {
        QFile f(start.dir.filePath("qcfleet.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    plat::ScriptedAnswerer answers;
    EXPECT_EQ(start.run(), 1);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains(start.dir.filePath("qcfleet.ini"))) << qPrintable(answers.texts().first());
    EXPECT_FALSE(start.loginRan);
    QFile f(start.dir.filePath("qcfleet.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
}

// A settings file the program would misread stops it before the login, naming the line: the
// workstation never goes on with the embedded database in place of the server it names.
TEST(Startup, MisreadSettingsStopTheProgramByTheirLine)
{
    for (const SettingsShape& c : kSettingsShapes) {
        if (c.line == 0)
            continue;
        ProgramStart start;
        {
            QFile f(start.dir.filePath("qcfleet.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        plat::ScriptedAnswerer answers;
        EXPECT_EQ(start.run(), 1) << c.what;
        ASSERT_EQ(answers.texts().size(), 1) << c.what;
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("第 %1 行").arg(c.line))) << c.what << qPrintable(answers.texts().first());
        EXPECT_FALSE(start.loginRan) << c.what;
    }
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerProbes();
        g_closedDatasets = 0;
    }
    TestSystem sys;
};

TEST_F(MainWindowTest, StartingStateOfMenuAndNavigation)
{
    TFormmain w;
    EXPECT_EQ(w.windowTitle(), "晴川货运公司车辆费用管理软件");
    for (const char* name : {"N18", "N30", "N38", "N3", "N43", "s_sjtj", "s_xzczy", "s_csh", "N42", "N2"})
        EXPECT_FALSE(w.menuRights().isEnabled(name)) << name;
    for (const char* name : {"N9", "N4", "n22", "N52", "m_jcsjgl", "About"})
        EXPECT_TRUE(w.menuRights().isEnabled(name)) << name;
    for (const char* name : {"N31", "N32", "N34", "N35", "N39", "N40", "N41", "N6", "N2", "N5", "N42", "s_xhmxcx", "N50", "N51"})
        EXPECT_FALSE(item(w, name)->isVisible()) << name;
    EXPECT_TRUE(item(w, "N18")->isVisible());
    EXPECT_EQ(item(w, "N9")->shortcut(), QKeySequence(Qt::Key_F1));
    w.show();
    for (const char* name : {"spSkinButton13", "spSkinButton15", "spSkinButton6", "spSkinButton2", "spSkinButton3",
                             "spSkinButton14", "spSkinButton16"})
        EXPECT_TRUE(button(w, name)->isVisible()) << name;
    for (const char* name : {"spSkinButton1", "spSkinButton5", "spSkinButton4", "spSkinButton12", "bitxtts"})
        EXPECT_FALSE(button(w, name)->isVisible()) << name;
    EXPECT_EQ(w.statusText(0), "当前操作员：");
    EXPECT_EQ(w.statusText(2), "日期：");
    EXPECT_TRUE(w.Timer1()->isActive()); // the login follows one second after the first show
    EXPECT_EQ(w.Timer1()->interval(), 1000);
}

TEST_F(MainWindowTest, GatedButtonsAndOneWindowAtATime)
{
    TFormmain w;
    w.show();
    w.Timer1()->stop();
    w.menuRights().setEnabled("N38", true);
    w.menuRights().setEnabled("N30", true);
    w.menuRights().setEnabled("N44", true);

    button(w, "spSkinButton13")->click();
    plat::ChildWindow* first = w.openWindow("TFormclysgl");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->parentWidget()->isMaximized());
    EXPECT_TRUE(first->parentWidget()->windowFlags() & Qt::WindowCloseButtonHint);

    // The same button again: the window is closed and a fresh instance opened.
    QPointer<plat::ChildWindow> old = first;
    button(w, "spSkinButton13")->click();
    flushDeletes();
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(w.openWindow("TFormclysgl"), nullptr);
    EXPECT_EQ(g_closedDatasets, 1);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);

    // No right: a message, and the open window stays.
    for (const char* gated : {"spSkinButton6", "spSkinButton15", "spSkinButton5"}) {
        sys.answers.clear();
        button(w, gated)->click();
        EXPECT_EQ(sys.answers.texts(), QStringList{"您没有此操作权限"}) << gated;
        EXPECT_NE(w.openWindow("TFormclysgl"), nullptr) << gated;
    }

    // No gate: opens for everyone, replacing the open one.
    button(w, "spSkinButton16")->click();
    flushDeletes();
    EXPECT_EQ(w.openWindow("TFormclysgl"), nullptr);
    ASSERT_NE(w.openWindow("TFormclmttj"), nullptr);
    // A window without title-bar buttons is left through its own buttons only.
    EXPECT_FALSE(w.openWindow("TFormclmttj")->parentWidget()->windowFlags() & Qt::WindowCloseButtonHint);

    button(w, "spSkinButton2")->click();
    button(w, "spSkinButton3")->click();
    flushDeletes();
    EXPECT_EQ(w.openWindow("TFormcwskgl"), nullptr);
    EXPECT_NE(w.openWindow("TFormclxxgl"), nullptr);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);

    // A hidden button gated by a hidden item follows the granted state, not Qt's.
    w.menuRights().setEnabled("N42", true);
    sys.answers.clear();
    button(w, "spSkinButton5")->click();
    flushDeletes();
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_NE(w.openWindow("TFormwxdjgl"), nullptr);

    // Menu items open without a gate of their own.
    item(w, "N38")->trigger();
    flushDeletes();
    EXPECT_NE(w.openWindow("TFormclysgl"), nullptr);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
}

TEST_F(MainWindowTest, TheTitleNamesTheWindowInUse)
{
    TFormmain w;
    w.show();
    w.Timer1()->stop();
    QApplication::setActiveWindow(&w);
    for (const char* item : {"N38", "N30", "N44", "N42"})
        w.menuRights().setEnabled(item, true);
    // Each window in turn, the later ones replacing the earlier; the last one not maximised.
    for (const auto& [buttonName, title] : {std::pair{"spSkinButton13", "TFormclysgl"}, std::pair{"spSkinButton3", "TFormclxxgl"},
                                           std::pair{"spSkinButton16", "TFormclmttj"}, std::pair{"spSkinButton5", "TFormwxdjgl"}}) {
        button(w, buttonName)->click();
        flushDeletes();
        ASSERT_NE(w.openWindow(QString::fromUtf8(title)), nullptr) << title;
        EXPECT_EQ(w.windowTitle(), QString("晴川货运公司车辆费用管理软件 - [%1]").arg(QString::fromUtf8(title)));
    }
    w.CloseOtherWindows();
    flushDeletes();
    EXPECT_EQ(w.windowTitle(), "晴川货运公司车辆费用管理软件");

    // A maximised window left through its own 返回: its name goes, and so does its frame.
    button(w, "spSkinButton13")->click();
    flushDeletes();
    ASSERT_NE(w.openWindow("TFormclysgl"), nullptr);
    w.openWindow("TFormclysgl")->close();
    flushDeletes();
    EXPECT_EQ(w.windowTitle(), "晴川货运公司车辆费用管理软件");
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}

// A function whose window this build lacks: the gate first, then a message instead of nothing.
TEST_F(MainWindowTest, MissingWindowIsGatedThenReported)
{
    // Runs while this build lacks the query's window.
    if (plat::WindowRegistry::instance().has("TFormsjgzcx"))
        GTEST_SKIP() << "the window is built";
    TFormmain w;
    w.show();
    w.Timer1()->stop();
    item(w, "N53")->trigger();
    EXPECT_TRUE(sys.answers.texts().isEmpty());
    w.menuRights().setEnabled("N53", true);
    sys.answers.clear();
    item(w, "N53")->trigger();
    EXPECT_EQ(sys.answers.texts(), QStringList{"此功能暂不可用！"});
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, LoginOutcomeDecidesWhetherTheMainWindowStays)
{
    for (const bool success : {true, false}) {
        TFormmain w;
        int runs = 0;
        plat::WindowRegistry::instance().setLogin([&](QWidget*, plat::MainFrame& frame) {
            ++runs;
            frame.setStatusText(1, "admin");
            LoginSucceeded = success;
        });
        w.show();
        ASSERT_TRUE(w.Timer1()->isActive());
        QTest::qWait(1300);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(w.Timer1()->isActive());
        EXPECT_EQ(w.isVisible(), success);
        EXPECT_EQ(w.statusText(1), "admin");
        plat::WindowRegistry::instance().setLogin(nullptr);
    }
}

TEST_F(MainWindowTest, HelpOpensTheDocumentBesideTheProgramOrNothing)
{
    QList<QUrl> opened;
    plat::setDesktopOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    TFormmain w;
    item(w, "N9")->trigger();
    EXPECT_TRUE(opened.isEmpty());
    QFile f(TFormmain::helpDocumentPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 help}");
    f.close();
    item(w, "N9")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), TFormmain::helpDocumentPath());
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    plat::setDesktopOpener(nullptr);
}

} // namespace

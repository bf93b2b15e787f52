// The rights editor: granting a group, a function or everything, revoking one right or all,
// and the refusals, on the rights table.
#include "admintest.h"
#include "datasetlist.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "yhsqgl.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Two operators whose names share a prefix are added beside the seeded administrator before the
// window opens on them.
class RightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        admintest::addOperator("clerk", "张三", "07", "123");
        admintest::addOperator("clerk2", "张三丰", "08", "123");
        open();
    }
    void TearDown() override { closeWindow(); }

    // A new window reads the operators afresh, so a test that adds one reopens through here.
    void open()
    {
        window = new Tyhsqglfm;
        window->show();
    }
    // The null check lets a test close the window itself, after which TearDown does nothing.
    void closeWindow()
    {
        if (window) {
            window->close();
            delete window;
            window = nullptr;
        }
    }
    DatasetList* list(const char* name) { return window->findChild<DatasetList*>(name); }
    QComboBox* codes() { return window->findChild<QComboBox*>("ComboBox1"); }
    // An unknown code makes findText return -1, which leaves no operator chosen.
    void choose(const QString& code) { codes()->setCurrentIndex(codes()->findText(code)); }
    // A synthetic focus-in with a mouse reason stands for clicking into a list; which buttons are
    // on depends on the list entered last.
    void enter(const char* name)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(list(name), &in);
    }
    QStringList items(const char* name)
    {
        QStringList out;
        for (int i = 0; i < list(name)->count(); ++i)
            out << list(name)->item(i)->text();
        return out;
    }
    // Read straight from the database in iid order, so the tests check the order rows were written
    // in, not only the set.
    QStringList rights(const QString& code)
    {
        plat::Dataset q("rights", &dbhouse->adoacccon);
        q.setSql("select funcename from yhqxb where loginuser=:c order by iid");
        q.setText("c", code);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.text("funcename");
        return out;
    }
    void pickGroup(const QString& caption) { list("Look1")->setCurrentRow(items("Look1").indexOf(caption)); }

    TestSystem sys;
    Tyhsqglfm* window = nullptr;
};

TEST_F(RightsTest, ShowsGroupsFunctionsAndOperatorsWithButtonsOff)
{
    // Three operators and none chosen; five groups, eighteen functions in all, and the four
    // buttons off.
    EXPECT_EQ(codes()->count(), 3);
    EXPECT_EQ(codes()->currentIndex(), -1);
    EXPECT_EQ(items("Look1"), (QStringList{"基础数据管理", "日常管理", "数据统计管理", "操作员管理", "系统维护"}));
    EXPECT_EQ(items("look3").size(), 18);
    pickGroup("日常管理");
    EXPECT_EQ(items("look3"), (QStringList{"车辆运输管理", "运输应收款管理", "财务收付款管理", "财务账期对账管理", "发票管理", "车辆维修管理"}));
    for (const char* b : {"SB1", "sb2", "SB3", "SB4"})
        EXPECT_FALSE(button(*window, b)->isEnabled()) << b;
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xDD, 0x1A, 0x63));

    // Entering a list without an operator changes no button.
    enter("Look1");
    EXPECT_FALSE(button(*window, "SB1")->isEnabled());
    choose("clerk");
    EXPECT_EQ(window->findChild<QLineEdit*>("Edit1")->text(), "张三"); // not 张三丰 of clerk2
    enter("Look1");
    // Entering the groups list turns on the grant buttons and marks its label red; entering Look2
    // swaps to the revoke buttons and moves the red mark.
    EXPECT_TRUE(button(*window, "SB1")->isEnabled());
    EXPECT_TRUE(button(*window, "sb2")->isEnabled());
    EXPECT_FALSE(button(*window, "SB3")->isEnabled());
    EXPECT_TRUE(window->findChild<QLabel*>("LabelLook1")->styleSheet().contains("red"));
    enter("Look2");
    EXPECT_FALSE(button(*window, "SB1")->isEnabled());
    EXPECT_TRUE(button(*window, "SB3")->isEnabled());
    EXPECT_TRUE(button(*window, "SB4")->isEnabled());
    EXPECT_TRUE(window->findChild<QLabel*>("LabelLook2")->styleSheet().contains("red"));
    EXPECT_FALSE(window->findChild<QLabel*>("LabelLook1")->styleSheet().contains("red"));

    closeWindow();
    // Closing restores the white tooltip palette and leaves funk and yhgrant inactive.
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));
    EXPECT_FALSE(dbhouse->funk->active());
    EXPECT_FALSE(dbhouse->yhgrant->active());
}

TEST_F(RightsTest, GrantingAGroupWritesItAndItsFunctionsOnce)
{
    choose("clerk");
    enter("Look1");
    pickGroup("日常管理");
    for (int round = 0; round < 2; ++round) {
        button(*window, "SB1")->click();
        // The group's own right plus its six functions, 1 + 6 = 7; the second round writes no
        // duplicates.
        EXPECT_EQ(rights("clerk"), (QStringList{"m_rccl", "N38", "N3", "N43", "N44", "N45", "N42"})) << round;
    }
    EXPECT_EQ(items("Look2").size(), 7);
    EXPECT_EQ(items("Look2").first(), "日常管理");
    EXPECT_TRUE(rights("clerk2").isEmpty());
    EXPECT_EQ(rights("admin").size(), 38);
}

TEST_F(RightsTest, GrantingAFunctionRewritesItsGroup)
{
    choose("clerk");
    pickGroup("数据统计管理");
    enter("look3");
    list("look3")->setCurrentRow(2);
    button(*window, "SB1")->click();
    // Granting function 2 writes its group first, then the function; granting function 0 rewrites
    // the group, so m_sjtj moves behind N555, and the double click does the same, ending with four
    // rows.
    EXPECT_EQ(rights("clerk"), (QStringList{"m_sjtj", "N555"}));
    list("look3")->setCurrentRow(0);
    button(*window, "SB1")->click();
    EXPECT_EQ(rights("clerk"), (QStringList{"N555", "m_sjtj", "s_sjtj"}));
    // A double click on a function grants it whichever list was entered last.
    enter("Look1");
    list("look3")->setCurrentRow(1);
    emit list("look3")->itemDoubleClicked(list("look3")->item(1));
    EXPECT_EQ(rights("clerk"), (QStringList{"N555", "s_sjtj", "m_sjtj", "N53"}));
    EXPECT_EQ(items("Look2").size(), 4);
}

TEST_F(RightsTest, DoubleClickWithoutAnOperatorIsRefused)
{
    enter("Look1");
    emit list("Look1")->itemDoubleClicked(list("Look1")->item(0));
    ASSERT_EQ(sys.answers.messages.size(), 1);
    EXPECT_EQ(sys.answers.messages[0].text, "没有选择权限等级，操作无效!");
    EXPECT_EQ(sys.answers.messages[0].kind, plat::Message::Error);
    EXPECT_EQ(sys.answers.messages[0].caption, "提示");
    // Nothing is written: the 38 rows are all the administrator's.
    EXPECT_EQ(sys.scalar("select count(*) from yhqxb"), "38");
}

TEST_F(RightsTest, GrantAllNeedsNoPlaceholderAndLeavesOtherOperatorsAlone)
{
    // A real operator coded "K" keeps its own rights.
    admintest::addOperator("K", "凯", "11", "1");
    admintest::grant("K", {"N45"});
    // Reopened so the code box lists K.
    window->close();
    delete window;
    open();
    choose("clerk");
    // Granted after choosing, yet gone after grant all: clerk's rights become exactly the
    // administrator's 38, in its order, while K keeps N45.
    admintest::grant("clerk", {"N7"});
    enter("Look1");
    button(*window, "sb2")->click();
    const QStringList all = rights("admin");
    EXPECT_EQ(rights("clerk"), all);
    EXPECT_EQ(all.size(), 38);
    EXPECT_EQ(all.mid(0, 5), (QStringList{"m_jcsjgl", "m_rccl", "m_sjtj", "m_czygl", "m_xtwh"}));
    EXPECT_EQ(rights("K"), QStringList{"N45"});
    EXPECT_EQ(items("Look2").size(), 38);
    // For the administrator too.
    choose("admin");
    // Granting all to the administrator leaves its list unchanged.
    button(*window, "sb2")->click();
    EXPECT_EQ(rights("admin"), all);
}

TEST_F(RightsTest, RevokeOneOrAllButNeverTheAdministrator)
{
    admintest::grant("clerk", {"m_rccl", "N38", "N3"});
    choose("clerk");
    enter("Look2");
    list("Look2")->setCurrentRow(0);
    button(*window, "SB3")->click();
    EXPECT_EQ(rights("clerk"), (QStringList{"N38", "N3"})); // the group goes, its functions stay
    EXPECT_EQ(items("Look2"), (QStringList{"N38", "N3"}));
    button(*window, "SB4")->click();
    // Revoke all clears every row of the operator and reports it.
    EXPECT_EQ(sys.answers.texts(), QStringList{"用户权限删除成功！"});
    EXPECT_TRUE(rights("clerk").isEmpty());
    EXPECT_TRUE(items("Look2").isEmpty());

    // Both revokes refuse the administrator with the 提示 caption, and its 38 rights stay.
    for (const char* b : {"SB3", "SB4"}) {
        choose("admin");
        enter("Look2");
        sys.answers.clear();
        button(*window, b)->click();
        EXPECT_EQ(sys.answers.texts(), QStringList{"超级用户不能修改!"}) << b;
        EXPECT_EQ(sys.answers.messages.value(0).caption, "提示");
    }
    EXPECT_EQ(rights("admin").size(), 38);
}

TEST_F(RightsTest, EmptyCodeIsRefusedByEveryAction)
{
    QPushButton* sb2 = button(*window, "sb2");
    // With no operator chosen the buttons are off, so they are enabled by hand to reach each
    // action's own empty-code check.
    sb2->setEnabled(true);
    button(*window, "SB3")->setEnabled(true);
    button(*window, "SB4")->setEnabled(true);
    for (const char* b : {"sb2", "SB3", "SB4"}) {
        sys.answers.clear();
        button(*window, b)->click();
        EXPECT_EQ(sys.answers.texts(), QStringList{"代号不能为空！"}) << b;
    }
    EXPECT_EQ(sys.scalar("select count(*) from yhqxb"), "38");
}

TEST(RightsOpening, TrimsTheFirstOperatorsCodeOnlyWhenThatIsFree)
{
    // Opening trims the first operator's code only when the trimmed code is free: " boss " becomes
    // "boss", "clerk " stays because clerk exists, admin is unchanged, and no row is added.
    const struct {
        const char* first;
        const char* stored;
    } cases[] = {{"admin", "admin"}, {" boss ", "boss"}, {"clerk ", "clerk "}};
    for (const auto& c : cases) {
        TestSystem sys;
        admintest::addOperator("clerk", "张三", "07", "1");
        sys.exec(QString("update userk set dm='%1' where dm='admin'").arg(c.first));
        auto* window = new Tyhsqglfm;
        window->show();
        EXPECT_EQ(sys.scalar("select dm from userk where userid='01'"), c.stored) << c.first;
        EXPECT_EQ(sys.scalar("select count(*) from userk"), "2");
        window->close();
        delete window;
    }
}

} // namespace

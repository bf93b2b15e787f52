// The operator window and its password boxes: new, modify, delete and password change, with
// every check, on the stored operators.
#include "Dialog.h"
#include "admintest.h"
#include "listgrid.h"
#include "mmlr1fm.h"
#include "passwordhash.h"
#include "testsystem.h"
#include "user.h"
#include "windowdriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {


// Each test starts from the seeded administrator plus an added operator "clerk" (identifier 07,
// password 123) holding two rights, with the operator window shown; the first test expects exactly
// these two rows.
class OperatorsTest : public ::testing::Test {
protected:
    // The operator is written before the window is built, so the window opens on it; operators
    // added later are only seen once dbhouse->quserk is opened again, as the modify and delete
    // tests do.
    void SetUp() override
    {
        admintest::addOperator("clerk", "张三", "07", "123");
        // The rename test expects both of these rows to follow the operator to its new code.
        admintest::grant("clerk", {"m_rccl", "N38"});
        window = new Tuserfm;
        window->resize(900, 600);
        window->show();
    }
    void TearDown() override
    {
        window->close();
        delete window;
    }

    void press(const char* caption)
    {
        // Compares the visible caption, decoded from UTF-8 so the Chinese captions match, and
        // clicks the first match; FAIL is fatal and names the caption that was not found.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(caption)) {
                b->click();
                return;
            }
        FAIL() << caption;
    }
    void clickRow(const QString& code)
    {
        // Clicks a row as a user would: the code is located in the dataset, its record number
        // mapped to the grid row shown, and the centre of that row's first cell clicked; the last
        // assertion proves the click made that operator current.
        auto* grid = window->findChild<plat::ListGrid*>("DBGrid1");
        ASSERT_TRUE(dbhouse->quserk->locate("dm", code)) << qPrintable(code);
        // The mapping is needed because the grid can show an extra row for an unsaved new
        // operator, so view rows and record numbers need not agree.
        const QModelIndex index = grid->model()->index(grid->shownRow(dbhouse->quserk->recNo()), 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        ASSERT_EQ(dbhouse->quserk->text("dm"), code);
    }
    void fill(const QString& code, const QString& name, const QString& id)
    {
        box(*window, "DBEdit1")->setText(code);
        box(*window, "DBEdit2")->setText(name);
        box(*window, "DBEdit3")->setText(id);
        // setText does not emit textEdited, so the identifier box's signal is emitted by hand for
        // whatever the window does on an edit of it.
        emit box(*window, "DBEdit3")->textEdited(id);
    }
    // Answers the password box with a password, or cancels it (an empty optional).
    DialogWatch passwordBox(std::optional<QString> password, Shows shows = Shows::Surely)
    {
        // The handler runs when a TDialogfm appears: BitBtn1 confirms the typed password, BitBtn2
        // cancels; Shows::Perhaps lets a test allow that the box never appears. Each test keeps
        // the returned watch in a local across the press that opens the box.
        return whenShown<TDialogfm>(
            [password](TDialogfm* d) {
                if (password) {
                    d->Edit1->setText(*password);
                    d->BitBtn1->click();
                } else {
                    d->BitBtn2->click();
                }
            },
            shows);
    }
    // Returns the query's single value as text, so counts compare as strings such as "2".
    QString stored(const QString& sql) { return sys.scalar(sql); }

    // Records each message the window shows, with text and caption, and supplies the yes or no
    // answers given to questions.
    TestSystem sys;
    Tuserfm* window = nullptr;
};

TEST_F(OperatorsTest, NewOperatorIsStoredWithAHashedPassword)
{
    // The code box starts read-only, and the boxes cap code, name and identifier at 7, 10 and 2
    // characters.
    EXPECT_EQ(dbhouse->quserk->recordCount(), 2);
    EXPECT_TRUE(box(*window, "DBEdit1")->isReadOnly());
    EXPECT_EQ(box(*window, "DBEdit1")->maxLength(), 7);
    EXPECT_EQ(box(*window, "DBEdit2")->maxLength(), 10);
    EXPECT_EQ(box(*window, "DBEdit3")->maxLength(), 2);
    press("新增");
    EXPECT_FALSE(box(*window, "DBEdit1")->isReadOnly());
    EXPECT_EQ(box(*window, "DBEdit1")->text(), "");
    fill("lisi", "李四", "12");
    // The watch answers 4567 when Save asks for the new operator's password.
    auto answer = passwordBox(QString("4567"));
    press("保存");
    EXPECT_TRUE(sys.answers.messages.isEmpty()) << qPrintable(sys.answers.texts().join('|'));
    EXPECT_EQ(stored("select loginuser from userk where dm='lisi'"), "李四");
    EXPECT_EQ(stored("select userid from userk where dm='lisi'"), "12");
    // A new operator is stored with yfjejx set to 1 and an empty ckmc; pd is checked through
    // verifyPassword rather than compared as text.
    EXPECT_EQ(stored("select yfjejx from userk where dm='lisi'"), "1");
    EXPECT_EQ(stored("select ckmc from userk where dm='lisi'"), "");
    EXPECT_TRUE(plat::verifyPassword(stored("select pd from userk where dm='lisi'"), "4567"));
    // After the save the window is back to browsing, with the new operator current among three.
    EXPECT_TRUE(box(*window, "DBEdit1")->isReadOnly());
    EXPECT_EQ(dbhouse->quserk->recordCount(), 3);
    EXPECT_EQ(dbhouse->quserk->text("dm"), "lisi");
}

TEST_F(OperatorsTest, NewShowsAnEmptyCurrentRowUntilItIsSavedOrDropped)
{
    auto* grid = window->findChild<plat::ListGrid*>("DBGrid1");
    // The new row is the model's third and last row, current, with an empty first cell and "*" in
    // its vertical header, while the dataset still holds two operators.
    auto newRowIsCurrent = [&] {
        const int last = grid->model()->rowCount() - 1;
        return grid->model()->rowCount() == 3 && grid->currentIndex().row() == last
               && grid->model()->index(last, 0).data().toString().isEmpty()
               && grid->model()->headerData(last, Qt::Vertical).toString() == "*";
    };
    // Each way out of the new row: a click or a key to the operator that was current, 取消, a save.
    const struct {
        const char* way;
        std::function<void()> leave;
        QString current;
    } ways[] = {
        {"click", [&] { clickRow("clerk"); }, "clerk"},
        {"key", [&] { QTest::keyClick(grid, Qt::Key_Up); }, "clerk"},
        {"cancel", [&] { press("取消"); }, "clerk"},
        {"save",
         [&] {
             fill("lisi", "李四", "12");
             auto answer = passwordBox(QString("4567"));
             press("保存");
         },
         "lisi"},
    };
    // Each way starts from clerk current, so every way but save should land back on clerk. Save
    // must stay last: newRowIsCurrent wants exactly three model rows, which holds only while two
    // operators are stored.
    for (const auto& w : ways) {
        clickRow("clerk");
        press("新增");
        EXPECT_TRUE(newRowIsCurrent()) << w.way;
        EXPECT_EQ(grid->rowCountShown(), 2) << w.way; // the stored operators only
        EXPECT_EQ(box(*window, "DBEdit1")->text(), "") << w.way;
        w.leave();
        // Once left, the placeholder is gone: model rows equal dataset records again and the
        // grid's current row maps to the dataset's current record.
        EXPECT_EQ(grid->model()->rowCount(), dbhouse->quserk->recordCount()) << w.way;
        EXPECT_EQ(grid->datasetRow(grid->currentIndex().row()), dbhouse->quserk->recNo()) << w.way;
        EXPECT_EQ(dbhouse->quserk->text("dm"), w.current) << w.way;
        EXPECT_EQ(box(*window, "DBEdit1")->text(), w.current) << w.way;
        EXPECT_TRUE(box(*window, "DBEdit2")->isReadOnly()) << w.way;
    }
    // Only the save way writes a row: 2 + 1 = 3.
    EXPECT_EQ(stored("select count(*) from userk"), "3");
}

TEST_F(OperatorsTest, SaveChecksEachBoxInOrderBeforeAskingForAPassword)
{
    // The cases follow the order of the checks: code, name, identifier, its length of two, then
    // uniqueness; 07 is clerk's identifier and 01 the administrator's.
    const struct {
        const char* code;
        const char* name;
        const char* id;
        const char* message;
        const char* focus;
    } cases[] = {
        {"", "李四", "12", "请输入用户代号!", "DBEdit1"},
        {"lisi", "", "12", "请输入用户姓名!", "DBEdit2"},
        {"lisi", "李四", "", "请输入用户ID号!", "DBEdit3"},
        {"lisi", "李四", "1", "输入用户ID号长度应为2位!", "DBEdit3"},
        {"lisi", "李四", "07", "用户ID不能重复！", nullptr},
        {"lisi", "李四", "01", "用户ID不能重复！", nullptr},
    };
    window->activateWindow();
    for (const auto& c : cases) {
        sys.answers.clear();
        press("新增");
        fill(c.code, c.name, c.id);
        // No case should reach the password box, so it may stay unshown; shown() == 0 then proves
        // each refusal comes before the password is asked.
        auto answer = passwordBox(QString("1"), Shows::Perhaps);
        press("保存");
        // Processes events briefly so a box that opened late would still be counted.
        QTest::qWait(30);
        EXPECT_EQ(sys.answers.texts(), QStringList{c.message}) << c.message;
        EXPECT_EQ(answer.shown(), 0) << c.message;
        // Only the box checks, the cases with a focus, are checked for the 提示 caption.
        if (c.focus) {
            EXPECT_EQ(sys.answers.messages.first().caption, "提示");
        }
        // Cancel drops the unsaved row so the next case starts from New again; nothing is written,
        // hence two rows at the end.
        press("取消");
    }
    EXPECT_EQ(stored("select count(*) from userk"), "2");
}

TEST_F(OperatorsTest, IdentifierBoxTakesOnlyNumericKeys)
{
    box(*window, "DBEdit3")->clear();
    QTest::keyClicks(box(*window, "DBEdit3"), "a1b");
    // Letters are dropped and digits kept: "a1b" leaves "1", while a minus key passes and gives
    // "1-".
    EXPECT_EQ(box(*window, "DBEdit3")->text(), "1");
    QTest::keyClicks(box(*window, "DBEdit3"), "-");
    EXPECT_EQ(box(*window, "DBEdit3")->text(), "1-");
}

TEST_F(OperatorsTest, PasswordBoxRefusesWhatTheLoginWouldRefuseAndCancelStoresNothing)
{
    press("新增");
    fill("lisi", "李四", "12");
    // "1.5" is refused inside the box, which stays open; then the clerk cancels.
    auto answer = whenShown<TDialogfm>([this](TDialogfm* d) {
        d->Edit1->setText("1.5");
        d->BitBtn1->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(sys.answers.texts(), QStringList{"密码必须为数字值！"});
        d->Edit1->clear();
        d->BitBtn1->click(); // empty: refused as well
        EXPECT_TRUE(d->isVisible());
        d->BitBtn2->click();
    });
    press("保存");
    // Cancelling stores no operator, yet the typed one stays in the boxes, so a second Save can
    // finish it.
    EXPECT_EQ(stored("select count(*) from userk"), "2");
    // The typed operator is still there to be saved.
    EXPECT_EQ(box(*window, "DBEdit1")->text(), "lisi");
    sys.answers.clear();
    // A negative number counts as numeric, so -12 is accepted and stored.
    auto again = passwordBox(QString("-12"));
    press("保存");
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_TRUE(plat::verifyPassword(stored("select pd from userk where dm='lisi'"), "-12"));
}

TEST_F(OperatorsTest, CancelInThePasswordBoxKeepsTheAdministratorsPassword)
{
    clickRow("admin");
    const QString before = stored("select pd from userk where dm='admin'");
    // A cancelled box leaves pd exactly as it was; the confirmed one that follows replaces it,
    // while the administrator keeps code admin and identifier 01.
    auto answer = passwordBox(std::nullopt);
    press("保存"); // browse mode: a new password for the current operator, unless cancelled
    EXPECT_EQ(stored("select pd from userk where dm='admin'"), before);
    auto reset = passwordBox(QString("55"));
    press("保存");
    EXPECT_TRUE(plat::verifyPassword(stored("select pd from userk where dm='admin'"), "55"));
    EXPECT_EQ(stored("select dm from userk where userid='01'"), "admin");
}

TEST_F(OperatorsTest, ModifyKeepsCodesAndIdentifiersUniqueAndMovesRights)
{
    // "Admin" differs from the administrator's code only by case; reopening the dataset ordered by
    // iid puts it after admin and clerk.
    admintest::addOperator("Admin", "假管理员", "09", "1");
    dbhouse->quserk->open("select * from userk order by iid");
    clickRow("Admin");
    // Modify refuses "Admin" as the superuser too and leaves the code box closed, whereas delete
    // below lets it go.
    press("修改");
    EXPECT_EQ(sys.answers.texts(), QStringList{"超级用户不能修改！"});
    EXPECT_TRUE(box(*window, "DBEdit1")->isReadOnly());

    clickRow("clerk");
    sys.answers.clear();
    press("修改");
    EXPECT_FALSE(box(*window, "DBEdit1")->isReadOnly());
    // Another operator's identifier: refused, also on a changed row.
    fill("clerk", "张三", "09");
    // No password box is prepared: 09 belongs to Admin, so this save is refused before any
    // password is asked.
    press("保存");
    EXPECT_EQ(sys.answers.texts(), QStringList{"用户ID不能重复！"});
    // Its own identifier is no clash; another operator's code is.
    sys.answers.clear();
    // Keeping its own 07 is allowed, but Admin is another operator's code, so this save is
    // refused.
    fill("Admin", "张三", "07");
    auto answer = passwordBox(QString("1"));
    press("保存");
    EXPECT_EQ(sys.answers.texts(), QStringList{"用户重复，请重新输入!"});
    // The refused save wrote nothing: clerk is still stored once.
    EXPECT_EQ(stored("select count(*) from userk where dm='clerk'"), "1");
    EXPECT_EQ(box(*window, "DBEdit1")->text(), "clerk"); // the change was dropped

    sys.answers.clear();
    clickRow("clerk");
    press("修改");
    // A rename that keeps its own identifier goes through, and the two rights granted in SetUp
    // move from clerk to wang.
    fill("wang", "王五", "07");
    auto rename = passwordBox(QString("8"));
    press("保存");
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_EQ(stored("select loginuser from userk where dm='wang'"), "王五");
    EXPECT_EQ(stored("select count(*) from yhqxb where loginuser='wang'"), "2");
    EXPECT_EQ(stored("select count(*) from yhqxb where loginuser='clerk'"), "0");
}

TEST_F(OperatorsTest, AdministratorsCodeStaysClosedWhenReachedWithTheKeys)
{
    clickRow("clerk");
    EXPECT_FALSE(box(*window, "DBEdit1")->isReadOnly());
    auto* grid = window->findChild<plat::ListGrid*>("DBGrid1");
    // Up from clerk reaches the administrator; its code box closes for a keyboard move just as for
    // a click, so the typed x is not taken and the save keeps code admin under identifier 01.
    QTest::keyClick(grid, Qt::Key_Up);
    ASSERT_EQ(dbhouse->quserk->text("dm"), "admin");
    EXPECT_TRUE(box(*window, "DBEdit1")->isReadOnly());
    QTest::keyClicks(box(*window, "DBEdit1"), "x");
    auto answer = passwordBox(QString("1"));
    press("保存");
    EXPECT_EQ(stored("select dm from userk where userid='01'"), "admin");
}

TEST_F(OperatorsTest, MovingToAnotherRowDropsWhatWasTyped)
{
    clickRow("clerk");
    press("修改");
    fill("zzz", "改名", "07");
    // Leaving an unsaved modify drops it: coming back shows the stored clerk with the boxes
    // read-only, and no zzz was written.
    clickRow("admin");
    clickRow("clerk");
    EXPECT_EQ(box(*window, "DBEdit1")->text(), "clerk");
    EXPECT_EQ(box(*window, "DBEdit2")->text(), "张三");
    EXPECT_TRUE(box(*window, "DBEdit2")->isReadOnly());
    EXPECT_EQ(stored("select count(*) from userk where dm='zzz'"), "0");
}

TEST_F(OperatorsTest, DeleteRefusesTheAdministratorAndTheLastOperatorAndTakesRightsAlong)
{
    admintest::addOperator("Admin", "假管理员", "09", "1");
    admintest::grant("Admin", {"N43"});
    dbhouse->quserk->open("select * from userk order by iid");

    clickRow("admin");
    // For the administrator the confirmation is asked first and answered yes; the superuser
    // refusal follows it.
    sys.answers.answers = {true};
    press("删除");
    EXPECT_EQ(sys.answers.texts(), (QStringList{"您确定要删除该记录吗？!", "超级用户，不能删除!"}));
    EXPECT_EQ(sys.answers.messages.first().caption, "提示");

    clickRow("clerk");
    sys.answers.clear();
    // Answering no to the confirmation leaves all three operators.
    sys.answers.answers = {false};
    press("删除");
    EXPECT_EQ(stored("select count(*) from userk"), "3");

    // The exact comparison lets "Admin" go, with its rights.
    for (const char* code : {"Admin", "clerk"}) {
        clickRow(code);
        // After clear each confirmation is taken as yes, as both deletes go through; each code's
        // rights rows go with it, while admin keeps its 38.
        sys.answers.clear();
        press("删除");
        EXPECT_EQ(sys.answers.texts(), QStringList{"您确定要删除该记录吗？!"}) << code;
        EXPECT_EQ(stored(QString("select count(*) from userk where dm='%1'").arg(code)), "0");
        EXPECT_EQ(stored(QString("select count(*) from yhqxb where loginuser='%1'").arg(code)), "0");
    }
    EXPECT_EQ(stored("select count(*) from yhqxb where loginuser='admin'"), "38");

    sys.answers.clear();
    // With only the administrator left, the last-operator check refuses at once, without asking to
    // confirm.
    press("删除");
    EXPECT_EQ(sys.answers.texts(), QStringList{"系统至少要有一条用户登录记录!"});
    EXPECT_EQ(stored("select count(*) from userk"), "1");
}

TEST_F(OperatorsTest, PasswordChangeNeedsTheOldPassword)
{
    clickRow("clerk");
    // 321 is wrong, and 0123 is refused too though it equals 123 as a number, so the old password
    // is not compared by numeric value; 123 succeeds and sets 888.
    const struct {
        const char* old;
        const char* message;
    } cases[] = {{"321", "原密码输入不对！"}, {"0123", "原密码输入不对！"}, {"123", "密码成功更改！"}};
    for (const auto& c : cases) {
        sys.answers.clear();
        auto answer = whenShown<Tmmlr1_fm>([&](Tmmlr1_fm* box) {
            box->Edit1->setText(c.old);
            box->Edit2->setText("888");
            box->Edit3->setText("888");
            box->BitBtn1->click();
        });
        press("密码修改");
        EXPECT_EQ(sys.answers.texts(), QStringList{c.message}) << c.old;
    }
    EXPECT_TRUE(plat::verifyPassword(stored("select pd from userk where dm='clerk'"), "888"));

    // Closed with the window button: nothing changes.
    sys.answers.clear();
    // Closing the box with its window button instead of BitBtn1 shows no message and keeps 888.
    auto closed = whenShown<Tmmlr1_fm>([](Tmmlr1_fm* box) {
        box->Edit1->setText("888");
        box->close();
    });
    press("密码修改");
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_TRUE(plat::verifyPassword(stored("select pd from userk where dm='clerk'"), "888"));
}

TEST(PasswordEntryBox, ChecksItsBoxesInOrder)
{
    TestSystem sys;
    // Empty and mismatch refusals carry the 系统 caption, non-numeric ones 提示; each keeps the box
    // open and unconfirmed, with focus on the box named.
    const struct {
        const char *old, *fresh, *again, *message, *caption, *focus;
    } cases[] = {
        {"", "1", "1", "请重输新密码！", "系统", "Edit1"},
        {"1", "", "1", "请输入新确认密码！", "系统", "Edit2"},
        {"1", "2", "", "请重输确认密码！", "系统", "Edit3"},
        {"1", "2", "3", "新密码与确认密码不相符,请重输！", "系统", "Edit3"},
        {"1", "2.5", "2.5", "密码必须为数字值！", "提示", "Edit2"},
        {"1", "2\n", "2\n", "密码必须为数字值！", "提示", "Edit2"}, // pasted with its line end
    };
    for (const auto& c : cases) {
        sys.answers.clear();
        // A fresh box for each case, shown and activated because QApplication::focusWidget only
        // reports a widget of the active window.
        Tmmlr1_fm box;
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        box.Edit1->setText(c.old);
        box.Edit2->setText(c.fresh);
        box.Edit3->setText(c.again);
        box.BitBtn1->click();
        EXPECT_EQ(sys.answers.texts(), QStringList{c.message}) << c.message;
        EXPECT_EQ(sys.answers.messages.value(0).caption, c.caption) << c.message;
        EXPECT_FALSE(box.confirmed()) << c.message;
        EXPECT_TRUE(box.isVisible()) << c.message;
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), c.focus)
            << c.message;
    }
    // Confirming needs no shown box: matching numeric entries, a negative one included, confirm it
    // and the accessors return the typed texts.
    Tmmlr1_fm box;
    box.Edit1->setText("1");
    box.Edit2->setText("-7");
    box.Edit3->setText("-7");
    box.BitBtn1->click();
    EXPECT_TRUE(box.confirmed());
    EXPECT_EQ(box.oldPassword(), "1");
    EXPECT_EQ(box.newPassword(), "-7");
}

} // namespace

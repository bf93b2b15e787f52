// Remembered summary texts: found by part or start of the text, copied or picked in the dialog,
// learned once, deleted without touching the ledger.
#include "dczyxx.h"
#include "listgrid.h"
#include "testsystem.h"
#include "windowdriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SummaryTest : public ::testing::Test {
protected:
    TestSystem sys;
    QLineEdit box;

    void SetUp() override
    {
        summary::LearnSummary("运费收款");
        summary::LearnSummary("预收运费");
        summary::LearnSummary("油费");
    }

    // Runs the pick; while its dialog is open, acts in it (when it opens at all).
    bool pick(const QString& typed, summary::Match match, const std::function<void(TFormdczyxx&)>& inDialog = {})
    {
        box.setText(typed);
        const auto answer = whenShown<TFormdczyxx>(
            [&](TFormdczyxx* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "摘要信息查询");
                inDialog(*dialog);
            },
            Shows::Perhaps);
        summary::PickSummary(nullptr, &box, match);
        QApplication::processEvents();
        return answer.shown() > 0;
    }
};

TEST_F(SummaryTest, ContainsAndPrefixFormsCopyOrOpenTheDialog)
{
    // Contains: two matches open the dialog, 选择 copies the current row (pinyin order).
    EXPECT_TRUE(pick("运", summary::Match::Contains, [&](TFormdczyxx& d) {
        EXPECT_EQ(d.DBGrid1->dataset()->recordCount(), 2);
        press(d, "BitBtn1");
    }));
    EXPECT_EQ(box.text(), "预收运费"); // yu before yun

    // Prefix: one match is copied without a dialog.
    EXPECT_FALSE(pick("运", summary::Match::Prefix));
    EXPECT_EQ(box.text(), "运费收款");

    // No match: the box stays as typed; 返回 leaves it too.
    EXPECT_FALSE(pick("停车", summary::Match::Contains));
    EXPECT_EQ(box.text(), "停车");
    EXPECT_TRUE(pick("", summary::Match::Contains, [&](TFormdczyxx& d) {
        EXPECT_EQ(d.DBGrid1->dataset()->recordCount(), 3); // an empty box lists every text
        press(d, "BitBtn2");
    }));
    EXPECT_EQ(box.text(), "");
    EXPECT_TRUE(sys.answers.messages.isEmpty());
}

TEST_F(SummaryTest, LearnsOnceAndDeletesInTheDialog)
{
    summary::LearnSummary("运费收款");
    summary::LearnSummary("");
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb"), "3");
    sys.exec("insert into dd_hkb(zddh,zy,bz) values('CW1','油费','应付款')");

    EXPECT_TRUE(pick("", summary::Match::Contains, [&](TFormdczyxx& d) {
        d.Edit1->setText("油");
        press(d, "spSkinButton1"); // 查询 matches the start
        EXPECT_EQ(d.DBGrid1->dataset()->recordCount(), 1);
        press(d, "BitBtn3"); // 删除, at once
        EXPECT_EQ(d.DBGrid1->dataset()->recordCount(), 0);
        press(d, "BitBtn3"); // nothing left: nothing happens
        QTest::keyClick(d.DBGrid1, Qt::Key_Return); // Enter on an empty list stays
        EXPECT_TRUE(d.isVisible());
        press(d, "BitBtn2");
    }));
    EXPECT_EQ(sys.scalar("select count(*) from x_zyb where zymc='油费'"), "0");
    EXPECT_EQ(sys.scalar("select zy from dd_hkb where zddh='CW1'"), "油费");
}

} // namespace

// The reconciliation window: its runs, what it shows after reopening, the head filter, the row
// colours, the delete of the working statement and the history save.
#include "clock.h"
#include "cwlsdz.h"
#include "cwskgl.h"
#include "xgcwdz.h"
#include "listgrid.h"
#include "paintlog.h"
#include "reconcile.h"
#include "testsystem.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The customer that every single-customer run uses. SetUp gives it two orders and one receipt, and
// gives the second customer one order.
const QString Jia = "甲物流";

// Each test builds a fresh TestSystem. Because SetUp fixes the clock first, the default dates the
// window puts in its boxes can be checked exactly.
class CwskglTest : public ::testing::Test {
protected:
    // sys exposes `exec` and `scalar` for the history tables and `localScalar` for the working
    // statement's local tables. It also exposes `module`, whose datasets the windows fill, and
    // `answers`, which records every shown message and feeds queued yes/no replies.
    TestSystem sys;

    void SetUp() override
    {
        // With the clock at 2024-07-10, a new window proposes the month up to that day, 2024-06-10
        // to 2024-07-10.
        plat::fixClock(QDateTime(QDate(2024, 7, 10), QTime(9, 30)));
        OperatorName = "对账员";
        // Two customers are stored so that the all-customers run has more than one head line to
        // list.
        for (const QString& name : {Jia, QString("乙运输")})
            sys.exec(QString("insert into w_khmcb(khmc) values('%1')").arg(name));
        // Jia has orders of 500 on 03-05 and 300 on 05-05, and a receipt of 100 on 03-01. The
        // order rows are inserted before the earlier-dated receipt, which is what makes insertion
        // order differ from date order.
        sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,srje) values('YS1','%1','2024-03-05 00:00:00','鄂A1',500)").arg(Jia));
        sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,srje) values('YS2','%1','2024-05-05 00:00:00','鄂A1',300)").arg(Jia));
        sys.exec(QString("insert into dd_hkb(zddh,khmc,djrq,hkje,bz,zy,khbh) values('CW1','%1','2024-03-01 00:00:00',100,'应收款','运费','鄂A1')").arg(Jia));
        sys.exec("insert into w_yshzb(djh,khmc,djrq,cphm,srje) values('YS3','乙运输','2024-03-05 00:00:00','鄂B1',80)");
    }
    // Releasing the fixed clock keeps it from leaking into later tests.
    void TearDown() override { plat::releaseClock(); }

    // Reads one field for every record by row index, so the list follows the dataset's current
    // order.
    QStringList column(plat::Dataset* dataset, const QString& field)
    {
        QStringList values;
        for (int r = 0; r < dataset->recordCount(); ++r)
            values << dataset->textAt(r, dataset->fieldIndex(field));
        return values;
    }
    // The button must exist under that object name. Clicking it runs the slot as a user's click
    // would.
    static void press(QWidget& w, const char* name) { w.findChild<QPushButton*>(name)->click(); }
};

// The inner scope destroys the first window before the second one opens, so the second sees only
// what the module's datasets and the local tables kept.
TEST_F(CwskglTest, RunShowsTheStatementAndReopeningShowsItInInsertionOrder)
{
    {
        TFormcwskgl window;
        window.show();
        // The history tab and the save button start hidden.
        EXPECT_FALSE(window.pgc->isTabVisible(1));
        EXPECT_FALSE(window.BitBtn3->isVisible());
        EXPECT_EQ(window.Edit2->text(), "2024-06-10");
        EXPECT_EQ(window.Edit3->text(), "2024-07-10");

        // Running with no customer only shows a message and does nothing else.
        press(window, "BitBtn1");
        EXPECT_EQ(sys.answers.messages.value(0).text, "客户名称不能为空！");
        window.Edit1->setText(Jia);
        // The unpadded start date is accepted, because only the end date is reported as invalid.
        window.Edit2->setText("2024-3-1");
        window.Edit3->setText("不是日期");
        press(window, "BitBtn1");
        EXPECT_EQ(sys.answers.messages.value(1).text, "账期截止日期不是有效的日期！");
        // A refused run writes no line to the local statement table.
        EXPECT_EQ(sys.localScalar("select count(*) from x_cwmxb"), "0");

        window.Edit3->setText("2024-05-31");
        press(window, "BitBtn1");
        // A valid run adds no message, so the count stays at the two refusals.
        EXPECT_EQ(sys.answers.messages.size(), 2);
        // Sort order: the March receipt before the March order.
        EXPECT_EQ(column(sys.module->qcwhzbd, "strdrq"),
                  (QStringList{"上期余额(欠款)", "2024-03-01", "2024-03-05", "小计", "2024-05-05", "小计", "总计"}));
        // The head dataset gets one row, for the customer that was run.
        EXPECT_EQ(column(sys.module->qplhz, "khmc"), QStringList{Jia});

    }
    // On reopening, the lines are read back without the run's date sort. The 03-05 order therefore
    // comes back ahead of the 03-01 receipt.
    TFormcwskgl again;
    again.show();
    EXPECT_EQ(column(sys.module->qcwhzbd, "strdrq"),
              (QStringList{"上期余额(欠款)", "2024-03-05", "2024-03-01", "小计", "2024-05-05", "小计", "总计"}));
    // Tab 3 and back: tab 1 is empty until the next run; saving then does nothing.
    again.pgc->setCurrentIndex(2);
    again.pgc->setCurrentIndex(0);
    // Leaving for the third tab and coming back closes the statement dataset.
    EXPECT_FALSE(sys.module->qcwhzbd->active());
    // The slot is called directly because its button is hidden. `scalar` reads the history table,
    // which stays empty.
    again.BitBtn3Click();
    EXPECT_EQ(sys.scalar("select count(*) from x_cwmxb"), "0");
}

// The darkest or lightest against the background: the contrast ratio (1 to 21) between the
// cell's background and the pixel of its text that stands out most.
double textContrast(const QImage& cell)
{
    // This is the sRGB relative luminance. Each channel is linearised (a short linear segment near
    // black, a 2.4 power above it) and then weighted. White gives 1 and black gives 0, so white
    // against black is (1 + 0.05) / (0 + 0.05) = 21.
    const auto luminance = [](QRgb c) {
        const auto lin = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
    };
    // The background is sampled one pixel in from the left edge at mid-height. This assumes no
    // text is drawn there.
    const double background = luminance(cell.pixel(1, cell.height() / 2));
    // Starting at 1 means a cell of a single colour returns the lowest possible ratio.
    double best = 1;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const double l = luminance(cell.pixel(x, y));
            // Dividing the larger luminance by the smaller keeps every ratio at 1 or above,
            // whichever side is darker.
            best = std::max(best, (std::max(l, background) + 0.05) / (std::min(l, background) + 0.05));
        }
    return best;
}

// Subtotals and the total stand out in their colours, and a selected one still reads on the
// selection's colour.
TEST_F(CwskglTest, SubtotalAndTotalLinesReadInTheirColoursAndWhenSelected)
{
    TFormcwskgl window;
    window.show();
    window.Edit1->setText(Jia);
    window.Edit2->setText("2024-03-01");
    window.Edit3->setText("2024-05-31");
    press(window, "BitBtn1");
    const QStringList labels = column(sys.module->qcwhzbd, "strdrq");
    // `indexOf` finds the first record carrying the label, so for the subtotal label this is the
    // March subtotal. `shownRow` turns that record index into the grid's displayed row.
    plat::ListGrid* grid = window.findChild<plat::ListGrid*>("DBGridEh2");
    ASSERT_NE(grid, nullptr);
    const struct {
        const char* label;
        QColor colour;
    } lines[] = {{"小计", Qt::magenta}, {"总计", Qt::red}, {"2024-03-05", Qt::black}};
    for (const auto& line : lines) {
        const int row = grid->shownRow(int(labels.indexOf(line.label)));
        ASSERT_GE(row, 0) << line.label;
        const QModelIndex index = grid->model()->index(row, 0);
        for (bool selected : {false, true}) {
            // The option is built by hand and painted through the grid's delegate into an
            // offscreen image filled with the base colour. This makes the result independent of
            // the window being exposed or scrolled.
            QStyleOptionViewItem option;
            option.initFrom(grid->viewport());
            option.rect = QRect(0, 0, 90, 22);
            option.state |= QStyle::State_Enabled;
            if (selected)
                option.state |= QStyle::State_Selected;
            option.showDecorationSelected = true;
            QImage cell(option.rect.size(), QImage::Format_RGB32);
            cell.fill(grid->palette().color(QPalette::Base));
            QPainter painter(&cell);
            grid->itemDelegate()->paint(&painter, option, index);
            painter.end();
            // Only the unselected paint must contain the exact text colour. At least one pixel has
            // to match fully, since antialiased edges blend into the background.
            if (!selected) {
                // The text's own colour is among the cell's pixels.
                bool found = false;
                for (int y = 0; y < cell.height() && !found; ++y)
                    for (int x = 0; x < cell.width() && !found; ++x)
                        found = QColor(cell.pixel(x, y)) == line.colour;
                EXPECT_TRUE(found) << line.label;
            }
            // The same contrast floor of 3 applies whether or not the row is selected.
            EXPECT_GE(textContrast(cell), 3.0) << line.label << (selected ? " selected" : "");
        }
    }
}

// Edit8 and Edit9 give the period for the all-customers run that BitBtn18 starts. Only March is
// covered, so the 05-05 order is left out.
TEST_F(CwskglTest, AllCustomersWithFiltersAndDelete)
{
    TFormcwskgl window;
    window.show();
    window.Edit8->setText("2024-03-01");
    window.Edit9->setText("2024-03-31");
    press(window, "BitBtn18");
    EXPECT_EQ(column(sys.module->qplhz, "khmc"), (QStringList{Jia, "乙运输"}));
    // These are the detail lines of the first head row, Jia: opening, the 03-01 receipt, the 03-05
    // order, subtotal and total.
    EXPECT_EQ(column(sys.module->qplmx, "khbh").size(), 5); // opening, order, receipt, subtotal, total
    EXPECT_EQ(column(sys.module->qplmx, "strdrq").last(), "总计");

    window.rbb3->click(); // 结清款记录: none
    EXPECT_EQ(sys.module->qplhz->recordCount(), 0);
    window.rbb2->click(); // 欠款记录
    // Both customers owe money in March, so both head lines come back.
    EXPECT_EQ(sys.module->qplhz->recordCount(), 2);

    // A reopened window leaves tab 1 empty after an all-customers run.
    {
        // A second window opened while the first still exists finds the statement dataset closed,
        // yet the head filter's result is kept.
        TFormcwskgl other;
        other.show();
        EXPECT_FALSE(sys.module->qcwhzbd->active());
        EXPECT_EQ(sys.module->qplhz->recordCount(), 2);
    }
    // A declined confirmation deletes nothing, so both head rows remain.
    sys.answers.answers = {false};
    press(window, "BitBtn29");
    EXPECT_EQ(sys.localScalar("select count(*) from x_cwhzb"), "2");
    sys.answers.answers = {true};
    press(window, "BitBtn29");
    // Joining two "0" strings into "00" checks that both local tables are empty in one comparison.
    EXPECT_EQ(sys.localScalar("select count(*) from x_cwmxb") + sys.localScalar("select count(*) from x_cwhzb"), "00");
    EXPECT_EQ(sys.answers.messages.last().text, "数据删除成功！");
}

// A delete that the local database refuses: the error is shown, no success follows, and both
// tabs' grids show the statement that is still stored.
TEST_F(CwskglTest, FailedDeleteSaysNoSuccessAndTheGridsShowWhatIsStored)
{
    // The same scenario runs for both delete buttons, each with its own new window, so both paths
    // must meet the same rules.
    for (const char* button : {"BitBtn4", "BitBtn29"}) {
        SCOPED_TRACE(button);
        TFormcwskgl window;
        window.show();
        window.Edit1->setText(Jia);
        window.Edit2->setText("2024-03-01");
        window.Edit3->setText("2024-05-31");
        press(window, "BitBtn1");
        const QString lines = sys.localScalar("select count(*) from x_cwmxb");
        // The seven lines are opening, 03-01, 03-05, subtotal, 05-05, subtotal and total.
        ASSERT_EQ(lines, "7");
        // The trigger makes every delete on the local head table abort with an error, so the
        // delete fails partway.
        sys.module->qupbd->execSql("create trigger keep_heads before delete on x_cwhzb "
                                   "begin select raise(abort, '对账数据被锁定'); end");
        // Clearing first lets the message indexes below count from this press only. The queued
        // true confirms the delete.
        sys.answers.clear();
        sys.answers.answers = {true};
        press(window, button);
        // The trigger is dropped before any assertion, so an early ASSERT return cannot leave it
        // in place for the next loop pass.
        sys.module->qupbd->execSql("drop trigger keep_heads");

        // Exactly two messages appear: the confirmation question and the database error.
        ASSERT_EQ(sys.answers.messages.size(), 2);
        EXPECT_EQ(sys.answers.messages.at(1).kind, plat::Message::Error);
        EXPECT_FALSE(sys.answers.texts().contains("数据删除成功！"));
        EXPECT_EQ(sys.localScalar("select count(*) from x_cwmxb"), lines);
        EXPECT_EQ(sys.module->qcwhzbd->recordCount(), 7);
        EXPECT_EQ(column(sys.module->qcwhzbd, "strdrq").first(), "上期余额(欠款)");
        EXPECT_EQ(column(sys.module->qplhz, "khmc"), QStringList{Jia});
        EXPECT_EQ(sys.module->qplmx->recordCount(), 7);
    }
}

// Replacing a saved statement touches only the head and lines of the same customer and period.
TEST_F(CwskglTest, HistorySaveReplacesTheSameStatementOnly)
{
    // A 900 receipt in February, before the period, becomes the opening credit.
    sys.exec(QString("insert into dd_hkb(zddh,khmc,djrq,hkje,bz,zy,khbh) values('CW0','%1','2024-02-01 00:00:00',900,'应收款','预付','鄂A1')").arg(Jia));
    TFormcwskgl window;
    window.show();
    window.Edit1->setText(Jia);
    window.Edit2->setText("2024-03-01");
    window.Edit3->setText("2024-03-31");
    press(window, "BitBtn1");
    window.BitBtn3Click();
    // The boxes change after the run: the save still belongs to the statement's own period.
    window.Edit2->setText("2024-01-01");
    // The wait for exposure lets PaintLog record the progress bar's real repaints during the
    // second save.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintLog log(window.pgg1);
    // This second save of the same statement replaces the first one, which is why one head remains
    // in the history.
    window.BitBtn3Click();
    EXPECT_EQ(sys.answers.messages.last().text, "数据保存成功，可以到历史对账查询里查询！");
    // The bar counted the saved lines, and was seen doing so.
    EXPECT_EQ(QString::number(log.highestValue()), sys.localScalar("select count(*) from x_cwmxb"));
    // The bar returns to zero once the save finishes.
    EXPECT_EQ(window.pgg1->value(), 0);
    EXPECT_EQ(sys.scalar("select count(*) from x_cwhzb"), "1");
    EXPECT_EQ(sys.scalar("select count(*) from x_cwmxb"), sys.localScalar("select count(*) from x_cwmxb"));
    // The credits are saved with the lines: opening credit 900, closing credit 900 - 500 + 100.
    EXPECT_EQ(sys.scalar("select ye from x_cwmxb where strdrq='上期余额(欠款)'").toDouble(), 900);
    EXPECT_EQ(sys.scalar("select ye from x_cwmxb where strdrq='总计'").toDouble(), 500);
    // Every saved line carries the head's start date. That is the run's 2024-03-01, not the
    // 2024-01-01 typed afterwards.
    EXPECT_EQ(sys.scalar("select count(*) from x_cwmxb where ksrq<>(select ksrq from x_cwhzb)"), "0");
}

TEST_F(CwskglTest, HistoryListsCorrectsAndDeletesByExactPeriod)
{
    TFormcwskgl window;
    window.show();
    window.Edit1->setText(Jia);
    // Calling the slots directly runs and saves one statement per period, with no confirmation in
    // between.
    auto saveFor = [&](const QString& start, const QString& end) {
        window.Edit2->setText(start);
        window.Edit3->setText(end);
        window.BitBtn1Click();
        window.BitBtn3Click();
    };
    saveFor("2024-03-01", "2024-05-31"); // 7 lines
    // Five lines: opening, the 03-01 receipt, the 03-05 order, subtotal and total.
    saveFor("2024-03-01", "2024-03-31"); // 5 lines, inside the first period
    TFormcwlsdz& history = *window.history;
    history.Edit6->setText("2024-01-01");
    history.Edit7->setText("2024-12-31");
    // Showing the hidden tab loads the heads within the Edit6–Edit7 range and the lines of the
    // current head.
    window.pgc->setCurrentIndex(1); // the hidden tab, shown: lists the heads
    plat::Dataset& heads = *sys.module->qckhzcx;
    plat::Dataset& lines = *sys.module->qckmxcx;
    ASSERT_EQ(heads.recordCount(), 2);
    EXPECT_EQ(lines.recordCount(), 7); // the outer statement's own lines only

    // Correct the order line of March: only that line changes.
    lines.moveTo(2); // saved in the grid's order: opening, the March receipt, the March order
    // `N1Click` blocks in the dialog's own loop, so this zero-delay timer fires only once the
    // dialog is the active modal widget. The 500 it checks first is the 03-05 order.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFormxgcwdz*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->Edit1->text(), "500");
        dialog->Edit1->setText("450.5");
        dialog->Edit4->setText("改");
        dialog->findChild<QPushButton*>("BitBtn1")->click();
    });
    history.N1Click();
    // The lines dataset is updated in place, so the corrected amount shows without reopening the
    // tab.
    EXPECT_EQ(lines.asFloat("je"), 450.5);
    EXPECT_EQ(sys.scalar("select count(*) from x_cwmxb where bzsm='改'"), "1");
    // The latest end date picks the outer statement, and its total is still its stored 500 + 300 =
    // 800.
    EXPECT_EQ(sys.scalar("select je from x_cwmxb where strdrq='总计' and jsrq=(select max(jsrq) from x_cwmxb)").toDouble(), 800);

    // Deleting the outer statement leaves the inner one whole.
    heads.first();
    // The first head is the outer statement; only its head and its seven lines go.
    history.BitBtn21Click();
    EXPECT_EQ(sys.answers.messages.last().text, "数据删除成功！");
    EXPECT_EQ(sys.scalar("select count(*) from x_cwhzb"), "1");
    EXPECT_EQ(sys.scalar("select count(*) from x_cwmxb"), "5");
    EXPECT_EQ(lines.recordCount(), 5);

    // The customer filter is a contains filter; the dates are required.
    history.Edit5->setText("乙");
    history.BitBtn10Click();
    // No saved head belongs to a customer containing that text.
    EXPECT_EQ(heads.recordCount(), 0);
    history.Edit6->clear();
    history.BitBtn10Click();
    EXPECT_EQ(sys.answers.messages.last().text, "账期开始日期不能为空！");
}

TEST_F(CwskglTest, RefusedCorrectionKeepsTheDialogOpenWithEverythingTyped)
{
    TFormcwskgl window;
    window.show();
    window.Edit1->setText(Jia);
    window.Edit2->setText("2024-03-01");
    window.Edit3->setText("2024-05-31");
    window.BitBtn1Click();
    window.BitBtn3Click();
    TFormcwlsdz& history = *window.history;
    history.Edit6->setText("2024-01-01");
    history.Edit7->setText("2024-12-31");
    window.pgc->setCurrentIndex(1);
    plat::Dataset& lines = *sys.module->qckmxcx;
    lines.moveTo(2);
    sys.answers.clear();

    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFormxgcwdz*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QPushButton* ok = dialog->findChild<QPushButton*>("BitBtn1");
        // 10000000001 is one more than the ten-billion limit. The first refusal puts the focus
        // back on Edit1.
        dialog->Edit1->setText("10000000001");
        dialog->Edit2->setText("12");
        // The zero-width space between the two words counts as an invisible character, so the
        // second click is refused on Edit4.
        dialog->Edit4->setText(QString::fromUtf8("运费\u200b改"));
        ok->click();
        seen << (dialog->isVisible() && dialog->focusWidget() == dialog->Edit1 ? "open at 销售金额" : "lost");
        dialog->Edit1->setText("450");
        ok->click();
        seen << (dialog->isVisible() && dialog->focusWidget() == dialog->Edit4 ? "open at 备注说明" : "lost");
        // The amounts typed before each refusal are kept, not reset.
        seen << dialog->Edit1->text() + "|" + dialog->Edit2->text();
        dialog->Edit4->setText("运费改");
        // Only this third, clean click saves and closes the dialog, which lets `N1Click` return.
        ok->click();
    });
    history.N1Click();
    EXPECT_EQ(seen, (QStringList{"open at 销售金额", "open at 备注说明", "450|12"}));
    EXPECT_EQ(sys.answers.texts(),
              (QStringList{"“销售金额”：数值超出范围！数值不能超过一百亿（10000000000）。",
                           "“备注说明”：文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。"}));
    // Exactly one stored line carries the cleaned remark together with both corrected amounts.
    EXPECT_EQ(sys.scalar("select count(*) from x_cwmxb where bzsm='运费改' and je=450 and yfkje=12"), "1");
}

} // namespace

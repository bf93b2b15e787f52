// Where the next key goes: the focus after a dialog opens, after a ">>>" action, after a
// lookup's 是 or 否 and after a save that empties the dialog for the next entry; and Tab in the
// order the controls are seen.
#include "dbware.h"
#include "lookupdialog.h"
#include "pickdate.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "xzcl.h"
#include "xzcljy.h"
#include "xzclys.h"
#include "xzcz.h"
#include "xzfp.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

enum class Answer { None, Yes, No };

// Answers the next modal dialog: a lookup with 是 (confirm) or 否 (cancel), the date picker with
// OK or Esc; with no answer none may come.
DialogWatch answerNextDialog(Answer answer)
{
    return whenShown<QDialog>(
        [answer](QDialog* w) {
            if (answer == Answer::None)
                ADD_FAILURE() << "a dialog came: " << w->metaObject()->className();
            else if (auto* lookup = qobject_cast<forms::LookupDialog*>(w))
                lookup->done(answer == Answer::Yes ? forms::LookupDialog::Confirmed : forms::LookupDialog::Cancelled);
            else if (auto* picker = qobject_cast<TBrDateForm*>(w))
                answer == Answer::Yes ? picker->OKBtn->click() : picker->reject();
        },
        answer == Answer::None ? Shows::Perhaps : Shows::Surely);
}

// Presses a button as a mouse would: the button takes the focus first.
void pressAsMouse(QWidget& dialog, const char* buttonName)
{
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(buttonName));
    ASSERT_NE(b, nullptr) << buttonName;
    if (auto* box = qobject_cast<QWidget*>(b->parentWidget()); box && box != &dialog)
        box->setFocus(); // a ">>>" button shows while its box has the focus
    b->show();
    b->setFocus(Qt::MouseFocusReason);
    b->click();
}


class FocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys.exec("insert into w_kxxb(kh,klb,ye,bzsm) values('6222021234567890123','中石化',800,'')");
        sys.exec("insert into w_clxxb(cphm,cllx,cjh,fdjh,bzsm,pclb,sscd) values('粤B88888挂','','','','','自有','')");
        sys.exec("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('欧阳建国','','','','','')");
    }
    // Shows the dialog as the clerk sees it, runs the step and names the control with the focus;
    // in a grid also the cell ("DBGrid2 1,1"), and "scrolled" when its left edge is out of sight.
    static QString focusAfter(QDialog& dialog, const std::function<void(QDialog&)>& step)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QCoreApplication::processEvents();
        step(dialog);
        QCoreApplication::processEvents();
        QWidget* focused = dialog.focusWidget();
        if (const auto* grid = qobject_cast<QTableView*>(focused)) {
            const QString cell = QString(" %1,%2").arg(grid->currentIndex().row() + 1).arg(grid->currentIndex().column() + 1);
            return grid->objectName() + cell + (grid->horizontalScrollBar()->value() > 0 ? " scrolled" : "");
        }
        return focused ? focused->objectName() : QString();
    }
    TestSystem sys;
};

TEST_F(FocusTest, TheNextKeyGoesWhereTheClerkTypesNext)
{
    using Step = std::function<void(QDialog&)>;
    auto pressing = [](const char* button, Answer answer, QList<std::pair<const char*, const char*>> boxes = {}) -> Step {
        return [=](QDialog& d) {
            fill(d, boxes);
            const auto answered = answerNextDialog(answer);
            pressAsMouse(d, button);
        };
    };
    const Step opening = [](QDialog&) {};
    // A line typed far to the right of the trip editor's grid, then 保存.
    const Step tripSaved = [](QDialog& d) {
        auto& editor = static_cast<TFormxzclys&>(d);
        editor.buffer()->setValue(0, "hwmc", "钢材");
        editor.grid()->setCurrentIndex(editor.buffer()->index(0, 20));
        editor.grid()->horizontalScrollBar()->setValue(editor.grid()->horizontalScrollBar()->maximum());
        pressAsMouse(d, "BitBtn2");
    };
    const struct {
        const char* what;
        std::function<QDialog*()> make;
        Step step;
        const char* focused;
    } cases[] = {
        {"top-up dialog opens", [] { auto* d = new TFormxzcz; d->reset(); return d; }, opening, "Edit1"},
        {"top-up card pick 是", [] { auto* d = new TFormxzcz; d->reset(); return d; }, pressing("BitBtn3", Answer::Yes), "cbjyzmc"},
        {"top-up card pick 否", [] { auto* d = new TFormxzcz; d->reset(); return d; }, pressing("BitBtn3", Answer::No), "Edit1"},
        {"top-up saved", [] { auto* d = new TFormxzcz; d->reset(); return d; },
         pressing("BitBtn1", Answer::None, {{"Edit1", "6222021234567890123"}, {"Edit2", "100"}}), "Edit1"},
        {"refuelling dialog opens", [] { auto* d = new TFormxzcljy; d->BitBtn1Click(); return d; }, opening, "Edit1"},
        {"refuelling date picker Esc", [] { auto* d = new TFormxzcljy; d->BitBtn1Click(); return d; }, pressing("BitBtn4", Answer::No), "Edit1"},
        {"refuelling date picked", [] { auto* d = new TFormxzcljy; d->BitBtn1Click(); return d; }, pressing("BitBtn4", Answer::Yes), "Edit2"},
        {"refuelling vehicle pick 是", [] { auto* d = new TFormxzcljy; d->BitBtn1Click(); return d; }, pressing("BitBtn5", Answer::Yes), "Edit2"},
        {"refuelling vehicle pick 否", [] { auto* d = new TFormxzcljy; d->BitBtn1Click(); return d; }, pressing("BitBtn5", Answer::No), "Edit2"},
        {"refuelling driver pick 是", [] { auto* d = new TFormxzcljy; d->BitBtn1Click(); return d; }, pressing("BitBtn6", Answer::Yes), "Edit4"},
        {"refuelling card pick 是", [] { auto* d = new TFormxzcljy; d->BitBtn1Click(); return d; }, pressing("BitBtn7", Answer::Yes), "Edit4"},
        {"refuelling card pick 否", [] { auto* d = new TFormxzcljy; d->BitBtn1Click(); return d; }, pressing("BitBtn7", Answer::No), "Edit4"},
        {"refuelling saved", [] { auto* d = new TFormxzcljy; d->BitBtn1Click(); return d; },
         pressing("BitBtn2", Answer::None, {{"Edit2", "粤B88888挂"}, {"Edit4", "6222021234567890123"}, {"Edit7", "100"}}), "Edit1"},
        {"vehicle dialog new entry saved", [] { auto* d = new TFormxzcl; d->reset(); return d; },
         pressing("BitBtn1", Answer::None, {{"Edit1", "粤B12345"}}), "Edit1"},
        {"whole trip saved", [] { auto* d = new TFormxzclys; d->BitBtn1Click(); return d; }, tripSaved, "DBGrid2 1,1"},
        {"invoice saved", [] { auto* d = new TFormxzfp; d->BitBtn1Click(); return d; },
         pressing("BitBtn2", Answer::None, {{"Edit1", "广州顺丰达物流"}, {"Edit5", "100"}}), "cbfplb"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QDialog> dialog(c.make());
        EXPECT_EQ(focusAfter(*dialog, c.step).toStdString(), c.focused) << c.what;
        const QStringList messages = sys.answers.texts();
        sys.answers.clear();
        // Saves succeed: the focus follows a saved entry, not a refusal.
        for (const QString& m : messages)
            EXPECT_TRUE(m.contains("成功")) << c.what << ": " << m.toStdString();
    }
}

TEST_F(FocusTest, TabFollowsTheOrderTheControlsAreSeenIn)
{
    TFormxzcz dialog;
    dialog.reset();
    dialog.show();
    QStringList order;
    QWidget* w = dialog.findChild<QLineEdit*>("Edit1");
    for (int i = 0; i < 60 && w && order.size() < 11; ++i, w = w->nextInFocusChain())
        if (!w->objectName().isEmpty() && w->objectName() != "ini" && !w->objectName().startsWith("qt_")
            && (w->focusPolicy() & Qt::TabFocus))
            order << w->objectName();
    EXPECT_EQ(order.join(' ').toStdString(), "Edit1 BitBtn3 ComboBox1 eqye cbjyzmc Edit2 Edit3 Edit4 BitBtn4 BitBtn1 BitBtn2");
}

// A box's ">>>" button is clicked, never tabbed to: the keys typed after a Tab reach a box.
TEST_F(FocusTest, TabPassesTheBoxButtonsBy)
{
    TFormxzfp dialog;
    dialog.BitBtn1Click();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.findChild<QWidget*>("cbfplb")->setFocus();
    QStringList visited;
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_FALSE(visited.contains("BitBtn9")) << visited.join(' ').toStdString();
    EXPECT_FALSE(visited.contains("BitBtn7")) << visited.join(' ').toStdString();
    EXPECT_TRUE(visited.contains("Edit2")) << visited.join(' ').toStdString();
}

} // namespace

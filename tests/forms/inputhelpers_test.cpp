// Rounding, the numeric key filters, the date picker and the ">>>" date button.
#include "clock.h"
#include "boxbutton.h"
#include "keyfilter.h"
#include "pickdate.h"
#include "rounding.h"
#include "windowdriver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(RoundDecimals, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.5, 0, 2},      {3.5, 0, 4},        {-2.5, 0, -2},        {-3.5, 0, -4},       {0.125, 2, 0.12},
        {2.675, 2, 2.67}, {1.005, 2, 1},      {123.456, 2, 123.46}, {0.0015, 3, 0.002},  {7.12345675, 7, 7.1234567},
        {1e15 + 0.5, 0, 1e15}, {-0.004, 2, -0.0}, {0.1 + 0.2, 2, 0.3}, {42, 0, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundDecimals(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

// A filter returns the key it keeps and a null QChar for a key it drops. The decimal filter keeps
// digits, '.' and backspace. The numeric filter also keeps '-' and Escape (0x1b). Neither keeps
// '+', space, ',', CJK characters or '\r'.
TEST(KeyFilters, LookOnlyAtTheTypedCharacter)
{
    const struct {
        char16_t key;
        bool decimal;
        bool numeric;
    } cases[] = {
        {u'0', true, true}, {u'9', true, true}, {u'.', true, true}, {u'-', false, true}, {u'\b', true, true},
        {u'\x1b', false, true}, {u'a', false, false}, {u'+', false, false}, {u' ', false, false},
        {u',', false, false}, {u'中', false, false}, {u'\r', false, false},
    };
    for (const auto& c : cases) {
        const QChar key(c.key);
        EXPECT_EQ(FilterDecimalKey(key) == key, c.decimal) << int(c.key);
        EXPECT_EQ(FilterNumericKey(key) == key, c.numeric) << int(c.key);
        EXPECT_TRUE(FilterDecimalKey(key) == key || FilterDecimalKey(key).isNull());
    }
}

TEST(KeyFilters, BoxesTakeOnlyWhatTheirFilterKeeps)
{
    QLineEdit numeric, decimal;
    installNumericKeyFilter(&numeric);
    installDecimalKeyFilter(&decimal);
    // Tracing "-1a2.-3 x" through the numeric filter: 'a', ' ' and 'x' are dropped, giving
    // "-12.-3". The decimal filter also drops both '-', giving "12.3". Only single characters are
    // judged, so a second '.' or '-' anywhere gets through.
    QTest::keyClicks(&numeric, "-1a2.-3 x");
    QTest::keyClicks(&decimal, "-1a2.-3 x");
    EXPECT_EQ(numeric.text(), "-12.-3") << "a minus anywhere, also twice";
    EXPECT_EQ(decimal.text(), "12.3");
    // Backspace passes the filter and removes the last character, giving "-12.-".
    QTest::keyClick(&numeric, Qt::Key_Backspace);
    EXPECT_EQ(numeric.text(), "-12.-");
    EXPECT_FALSE(numeric.testAttribute(Qt::WA_InputMethodEnabled)) << "no pinyin input past the filter";
    EXPECT_FALSE(decimal.testAttribute(Qt::WA_InputMethodEnabled));
}

class DatePickerTest : public ::testing::Test {
protected:
    // The 31st of January forces every month step onto a shorter month, so the day has to be
    // clamped.
    void SetUp() override { plat::fixClock(QDateTime(QDate(2024, 1, 31), QTime(8, 0))); }
    void TearDown() override { plat::releaseClock(); }
};

TEST_F(DatePickerTest, StartsTodayAndMovesByMonthAndYear)
{
    TBrDateForm form;
    EXPECT_EQ(form.objectName(), "BrDateForm");
    EXPECT_EQ(form.windowTitle(), "选择日期");
    EXPECT_EQ(form.Calendar->selectedDate(), QDate(2024, 1, 31));
    // The week starts on Sunday.
    EXPECT_EQ(form.Calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(form.cancelBtn->text(), "关闭&C ");
    EXPECT_TRUE(form.OKBtn->isDefault());

    const struct {
        QPushButton* button;
        QDate expected;
    } steps[] = {
        {form.NextMonthBtn, QDate(2024, 2, 29)}, // a shorter month ends the day
        {form.nextyear, QDate(2025, 2, 28)},     // 29 February a year on
        {form.PrevMonthBtn, QDate(2025, 1, 28)},
        {form.prioryear, QDate(2024, 1, 28)},
        {form.NextMonthBtn, QDate(2024, 2, 28)},
    };
    for (const auto& s : steps) {
        s.button->click();
        EXPECT_EQ(form.Calendar->selectedDate(), s.expected) << qPrintable(s.button->objectName());
        // The year, month and day spin boxes follow every date the buttons select.
        EXPECT_EQ(form.nf->value(), s.expected.year());
        EXPECT_EQ(form.yf->value(), s.expected.month());
        EXPECT_EQ(form.rq->value(), s.expected.day());
    }
    // In 2023, which is no leap year, the same step from the 31st of January ends on 28 February.
    plat::fixClock(QDateTime(QDate(2023, 1, 31), QTime(8, 0)));
    TBrDateForm common;
    common.NextMonthBtn->click();
    EXPECT_EQ(common.Calendar->selectedDate(), QDate(2023, 2, 28));
}

TEST_F(DatePickerTest, OkReturnsTheDayAndEscCancels)
{
    // Each handler is armed before its pick() call opens the picker. Return presses the default OK
    // button, which returns the selected date.
    const auto answer = whenShown<TBrDateForm>([](TBrDateForm* f) {
        f->NextMonthBtn->click();
        QTest::keyClick(f, Qt::Key_Return);
    });
    EXPECT_EQ(TBrDateForm::pick(nullptr), QDate(2024, 2, 29));
    // Escape cancels, and pick() then returns an invalid QDate.
    const auto answer2 = whenShown<TBrDateForm>([](TBrDateForm* f) { QTest::keyClick(f, Qt::Key_Escape); });
    EXPECT_FALSE(TBrDateForm::pick(nullptr).isValid());
    const auto answer3 = whenShown<TBrDateForm>([](TBrDateForm* f) {
        f->Calendar->setSelectedDate(QDate(2024, 5, 6));
        emit f->Calendar->activated(QDate(2024, 5, 6)); // a double click on a day
    });
    EXPECT_EQ(TBrDateForm::pick(nullptr), QDate(2024, 5, 6));
}

// Two boxes get a date button. The second button's callback moves the focus to edit3 after a pick.
// The window is shown and waited on until active, so that setFocus brings the focus changes that
// show and hide the buttons.
class DateButtonTest : public DatePickerTest {
protected:
    void SetUp() override
    {
        DatePickerTest::SetUp();
        auto* layout = new QVBoxLayout(&window);
        for (QLineEdit* box : {edit1, edit2, edit3})
            layout->addWidget(box);
        edit1->setObjectName("Edit1");
        edit2->setObjectName("Edit2");
        button1 = forms::attachDatePicker(edit1, "Button1");
        button2 = forms::attachDatePicker(edit2, "Button2", [this] { edit3->setFocus(); });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void focus(QWidget* w)
    {
        w->setFocus();
        // Processing events lets focus-driven showing and hiding finish before anything is
        // checked.
        QApplication::processEvents();
    }

    QWidget window;
    QLineEdit* edit1 = new QLineEdit;
    QLineEdit* edit2 = new QLineEdit;
    QLineEdit* edit3 = new QLineEdit;
    QPushButton* button1 = nullptr;
    QPushButton* button2 = nullptr;
};

TEST_F(DateButtonTest, ShowsOnlyWhileItsBoxHasTheFocus)
{
    EXPECT_EQ(button1->text(), ">>>");
    EXPECT_EQ(window.findChild<QPushButton*>("Button1"), button1);
    focus(edit3);
    EXPECT_FALSE(button1->isVisible());
    EXPECT_FALSE(button2->isVisible());
    focus(edit1);
    EXPECT_TRUE(button1->isVisible());
    EXPECT_FALSE(button2->isVisible());
    EXPECT_EQ(button1->geometry().right(), edit1->rect().right()) << "over the right end of the box";
    // Tabbing through the window.
    QTest::keyClick(edit1, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), edit2);
    EXPECT_FALSE(button1->isVisible());
    EXPECT_TRUE(button2->isVisible());
    QTest::keyClick(edit2, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), edit3);
    EXPECT_FALSE(button2->isVisible());
    // From the box to its button and on to another box: the button goes with the focus.
    focus(edit1);
    focus(button1);
    EXPECT_TRUE(button1->isVisible());
    // The button is hidden once the focus leaves both the box and the button.
    focus(edit3);
    EXPECT_FALSE(button1->isVisible());
}

TEST_F(DateButtonTest, PicksIntoTheBoxAndCancelKeepsIt)
{
    edit1->setText("2020-06-15");
    focus(edit1);
    focus(button1); // a click moves the focus to the button: it stays
    EXPECT_TRUE(button1->isVisible());
    const auto answer = whenShown<TBrDateForm>([](TBrDateForm* f) {
        // The picker ignores the box's own date, 2020-06-15, and starts at the fixed today.
        EXPECT_EQ(f->Calendar->selectedDate(), QDate(2024, 1, 31)) << "starts at today, not at the box's date";
        f->cancelBtn->click();
    });
    button1->click();
    // Cancel leaves the box's text as it was.
    EXPECT_EQ(edit1->text(), "2020-06-15");
    EXPECT_FALSE(button1->isVisible());

    focus(edit1);
    const auto answer2 = whenShown<TBrDateForm>([](TBrDateForm* f) {
        EXPECT_EQ(f->Calendar->selectedDate(), QDate(2024, 1, 31));
        f->prioryear->click();
        f->OKBtn->click();
    });
    button1->click();
    // Going one year back from 2024-01-31 gives 2023-01-31, which is written into the box as
    // yyyy-MM-dd.
    EXPECT_EQ(edit1->text(), "2023-01-31");
    EXPECT_FALSE(button1->isVisible());

    focus(edit2);
    const auto answer3 = whenShown<TBrDateForm>([](TBrDateForm* f) { f->OKBtn->click(); });
    button2->click();
    // Processing events lets the callback's focus move to edit3 happen before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(edit2->text(), "2024-01-31");
    EXPECT_EQ(window.focusWidget(), edit3) << "this window moves on after a pick";
}

} // namespace

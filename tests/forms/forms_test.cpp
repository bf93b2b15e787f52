// The window families' own pieces: the check vocabulary, the box-with-button as a lookup box,
// the date-range list over another table and date column, and the registry keyed by class name.
#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "daterangelist.h"
#include "dbware.h"
#include "entrydialog.h"
#include "mainframe.h"
#include "testsystem.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window of boxes, shown and active, for the checks and the box buttons.
class BoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, combo})
            layout->addWidget(w);
        combo->setEditable(true);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void focus(QWidget* w)
    {
        w->setFocus();
        QApplication::processEvents();
    }

    plat::ScriptedAnswerer answers;
    QWidget window;
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    QComboBox* combo = new QComboBox;
};

TEST_F(BoxesTest, ChecksGiveTheValueOrTellAndPutTheFocusOnTheBox)
{
    struct Case {
        const char* text;
        bool textOk, dateOk, numberOk;
    } cases[] = {
        {"", false, false, false},
        {" ", true, false, false}, // blanks count as text, yet are no date or number
        {"2024-3-5", true, true, false},
        {"2024-02-30", true, false, false},
        {" 7 ", true, false, true},
        {"-3.5", true, false, true},
        {"1.2.3", true, false, false},
    };
    for (const Case& c : cases) {
        first->setText(QString::fromUtf8(c.text));
        focus(second);
        answers.clear();
        const std::optional<QString> text = forms::requireText(first, "不能为空！", "系统");
        EXPECT_EQ(text.has_value(), c.textOk) << c.text;
        EXPECT_EQ(forms::requireDate(first, "不是有效的日期！").has_value(), c.dateOk) << c.text;
        EXPECT_EQ(forms::requireNumber(first, "不是有效的数值！").has_value(), c.numberOk) << c.text;
        const int refusals = int(!c.textOk) + int(!c.dateOk) + int(!c.numberOk);
        ASSERT_EQ(answers.messages.size(), refusals) << c.text;
        if (!c.textOk) {
            EXPECT_EQ(answers.messages.first().caption, "系统");
        }
        EXPECT_EQ(QApplication::focusWidget(), refusals ? static_cast<QWidget*>(first) : second) << c.text;
    }
    first->setText("2024-3-5");
    EXPECT_EQ(forms::requireDate(first, "x"), QDate(2024, 3, 5));
    first->setText(" 7 ");
    EXPECT_EQ(forms::requireNumber(first, "x"), 7.0);

    // A combo box is checked by its current text.
    combo->setEditText("12.5");
    EXPECT_EQ(forms::requireNumber(combo, "x"), 12.5);
    combo->setEditText("");
    answers.clear();
    EXPECT_FALSE(forms::requireText(combo, "部门不能为空！"));
    EXPECT_EQ(answers.texts(), QStringList{"部门不能为空！"});
    EXPECT_EQ(QApplication::focusWidget(), combo);
}

TEST_F(BoxesTest, LookupBoxButtonFollowsTheFocusAndStaysWhileItsLookupIsOpen)
{
    bool buttonShownDuringLookup = false;
    QPushButton* button = nullptr;
    button = forms::attachBoxButton(first, "BitBtn5", [&] {
        // The lookup is a modal window: taking the focus there is no leaving of the box.
        QDialog lookup(&window);
        QTimer::singleShot(0, &lookup, [&] {
            QLineEdit* inside = new QLineEdit(&lookup);
            inside->show();
            inside->setFocus();
            QApplication::processEvents();
            buttonShownDuringLookup = button->isVisible();
            lookup.accept();
        });
        lookup.exec();
    });
    focus(second);
    EXPECT_FALSE(button->isVisible());
    focus(first);
    EXPECT_TRUE(button->isVisible());
    // From the box to its button and on to another box: the button goes with the focus.
    focus(button);
    EXPECT_TRUE(button->isVisible());
    focus(second);
    EXPECT_FALSE(button->isVisible());

    focus(first);
    button->click();
    EXPECT_TRUE(buttonShownDuringLookup);
    EXPECT_FALSE(button->isVisible()) << "hidden again once the lookup is done";
}

// A transport-order list as the transport windows will configure it: its own table and date
// column, a filter box and two footer sums.
class OrderList : public forms::DateRangeListWindow {
public:
    OrderList() : forms::DateRangeListWindow(list(), range()) {}
    static forms::ListWindowConfig list()
    {
        forms::ListWindowConfig s;
        s.caption = "运输单";
        s.dataset = &Tdbhouse::qhchz;
        s.columns = {forms::column("单据日期", "djrq"), forms::column("车牌号", "cphm"), forms::column("收入", "srje")};
        s.searchLabel = "车牌号";
        s.searchParams = {"cphm"};
        s.buttons = forms::ListButtons::bitBtn();
        s.buttons.modify.clear();
        s.buttons.import.clear();
        return s;
    }
    static forms::DateRangeConfig range()
    {
        forms::DateRangeConfig r;
        r.table = "w_yshzb";
        r.searchCondition = "where cphm like :cphm ";
        r.dateLabel = "单据日期";
        r.dateColumn = "djrq";
        r.filters = {{"客户", "Edit4", " and khmc like :khmc ", "khmc", false}};
        r.sums = {{"收入合计", "srje"}, {"支出合计", "zcje"}};
        r.daysShown = 7;
        return r;
    }
    using forms::DateRangeListWindow::firstShow;
};

class DateRangeListTest : public ::testing::Test {
protected:
    DateRangeListTest() { plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(10, 0))); }
    ~DateRangeListTest() override { plat::releaseClock(); }
    TestSystem sys;
};

TEST_F(DateRangeListTest, SearchesItsDateColumnWithFiltersAndSumsTheSameRows)
{
    const struct {
        const char* day;
        const char* plate;
        const char* customer;
        double in, out;
    } rows[] = {
        {"2024-05-12 00:00:00", "鄂A1", "北京货运", 100, 10}, // before the last 7 days
        {"2024-05-13 00:00:00", "鄂A1", "北京货运", 200, 20}, // the first day shown
        {"2024-05-20 00:00:00", "鄂A2", "张三商行", 300.5, 30}, // today, the last day shown
    };
    for (const auto& r : rows)
        sys.exec(QString("insert into w_yshzb(djrq,cphm,khmc,srje,zcje) values('%1','%2','%3',%4,%5)")
                     .arg(r.day, r.plate, r.customer).arg(r.in).arg(r.out));
    OrderList list;
    list.show();
    EXPECT_EQ(list.fromBox()->text(), "2024-05-13");
    EXPECT_EQ(list.toBox()->text(), "2024-05-20");
    EXPECT_EQ(list.dataset().recordCount(), 2);
    EXPECT_EQ(list.footerText(0), "500.50");
    EXPECT_EQ(list.footerText(1), "50.00");

    // The filter box narrows list and sums alike; an empty end leaves the range open.
    list.filterBox("Edit4")->setText("北京");
    list.fromBox()->clear();
    list.search();
    EXPECT_EQ(list.dataset().recordCount(), 2);
    EXPECT_EQ(list.footerText(0), "300.00");

    // A box that holds no date is refused by its caption, and the list stays as it was.
    list.toBox()->setText("2024-13-01");
    sys.answers.clear();
    list.search();
    EXPECT_EQ(sys.answers.texts(), QStringList{"单据日期不是有效的日期！"});
    EXPECT_EQ(list.dataset().recordCount(), 2);
    EXPECT_EQ(list.footerText(0), "300.00");
}

class ProbeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProbeDialog(QWidget* owner) : QDialog(owner) {}
};

TEST(WindowRegistry, KeysAWindowByItsOwnClassName)
{
    plat::WindowRegistry::instance().add<ProbeDialog>();
    const auto factory = plat::WindowRegistry::instance().dialog("ProbeDialog");
    ASSERT_TRUE(factory);
    std::unique_ptr<QDialog> dialog(factory(nullptr));
    EXPECT_NE(qobject_cast<ProbeDialog*>(dialog.get()), nullptr);
    EXPECT_FALSE(plat::WindowRegistry::instance().window("ProbeDialog"));
}

} // namespace

#include "forms_test.moc"

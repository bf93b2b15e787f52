// The order editor and the trip expense dialog as the clerk drives them: header checks, the save
// and its messages, 修改 of a stored trip, the lookups of the grid, and the trip expense items
// through their text.
#include "clock.h"
#include "dcqtxmxx.h"
#include "lookupdialog.h"
#include "messages.h"
#include "qtfymx.h"
#include "storedorder.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "xzclys.h"
#include "xzwx.h"
#include "ysline.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The program's own boxes, as the clerk meets them, each closed a moment after it came; their
// texts are kept. The scripted answers are set aside meanwhile.
class RealBoxes {
public:
    explicit RealBoxes(plat::MessageAnswerer& scripted) : m_scripted(scripted)
    {
        plat::installAnswerer(nullptr);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || m_seen.contains(box))
                    continue;
                m_seen << box;
                texts << box->text();
                QTimer::singleShot(100, box, [box] { box->buttons().first()->click(); });
            }
        });
        m_watch.start(10);
    }
    ~RealBoxes() { plat::installAnswerer(&m_scripted); }

    QStringList texts;

private:
    QTimer m_watch;
    QList<QPointer<QMessageBox>> m_seen;
    plat::MessageAnswerer& m_scripted;
};

// Queues a key press and release for the window, as the window system does with keys typed
// faster than the program takes them.
void queueKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

int columnOf(const plat::EditBufferModel* buffer, const QString& field)
{
    return buffer->config().columnOf(field);
}

class EditorTest : public ::testing::Test {
protected:
    TestSystem sys;
    std::unique_ptr<TFormxzclys> editor;

    void SetUp() override
    {
        plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        editor = std::make_unique<TFormxzclys>();
        editor->BitBtn1Click();
        editor->show();
    }
    void save() { press(*editor, "BitBtn2"); }
    void type(int row, const QList<QPair<QString, QVariant>>& values) { typeLine(*editor->buffer(), row, values); }
};

TEST_F(EditorTest, ANewTripIsSavedAndTheWindowStartsTheNextOne)
{
    EXPECT_EQ(box(*editor, "edjh")->text(), "ZH240305010001");
    EXPECT_EQ(box(*editor, "Edit1")->text(), "2024-03-05");
    EXPECT_EQ(control<QComboBox>(*editor, "cbyf")->currentText(), "3");
    EXPECT_EQ(control<QComboBox>(*editor, "cbskr")->count(), 1); // the operators
    control<QComboBox>(*editor, "cbskr")->setEditText("张会计");
    type(0, {{"khmc", "阿里物流"}, {"zhdd", "武汉"}, {"xhdd", "长沙"}, {"hwmc", "钢材"}, {"zl", 2.5}, {"yfdj", 100.0}, {"yskje", 50.0}});
    type(1, {{"khmc", "北京货运"}, {"zl", 9.0}, {"yfdj", 10.0}}); // no goods name: dropped
    type(2, {{"hwmc", "水泥"}, {"zl", 1.0}, {"yfdj", 30.0}});
    EXPECT_EQ(editor->totalText(), "370.00");

    save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"新增成功"});
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb where zdjh='ZH240305010001' and skr='张会计' and qtsm<>''"), "2");
    EXPECT_EQ(sys.scalar("select sum(hkje) from dd_hkb"), "50");
    // Reset for the next trip: a new whole-trip number and 30 blank rows.
    EXPECT_EQ(box(*editor, "edjh")->text(), "ZH240305010002");
    EXPECT_EQ(editor->buffer()->rowCount(), 30);
    EXPECT_EQ(editor->totalText(), "0.00");

    // Nothing typed: still "新增成功", nothing stored.
    sys.answers.clear();
    save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"新增成功"});
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb"), "2");
}

// A goods name pasted with its line break: the save names the line and stores none of the trip,
// and every typed line is still there to mend.
TEST_F(EditorTest, ALineThatCannotBeStoredStopsTheWholeSaveAndKeepsEveryLine)
{
    type(0, {{"hwmc", "钢材"}, {"zl", 1.0}, {"yfdj", 100.0}});
    editor->buffer()->setValue(1, "hwmc", "钢材\n第二行");
    type(2, {{"hwmc", "水泥"}, {"zl", 1.0}, {"yfdj", 30.0}});
    save();
    EXPECT_EQ(sys.answers.texts(),
              QStringList{"第2行“货物名称”：文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。"});
    EXPECT_EQ(sys.scalar("select count(*) from w_ysmxb"), "0");
    EXPECT_EQ(box(*editor, "edjh")->text(), "ZH240305010001");
    EXPECT_EQ(editor->buffer()->rowCount(), 30);
    EXPECT_EQ(editor->buffer()->text(1, "hwmc"), "钢材\n第二行");
    EXPECT_EQ(editor->grid()->currentIndex(), editor->buffer()->index(1, columnOf(editor->buffer(), "hwmc")));

    sys.answers.clear();
    editor->buffer()->setValue(1, "hwmc", "钢材 第二行");
    save();
    EXPECT_EQ(sys.answers.texts(), QStringList{"新增成功"});
    EXPECT_EQ(sys.scalar("select count(*) from w_ysmxb"), "3");
}

// Something else on the folder (a program of an earlier release, which holds no lock of its
// own) emptied the buffer and offered its own blank row: the save stores nothing and says so,
// where it said "新增成功" with no line stored.
TEST_F(EditorTest, ABufferEmptiedBehindTheGridIsNeverReportedAsSaved)
{
    for (int row = 0; row < 3; ++row)
        type(row, {{"hwmc", QStringLiteral("货物%1").arg(row)}, {"zl", 1.0}, {"yfdj", 10.0}});
    dbhouse->qupbd->execSql("delete from w_ysmxb");
    dbhouse->qupbd->execSql("insert into w_ysmxb(hwmc) values('')");
    save();
    ASSERT_EQ(sys.answers.texts().size(), 1);
    EXPECT_TRUE(sys.answers.texts().first().contains("没有保存任何数据")) << qPrintable(sys.answers.texts().first());
    EXPECT_EQ(sys.scalar("select count(*) from w_ysmxb"), "0");
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb"), "0");
    EXPECT_EQ(editor->buffer()->text(2, "hwmc"), "货物2");
}

// The trip expense dialog's 确定 likewise takes no emptied buffer into the line.
TEST_F(EditorTest, AnExpenseBufferEmptiedBehindTheGridIsNotTakenIntoTheLine)
{
    editor->grid()->setCurrentIndex(editor->buffer()->index(0, columnOf(editor->buffer(), "qtzcmx")));
    editor->buffer()->setValue(0, "qtzcmx", "过桥费,30;");
    bool confirmed = true;
    const auto answer = whenShown<TFormqtfymx>([&confirmed](TFormqtfymx* d) {
        dbhouse->qupbd->execSql("delete from w_qtmxb");
        d->findChild<QPushButton*>("BitBtn1")->click();
        confirmed = !d->isVisible();
        d->findChild<QPushButton*>("BitBtn2")->click();
    });
    editor->DBGrid2EditButtonClick(columnOf(editor->buffer(), "qtzcmx"));
    EXPECT_FALSE(confirmed);
    ASSERT_EQ(sys.answers.texts().size(), 1);
    EXPECT_TRUE(sys.answers.texts().first().contains("没有保存任何数据")) << qPrintable(sys.answers.texts().first());
    EXPECT_EQ(editor->buffer()->text(0, "qtzcmx"), "过桥费,30;");
}

// A goods name pasted with its line break, Tab and a weight typed in one burst: the refusal of
// the goods cell comes, and the weight typed meanwhile is in its cell.
TEST_F(EditorTest, KeysTypedInOneBurstAfterARefusedCellReachTheNextCell)
{
    RealBoxes boxes(sys.answers);
    QApplication::setActiveWindow(editor.get());
    QGuiApplication::clipboard()->setText("钢材\n第二行");
    plat::EditBufferGrid* grid = editor->grid();
    grid->setFocus();
    grid->setCurrentIndex(editor->buffer()->index(0, columnOf(editor->buffer(), "hwmc")));
    queueKey(editor.get(), Qt::Key_F2);
    queueKey(editor.get(), Qt::Key_V, Qt::ControlModifier);
    queueKey(editor.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
    queueKey(editor.get(), Qt::Key_3, Qt::NoModifier, "3");
    queueKey(editor.get(), Qt::Key_0, Qt::NoModifier, "0");
    QTest::qWait(500);
    grid->commitEditor();
    EXPECT_EQ(boxes.texts, QStringList{"第1行“货物名称”：文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。"});
    EXPECT_EQ(editor->buffer()->text(0, "hwmc"), "钢材\n第二行");
    EXPECT_EQ(editor->buffer()->text(0, "zl"), "30");
}

// After a refused cell's box, whatever key comes next (Enter, Esc, Shift+Tab) and whatever is
// typed then stays in the grid: nothing is lost or lands in a header box.
TEST_F(EditorTest, AfterARefusalTheKeyboardStaysInTheGrid)
{
    auto expenses = std::make_unique<TFormqtfymx>();
    expenses->iniClick();
    const struct {
        const char* name;
        QDialog* dialog;
        const char* field;
        QString told;
    } editors[] = {
        {"trip", editor.get(), "zl", "第1行“重量(吨位)”：不是有效的数值！"},
        {"trip expenses", expenses.get(), "je", "第1行“金额”：不是有效的数值！"},
    };
    for (const auto& e : editors) {
        e.dialog->show();
        auto* grid = e.dialog->findChild<plat::EditBufferGrid*>();
        plat::EditBufferModel* buffer = grid->buffer();
        for (const Qt::Key next : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backtab}) {
            const std::string what = e.name + (" " + QKeySequence(next).toString().toStdString());
            RealBoxes boxes(sys.answers);
            QApplication::setActiveWindow(e.dialog);
            grid->setFocus();
            grid->setCurrentIndex(buffer->index(0, columnOf(buffer, e.field)));
            queueKey(e.dialog, Qt::Key_F2);
            queueKey(e.dialog, Qt::Key_Minus, Qt::NoModifier, "-");
            queueKey(e.dialog, Qt::Key_Tab, Qt::NoModifier, "\t");
            QTest::qWait(400);
            EXPECT_EQ(boxes.texts, QStringList{e.told}) << what;
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && (focus == grid || grid->isAncestorOf(focus))) << what;
            queueKey(e.dialog, next, next == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            queueKey(e.dialog, Qt::Key_8, Qt::NoModifier, "8");
            queueKey(e.dialog, Qt::Key_Tab, Qt::NoModifier, "\t");
            QTest::qWait(300);
            focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && (focus == grid || grid->isAncestorOf(focus))) << what;
            EXPECT_EQ(box(*editor, "Edit1")->text(), "2024-03-05") << what;
            grid->commitEditor();
            buffer->cancel(0);
        }
        e.dialog->hide();
    }
}

// In every editor of lines, a save refused for a cell leaves the cursor in that cell, scrolled
// into sight, whichever cell it was on and however the save was pressed.
TEST_F(EditorTest, ARefusedSavePutsTheCursorOnTheRefusedCell)
{
    struct Editor {
        const char* name;
        std::function<QDialog*()> open;
        QString field; // the text column given a line break
        QString save;  // the button that saves
    };
    auto repair = std::make_unique<TFormxzwx>();
    repair->BitBtn1Click();
    repair->findChild<QLineEdit*>("Edit2")->setText("鄂A12345");
    auto expenses = std::make_unique<TFormqtfymx>();
    expenses->iniClick();
    const Editor editors[] = {
        {"trip", [&] { return static_cast<QDialog*>(editor.get()); }, "hwmc", "BitBtn2"},
        {"repair", [&] { return static_cast<QDialog*>(repair.get()); }, "pjmc", "BitBtn2"},
        {"trip expenses", [&] { return static_cast<QDialog*>(expenses.get()); }, "xmmc", "BitBtn1"},
    };
    for (const Editor& e : editors) {
        for (const bool byKey : {false, true}) {
            const std::string what = std::string(e.name) + (byKey ? ", by key" : ", by mouse");
            RealBoxes boxes(sys.answers);
            QDialog* dialog = e.open();
            dialog->show();
            QApplication::setActiveWindow(dialog);
            auto* grid = dialog->findChild<plat::EditBufferGrid*>();
            plat::EditBufferModel* buffer = grid->buffer();
            const int column = columnOf(buffer, e.field);
            ASSERT_GE(column, 0) << what;
            buffer->setValue(1, e.field, "钢材\n第二行");
            // The cursor far from the line, in the last row and column.
            grid->setFocus();
            grid->setCurrentIndex(buffer->index(buffer->rowCount() - 1, buffer->columnCount() - 1));
            auto* save = dialog->findChild<QPushButton*>(e.save);
            if (byKey) {
                save->setFocus();
                QTest::keyClick(save, Qt::Key_Space);
            } else {
                QTest::mouseClick(save, Qt::LeftButton);
            }
            QTest::qWait(300);
            EXPECT_TRUE(!boxes.texts.isEmpty() && boxes.texts.last().startsWith("第2行")) << what << ": " << boxes.texts.join('|').toStdString();
            const QModelIndex refused = buffer->index(1, column);
            EXPECT_EQ(grid->currentIndex(), refused) << what;
            // The control that has the keyboard once the window is active again.
            QWidget* focus = dialog->focusWidget();
            EXPECT_TRUE(focus == grid || grid->isAncestorOf(focus)) << what << ": " << (focus ? focus->objectName().toStdString() : "none");
            EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(refused))) << what;
            EXPECT_TRUE(dialog->isVisible()) << what;
            buffer->setValue(1, e.field, "钢材");
        }
    }
}

// Invisible characters pasted with a name (a byte-order mark before it, a zero-width space or a
// direction override inside) are refused like line breaks, never dropped or stored as typed.
TEST_F(EditorTest, InvisibleCharactersInACellAreRefusedAndKept)
{
    const QString said = "文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。";
    const struct {
        const char* field;
        QString typed;
        const char* told;
    } cases[] = {
        {"hwmc", QChar(0xFEFF) + QString("钢材"), "第1行“货物名称”："},
        {"khmc", QString("阿里") + QChar(0x200B) + "物流", "第1行“客户名称(必填字段)”："},
        {"khmc", QChar(0x202E) + QString("流物里阿"), "第1行“客户名称(必填字段)”："},
    };
    for (const auto& c : cases) {
        sys.answers.clear();
        type(0, {{"hwmc", "钢材"}, {"khmc", "阿里物流"}});
        const int column = columnOf(editor->buffer(), c.field);
        editor->buffer()->setData(editor->buffer()->index(0, column), c.typed, Qt::EditRole); // as the cell's editor commits it
        save();
        EXPECT_EQ(sys.answers.texts(), QStringList{QString::fromUtf8(c.told) + said}) << c.field;
        EXPECT_EQ(editor->buffer()->text(0, c.field), c.typed) << c.field;
        EXPECT_EQ(sys.scalar("select count(*) from w_ysmxb"), "0") << c.field;
    }
}

TEST_F(EditorTest, HeaderValuesAreCheckedAndConvertedBeforeAnythingIsWritten)
{
    type(0, {{"hwmc", "钢材"}});
    const struct {
        const char* edit1;
        const char* edit3;
        const char* month;
        const char* message;
    } cases[] = {
        {"", "2024", "3", "登记日期不能为空！"},
        {"2024-03-05", "", "3", "年份不能为空！"},
        {"2024-03-05", "2024", "", "月份不能为空！"},
        {"2024-02-30", "2024", "3", "登记日期不是有效的日期！"},
        {"2024-03-05", "二〇二四", "3", "年份不是有效的数值！"},
        {"2024-03-05", "2024", "三", "月份不是有效的数值！"},
    };
    for (const auto& c : cases) {
        sys.answers.clear();
        box(*editor, "Edit1")->setText(c.edit1);
        box(*editor, "Edit3")->setText(c.edit3);
        control<QComboBox>(*editor, "cbyf")->setEditText(c.month);
        save();
        EXPECT_EQ(sys.answers.texts(), QStringList{c.message});
    }
    EXPECT_EQ(sys.scalar("select count(*) from w_ysmxb"), "0");
    EXPECT_EQ(editor->buffer()->text(0, "hwmc"), "钢材");
}

TEST_F(EditorTest, AModifiedTripIsSavedInPlaceAndTheWindowCloses)
{
    type(0, {{"hwmc", "钢材"}, {"zl", 1.0}, {"yfdj", 100.5}, {"yskje", 100.5}});
    save();
    sys.answers.clear();

    TFormxzclys second;
    StoredTripHeader clicked;
    clicked.djrq = QDate(2024, 3, 1);
    clicked.nf = 2024;
    clicked.yf = 2;
    clicked.zdjh = "ZH240305010001";
    clicked.skr = "管理员";
    second.LoadTrip(clicked);
    EXPECT_EQ(second.buffer()->rowCount(), 31);
    EXPECT_EQ(second.buffer()->text(0, "djh"), "YS240305010001");
    EXPECT_EQ(second.buffer()->text(1, "djh"), "ZH240305010001");
    EXPECT_EQ(second.totalText(), "100.00");
    second.show();
    second.findChild<QPushButton*>("BitBtn2")->click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"修改成功！"});
    EXPECT_EQ(second.result(), QDialog::Accepted);
    // Re-dated; the ledger holds the one receipt as booked.
    EXPECT_EQ(sys.scalar("select yf from w_ysmxb"), "2");
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "1");
    EXPECT_EQ(sys.scalar("select hkje from dd_hkb"), "100.5");
}

TEST_F(EditorTest, LookupsFillTheCellAndMoveOn)
{
    sys.exec("insert into w_khmcb(khmc,pyzjh) values('阿里物流','alwl')");
    plat::EditBufferGrid* grid = editor->grid();
    grid->setCurrentIndex(editor->buffer()->index(0, columnOf(editor->buffer(), "khmc")));
    editor->buffer()->setValue(0, "khmc", "alwl");
    const auto answer = whenShown<forms::LookupDialog>([](forms::LookupDialog* d) { d->confirm(); });
    editor->DBGrid2EditButtonClick(columnOf(editor->buffer(), "khmc"));
    EXPECT_EQ(editor->buffer()->text(0, "khmc"), "阿里物流");
    EXPECT_EQ(grid->currentColumn(), columnOf(editor->buffer(), "cphm"));

    // A vehicle that is not there is said so; goods that are not there are kept silently.
    editor->buffer()->setValue(0, "cphm", "无此车");
    editor->DBGrid2EditButtonClick(columnOf(editor->buffer(), "cphm"));
    EXPECT_EQ(sys.answers.texts(), QStringList{"没有查询到您需要的记录！"});
    grid->setCurrentIndex(editor->buffer()->index(0, columnOf(editor->buffer(), "hwmc")));
    editor->buffer()->setValue(0, "hwmc", "新货");
    editor->DBGrid2EditButtonClick(columnOf(editor->buffer(), "hwmc"));
    EXPECT_EQ(sys.answers.texts().size(), 1);
    EXPECT_EQ(editor->buffer()->text(0, "hwmc"), "新货");
    EXPECT_EQ(grid->currentColumn(), columnOf(editor->buffer(), "zl"));
}

TEST(TripExpenseTextTest, ReadingAndWritingTheText)
{
    const struct {
        const char* text;
        QList<TripExpense> items;
    } cases[] = {
        {"", {}},
        {"A,30;B,12.5;", {{"A", 30}, {"B", 12.5}}},
        {"A,x;", {{"A", 0}}},
        {"A,;B,3", {{"A", 0}, {"B", 3}}},
        {"A;,5;C,1", {{"C", 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTripExpenses(c.text), c.items) << c.text;
    const QList<TripExpense> named{{"油,水;费", 5}, {"过桥费", 0.1}};
    EXPECT_EQ(TripExpenseText(named), "油，水；费,5;过桥费,0.1;");
    EXPECT_EQ(ParseTripExpenses(TripExpenseText(named)), QList<TripExpense>({{"油，水；费", 5}, {"过桥费", 0.1}}));
}

TEST_F(EditorTest, TripExpensesGoThroughTheirDialogAndBackIntoTheLine)
{
    sys.exec("insert into w_sfxmb(xmmc) values('停车,费')");
    sys.exec("insert into w_sfxmb(xmmc) values('过桥费')");
    editor->grid()->setCurrentIndex(editor->buffer()->index(0, columnOf(editor->buffer(), "qtzcmx")));
    editor->buffer()->setValue(0, "qtzcmx", "过桥费,30;罚款,0;洗车,;");

    const auto answer = whenShown<TFormqtfymx>([](TFormqtfymx* d) {
        plat::EditBufferModel* b = d->buffer();
        ASSERT_EQ(b->rowCount(), 13);
        EXPECT_EQ(b->text(0, "xmmc"), "过桥费");
        EXPECT_EQ(b->text(2, "je"), "0");
        // Amounts read as money.
        EXPECT_EQ(b->data(b->index(0, 1), Qt::DisplayRole).toString(), "30.00");
        EXPECT_EQ(b->data(b->index(2, 1), Qt::DisplayRole).toString(), "0.00");
        // Pick two items: the ticks are read from the picking dialog.
        d->grid()->setCurrentIndex(b->index(3, 0));
        const auto answer2 = whenShown<TFormdcqtxmxx>([](TFormdcqtxmxx* pick) {
            pick->setTicked(0, true);
            pick->setTicked(1, true);
            pick->done(6);
        });
        d->DBGrid1EditButtonClick(0);
        ASSERT_EQ(b->rowCount(), 15);
        EXPECT_EQ(d->grid()->currentColumn(), 1);
        // The picked ones follow the typed ones with amount 0; an amount cleared stays as 0.
        EXPECT_EQ(b->text(3, "xmmc"), "过桥费");
        EXPECT_EQ(b->text(4, "xmmc"), "停车,费");
        b->setValue(3, "je", QVariant());
        b->post(3);
        b->setValue(4, "je", 7.5);
        b->post(4);
        d->findChild<QPushButton*>("BitBtn1")->click();
    });
    editor->DBGrid2EditButtonClick(columnOf(editor->buffer(), "qtzcmx"));
    // Amounts of 0 (罚款, and 洗车 whose amount did not read as a number) vanish.
    EXPECT_EQ(editor->buffer()->text(0, "qtzcmx"), "过桥费,30;过桥费,0;停车，费,7.5;");
    EXPECT_EQ(editor->buffer()->value(0, "qtxhje").toDouble(), 37.5);
    EXPECT_EQ(editor->grid()->currentColumn(), columnOf(editor->buffer(), "yskje"));
    editor->buffer()->post(0);
    EXPECT_EQ(editor->buffer()->value(0, "zzcje").toDouble(), 37.5);

    // 返回 writes nothing back; a text without ";" opens an empty dialog.
    editor->buffer()->setValue(0, "qtzcmx", "手写说明");
    const auto answer2 = whenShown<TFormqtfymx>([](TFormqtfymx* d) {
        EXPECT_EQ(d->buffer()->rowCount(), 10);
        d->findChild<QPushButton*>("BitBtn2")->click();
    });
    editor->DBGrid2EditButtonClick(columnOf(editor->buffer(), "qtzcmx"));
    EXPECT_EQ(editor->buffer()->text(0, "qtzcmx"), "手写说明");
}

} // namespace

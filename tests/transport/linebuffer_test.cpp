// The transport line buffer: the line formulas on posted rows, and the edit-buffer grid's posts
// (clicked rows, rows left, the grid left), its cancelled new rows and its ellipsis buttons.
#include "dberror.h"
#include "editbuffer.h"
#include "testsystem.h"
#include "ysline.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

class LineBufferTest : public ::testing::Test {
protected:
    TestSystem sys{true, false};
    plat::EditBufferModel buffer{dbhouse->bdado, TransportLineBuffer()};

    void SetUp() override { buffer.reset("ZH2403050100001"); }
    // The stored value of a field of the buffer's n-th row ("" for NULL).
    QString stored(int row, const QString& field)
    {
        return sys.localScalar(QString("select %1 from w_ysmxb order by iid limit 1 offset %2").arg(field).arg(row));
    }
    int column(const QString& field) const
    {
        const auto& columns = buffer.config().columns;
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).field == field)
                return c;
        return -1;
    }
};

TEST_F(LineBufferTest, TheLineFormulas)
{
    const QVariant null;
    struct Case {
        const char* name;
        QList<QPair<QString, QVariant>> typed;
        QList<QPair<QString, QVariant>> expected;
    } cases[] = {
        {"fuel per km to 3 decimals", {{"gls", 3.0}, {"jyje", 100.0}}, {{"avgyj", 33.333}}},
        {"no distance", {{"gls", 0.0}, {"jyje", 100.0}}, {{"avgyj", null}}},
        {"distance unknown", {{"jyje", 100.0}}, {{"avgyj", null}}},
        {"no fuel", {{"gls", 10.0}, {"jyje", 0.0}}, {{"avgyj", null}}},
        {"half to even, down", {{"zl", 2.5}, {"yfdj", 1.0}}, {{"yfje", 2.0}, {"zsrje", 2.0}}},
        {"half to even, up", {{"zl", 3.5}, {"yfdj", 1.0}}, {{"yfje", 4.0}}},
        {"7.5 to 8", {{"zl", 1.5}, {"yfdj", 5.0}}, {{"yfje", 8.0}}},
        {"only a goods name",
         {{"hwmc", "钢材"}},
         {{"yfje", 0.0}, {"zsrje", 0.0}, {"zzcje", 0.0}, {"btllje", 0.0}, {"wskje", 0.0}, {"avgyj", null}}},
        {"deductions above the freight",
         {{"zl", 2.0}, {"yfdj", 100.0}, {"zhyzje", 500.0}, {"jyje", 50.0}, {"gzje", 30.0}},
         {{"zsrje", -300.0}, {"zzcje", 80.0}, {"btllje", -380.0}, {"wskje", -300.0}}},
        {"received above the income", {{"zl", 1.0}, {"yfdj", 100.0}, {"yskje", 150.0}}, {{"wskje", -50.0}}},
        {"expense summed in extended precision",
         {{"jyje", 0.1}, {"qtxhje", 0.2}, {"glje", 0.3}},
         {{"zzcje", 0.6}, {"btllje", -0.6}}},
        {"typed derived values are overwritten", {{"yfje", 999.0}, {"zsrje", 999.0}, {"btllje", 1.0}}, {{"yfje", 0.0}, {"zsrje", 0.0}, {"btllje", 0.0}}},
    };
    int row = 0;
    for (const Case& c : cases) {
        for (const auto& [field, value] : c.typed)
            buffer.setValue(row, field, value);
        buffer.post(row);
        for (const auto& [field, value] : c.expected) {
            EXPECT_EQ(buffer.value(row, field).isNull(), value.isNull()) << c.name << " " << qPrintable(field);
            if (!value.isNull()) {
                EXPECT_EQ(buffer.value(row, field).toDouble(), value.toDouble()) << c.name << " " << qPrintable(field);
            }
            // What the buffer shows is what its table holds.
            EXPECT_EQ(stored(row, field).isEmpty(), value.isNull()) << c.name << " " << qPrintable(field);
        }
        ++row;
    }
}

TEST_F(LineBufferTest, AResetOffersBlankRowsCarryingTheNumber)
{
    buffer.setValue(0, "hwmc", "钢材");
    buffer.post(0);
    buffer.reset("ZH2403050100009");
    EXPECT_EQ(buffer.rowCount(), 30);
    EXPECT_EQ(sys.localScalar("select count(*) from w_ysmxb where djh='ZH2403050100009' and hwmc='' and khmc='' and zl is null"), "30");
    EXPECT_EQ(BufferIncomeTotal(), 0);
    buffer.reset("ZH2403050100009", false);
    EXPECT_EQ(buffer.rowCount(), 0);
}

TEST_F(LineBufferTest, ANewRowLeftUntouchedDisappearsAndATypedOneIsStored)
{
    const int row = buffer.insertBlankRow(buffer.rowCount());
    EXPECT_TRUE(buffer.isEditing(row));
    buffer.finishEdit(row);
    EXPECT_EQ(buffer.rowCount(), 30);

    const int typed = buffer.insertBlankRow(buffer.rowCount());
    buffer.setValue(typed, "hwmc", "水泥");
    buffer.finishEdit(typed);
    EXPECT_EQ(buffer.rowCount(), 31);
    // Added rows carry no number.
    EXPECT_EQ(sys.localScalar("select count(*) from w_ysmxb where hwmc='水泥' and djh='' and yfje=0"), "1");
    buffer.deleteRow(typed);
    EXPECT_EQ(sys.localScalar("select count(*) from w_ysmxb"), "30");
}

// A typed text that is no amount is no figure: the amounts derived from it show nothing until it
// is mended, and no cell of the row ever shows a figure that is none ("nan", "inf").
TEST_F(LineBufferTest, NothingIsDerivedFromAFigureThatIsNone)
{
    const QString range = "数值超出范围！数值不能超过一百亿（10000000000）。";
    const struct {
        const char* name;
        const char* field; // typed after zl 2 and yfdj 100 were posted
        QString typed;
        const char* refusedColumn;
        const char* yfje; // what the freight then shows
    } cases[] = {
        // A freight whose weight or price is refused shows nothing, not the last one worked out.
        {"400 nines", "zl", QString(400, '9'), "zl", ""},
        {"no number", "zl", "12吨", "zl", ""},
        {"beyond the bound", "yfdj", "10000000001", "yfdj", ""},
        // Both figures accepted, their quotient no number: refused where it is derived.
        {"fuel per km beyond any double", "gls", "1e-300", "avgyj", "200.00"},
    };
    int row = 0;
    for (const auto& c : cases) {
        buffer.setValue(row, "zl", 2.0);
        buffer.setValue(row, "yfdj", 100.0);
        buffer.setValue(row, "jyje", 1e10);
        buffer.post(row);
        buffer.setData(buffer.index(row, column(c.field)), c.typed, Qt::EditRole);
        try {
            buffer.post(row);
            ADD_FAILURE() << c.name << ": posted";
        } catch (const plat::RowRefused& e) {
            EXPECT_EQ(e.column, column(c.refusedColumn)) << c.name;
            EXPECT_TRUE(e.text().endsWith(c.field == QString("zl") && c.typed != QString(400, '9') ? "不是有效的数值！" : range))
                << c.name << " " << qPrintable(e.text());
        }
        EXPECT_EQ(buffer.index(row, column("yfje")).data().toString(), c.yfje) << c.name;
        for (int col = 0; col < buffer.columnCount(); ++col)
            for (const int role : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
                const QString shown = buffer.index(row, col).data(role).toString();
                EXPECT_FALSE(shown.contains("nan", Qt::CaseInsensitive) || shown.contains("inf", Qt::CaseInsensitive))
                    << c.name << ": column " << col << " shows " << qPrintable(shown);
            }
        EXPECT_EQ(stored(row, c.field), c.field == QString("gls") ? "" : c.field == QString("zl") ? "2" : "100") << c.name;
        ++row;
    }
}

class LineGridTest : public LineBufferTest {
protected:
    QWidget window;
    plat::EditBufferGrid* grid = nullptr;
    QPushButton* button = nullptr;
    int posts = 0;

    void SetUp() override
    {
        LineBufferTest::SetUp();
        grid = new plat::EditBufferGrid(&buffer, &window);
        button = new QPushButton("保存", &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(button);
        window.resize(1000, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QObject::connect(&buffer, &plat::EditBufferModel::afterPost, [this](int) { ++posts; });
    }
    QPoint cellCenter(int row, int col) { return grid->visualRect(buffer.index(row, col)).center(); }
    void typeInto(int row, int col, const QString& text)
    {
        grid->setFocus();
        grid->setCurrentIndex(buffer.index(row, col));
        grid->edit(buffer.index(row, col));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(text); // as typed (keyClicks knows no Chinese)
    }
};

TEST_F(LineGridTest, AClickedBlankRowIsPostedAndGetsItsDerivedZeros)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(2, 0));
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(stored(2, "zsrje"), "0");
    EXPECT_EQ(stored(2, "avgyj"), "");
    EXPECT_EQ(stored(3, "zsrje"), "");
}

TEST_F(LineGridTest, LeavingTheGridPostsTheTypedCellAndLeavingARowPostsIt)
{
    typeInto(0, column("zl"), "2");
    button->setFocus(); // the editor is still open: its text must reach the row
    EXPECT_EQ(stored(0, "zl"), "2");
    EXPECT_EQ(posts, 1);

    typeInto(1, column("yfdj"), "7");
    grid->commitEditor();
    EXPECT_EQ(stored(1, "yfdj"), "");
    grid->setCurrentIndex(buffer.index(4, 0)); // another row: the edited one is posted
    EXPECT_EQ(stored(1, "yfdj"), "7");
    EXPECT_EQ(posts, 2);
}

// A value the databases cannot take, or a number cell whose text is no amount, stays in the row
// as typed; leaving the cell or the row says where and why, and nothing of the row is stored
// until it is mended. The same bounds as the entry boxes hold for every number cell, and for the
// amounts a row derives from them.
TEST_F(LineGridTest, ARefusedCellKeepsItsTextAndIsToldWhereAndWhy)
{
    const QString nines(400, '9');
    const QString control = "文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。";
    const QString range = "数值超出范围！数值不能超过一百亿（10000000000）。";
    const struct {
        const char* field;
        QString typed;
        QString told;
    } cases[] = {
        {"hwmc", "钢材\n第二行", "第1行“货物名称”：" + control},
        {"khmc", QString("客户") + QChar(1), "第2行“客户名称(必填字段)”：" + control},
        {"bzsm", QString("备注") + QChar(0xD800), "第3行“备注说明”：文字中含有无效的字符，无法保存！请删除后重新输入。"},
        {"zl", "-", "第4行“重量(吨位)”：不是有效的数值！"},
        {"zl", ".", "第5行“重量(吨位)”：不是有效的数值！"},
        {"zl", nines, "第6行“重量(吨位)”：" + range},
        {"yskje", "-10000000001", "第7行“收款金额”：" + range},
    };
    int row = 0;
    for (const auto& c : cases) {
        sys.answers.clear();
        typeInto(row, column(c.field), c.typed);
        grid->setCurrentIndex(buffer.index(row + 1, 0)); // leaves the cell and the row
        EXPECT_EQ(sys.answers.texts(), QStringList{c.told}) << c.field;
        EXPECT_EQ(buffer.text(row, c.field), c.typed) << c.field;
        EXPECT_TRUE(buffer.isUnposted(row)) << c.field;
        EXPECT_EQ(stored(row, c.field), "") << c.field;
        ++row;
    }

    // Amounts in range whose product is not: the row's freight is refused where it is derived.
    sys.answers.clear();
    ASSERT_EQ(grid->currentIndex().row(), row);
    buffer.setValue(row, "zl", 100000.0);
    buffer.setValue(row, "yfdj", 1000000.0);
    grid->setCurrentIndex(buffer.index(row + 1, 0));
    EXPECT_EQ(sys.answers.texts(), QStringList{"第8行“运费金额”：" + range});
    EXPECT_EQ(stored(row, "zl"), "");
    // It shows nothing; once its price is mended, passing through its cell tells nothing stale.
    EXPECT_EQ(buffer.text(row, "yfje"), "");
    buffer.setValue(row, "yfdj", 10.0);
    sys.answers.clear();
    grid->setCurrentIndex(buffer.index(row, column("yfje")));
    grid->setCurrentIndex(buffer.index(row, column("zhyzje")));
    EXPECT_TRUE(sys.answers.texts().isEmpty());

    // Before a save: the first row that cannot be stored is named, and the cursor goes there.
    sys.answers.clear();
    EXPECT_FALSE(grid->postForSave());
    EXPECT_EQ(sys.answers.texts(), QStringList{cases[0].told});
    EXPECT_EQ(grid->currentIndex(), buffer.index(0, column("hwmc")));

    // Mended, every row is stored.
    for (int r = 0; r < row; ++r)
        buffer.setValue(r, cases[r].field, r < 3 ? QVariant("钢材") : QVariant(1.5));
    buffer.setValue(row, "yfdj", 10.0);
    sys.answers.clear();
    EXPECT_TRUE(grid->postForSave());
    EXPECT_TRUE(sys.answers.texts().isEmpty());
    EXPECT_EQ(stored(0, "hwmc"), "钢材");
    EXPECT_EQ(stored(6, "yskje"), "1.5");
    EXPECT_EQ(stored(row, "yfje"), "1000000");
}

// A row the local database cannot store (here its disk full) is refused in the clerk's words,
// and stays as typed.
TEST_F(LineGridTest, ARowTheLocalDatabaseCannotStoreIsRefusedWithTheCause)
{
    std::signal(SIGXFSZ, SIG_IGN);
    dbhouse->bdado.run("pragma wal_checkpoint(truncate)");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit full = before;
    full.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    sys.answers.clear();
    typeInto(0, column("zl"), "2");
    grid->setCurrentIndex(buffer.index(1, 0));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    ASSERT_EQ(sys.answers.texts().size(), 1);
    const QString told = sys.answers.lastText();
    EXPECT_TRUE(told.startsWith("第1行无法保存：") && told.contains("磁盘已满") && !told.contains(QRegularExpression("[A-Za-z]")))
        << told.toStdString();
    EXPECT_EQ(buffer.text(0, "zl"), "2");
    EXPECT_TRUE(buffer.isUnposted(0));
}

TEST_F(LineGridTest, ThePickListStartsAtItsFirstItemAndMoneyShowsTwoDecimals)
{
    grid->setFocus();
    grid->setCurrentIndex(buffer.index(0, 0));
    grid->edit(buffer.index(0, 0));
    auto* box = grid->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "");
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "出车");
    grid->commitEditor();
    EXPECT_EQ(buffer.text(0, "djlx"), "出车");

    buffer.setValue(1, "zl", 2.5);
    buffer.setValue(1, "yfdj", 321.0);
    buffer.post(1);
    EXPECT_EQ(buffer.index(1, column("yfje")).data().toString(), "802.00");
    EXPECT_EQ(buffer.index(1, column("zl")).data().toString(), "2.5");
    // Typing starts from the stored number, not from its rounded look.
    EXPECT_EQ(buffer.index(1, column("yfje")).data(Qt::EditRole).toString(), "802");
}

TEST_F(LineGridTest, TheEllipsisButtonHandsOverTheTypedTextWithoutPosting)
{
    QSignalSpy clicked(grid, &plat::EditBufferGrid::ellipsisClicked);
    typeInto(0, column("khmc"), "阿里");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QToolButton* ellipsis = editor->findChild<QToolButton*>();
    ASSERT_NE(ellipsis, nullptr);
    QTest::mouseClick(ellipsis, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), column("khmc"));
    EXPECT_EQ(buffer.text(0, "khmc"), "阿里"); // what the lookup searches
    EXPECT_TRUE(buffer.isEditing(0));
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(stored(0, "khmc"), "");
}

} // namespace

namespace {

TEST(EditBufferConfigTest, EnterActionsAndAddingOnAnEmptyBuffer)
{
    TestSystem sys{true, false};
    plat::BufferConfig config;
    config.table = "w_qtmxb";
    config.blankRows = 2;
    config.addOnEmpty = false;
    plat::BufferColumn name;
    name.field = "xmmc";
    name.editor = plat::BufferColumn::Ellipsis;
    name.enter = plat::BufferColumn::RunEllipsis;
    plat::BufferColumn amount;
    amount.field = "je";
    amount.editor = plat::BufferColumn::Number;
    amount.enter = plat::BufferColumn::Resum;
    plat::BufferColumn note = name;
    note.enter = plat::BufferColumn::NextColumn;
    config.columns = {note, name, amount};
    plat::EditBufferModel buffer(dbhouse->bdado, config);
    plat::EditBufferGrid grid(&buffer);
    grid.show();
    QSignalSpy lookups(&grid, &plat::EditBufferGrid::ellipsisClicked);
    QSignalSpy resums(&grid, &plat::EditBufferGrid::resumRequested);

    // No row to add to, and adding is not offered on an empty buffer.
    grid.appendRow();
    EXPECT_EQ(buffer.rowCount(), 0);
    buffer.reset({});
    ASSERT_EQ(buffer.rowCount(), 2);

    grid.setCurrentIndex(buffer.index(0, 0));
    QTest::keyClick(&grid, Qt::Key_Return); // next column
    EXPECT_EQ(grid.currentColumn(), 1);
    QTest::keyClick(&grid, Qt::Key_Return); // the column's lookup; the column stays
    EXPECT_EQ(lookups.count(), 1);
    EXPECT_EQ(grid.currentColumn(), 1);
    grid.setCurrentIndex(buffer.index(0, 2));
    QTest::keyClick(&grid, Qt::Key_Return); // re-sum
    EXPECT_EQ(resums.count(), 1);
    grid.appendRow();
    EXPECT_EQ(buffer.rowCount(), 3);
}

TEST(RowMenuTest, BothWordingsAddAndDeleteThroughTheGuard)
{
    TestSystem sys{true, false};
    const struct {
        plat::RowMenuWording wording;
        QString add, remove;
        int separators;
    } cases[] = {{plat::RowMenuWording::Record, "新增一条记录", "删除一条记录", 1},
                 {plat::RowMenuWording::Line, "新增一行", "删除一行", 0}};
    for (const auto& c : cases) {
        QWidget window;
        plat::EditBufferModel buffer(dbhouse->bdado, TransportLineBuffer());
        auto* grid = new plat::EditBufferGrid(&buffer, &window);
        int added = 0;
        plat::attachRowMenu(&window, grid, c.wording, [&] { ++added; },
                            [] { throw plat::DbError("no such table: w_ysmxb"); });
        auto* n1 = window.findChild<QAction*>("N1");
        auto* n2 = window.findChild<QAction*>("N2");
        ASSERT_TRUE(n1 && n2) << qPrintable(c.add);
        EXPECT_EQ(n1->text(), c.add);
        EXPECT_EQ(n2->text(), c.remove);
        auto* menu = qobject_cast<QMenu*>(n1->parent());
        ASSERT_NE(menu, nullptr);
        int separators = 0;
        for (QAction* a : menu->actions())
            separators += a->isSeparator() ? 1 : 0;
        EXPECT_EQ(separators, c.separators) << qPrintable(c.add);
        EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);

        n1->trigger();
        EXPECT_EQ(added, 1);
        sys.answers.clear();
        n2->trigger(); // a database error becomes the error box; nothing escapes the event loop
        ASSERT_EQ(sys.answers.messages.size(), 1) << qPrintable(c.remove);
    }
}

} // namespace

// The list grid: columns as configured, sorting by a title click in pinyin or numeric order
// with the current row mapping back to the dataset, row numbers, footer sums, find, locate;
// widths from the content kind and kept once the clerk drags them, long titles on two lines,
// money as money, several sort keys kept across a refresh, a long result shown before it is read
// to its end, figures and codes never cut, sums without float noise, cut texts in tooltips.
#include "fieldtext.h"
#include "listgrid.h"
#include "noisyamounts.h"
#include "testsystem.h"
#include "valuecheck.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>


#include <gtest/gtest.h>

namespace {

using plat::GridColumn;
using plat::ListGrid;

class ListGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const struct {
            const char* name;
            const char* code;
            double amount;
        } rows[] = {{"赵六", "zl", 30}, {"阿里", "al", 5.5}, {"张三", "zs", 100}, {"北京", "bj", -2}, {"大连", "dl", 0.25}};
        for (const auto& r : rows) {
            dbhouse->qins->setSql("insert into dd_hkb(zddh,khmc,khbh,hkje) values(:z,:k,:b,:h)");
            dbhouse->qins->setText("z", QString::fromUtf8(r.code));
            dbhouse->qins->setText("k", QString::fromUtf8(r.name));
            dbhouse->qins->setText("b", "K-" + QString::fromUtf8(r.code));
            dbhouse->qins->setNumber("h", r.amount);
            dbhouse->qins->execSql();
        }
        ds.open("select * from dd_hkb order by iid");
        grid.resize(600, 300);
        grid.setDataset(&ds);
        GridColumn name{"khmc", "客户名称", 120};
        GridColumn code{"khbh", "编号", 60};
        code.visible = false;
        GridColumn amount{"hkje", "金额", 80};
        amount.footer = GridColumn::Footer::Sum;
        amount.displayFormat = "0.00";
        GridColumn number{"zddh", "单号", 80};
        number.footer = GridColumn::Footer::Count;
        number.footerText = "共";
        grid.setColumns({name, code, amount, number});
        grid.setFooterVisible(true);
        grid.show();
    }

    QStringList shownNames() const
    {
        QStringList out;
        for (int r = 0; r < grid.rowCountShown(); ++r)
            out << grid.cellText(grid.datasetRow(r), grid.columns().at(0));
        return out;
    }

    void clickTitle(int column, Qt::KeyboardModifiers keys = {})
    {
        const QHeaderView* h = grid.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, keys, QPoint(h->sectionViewportPosition(column) + 5, 5));
    }

    void reopen()
    {
        ds.close();
        ds.open("select * from dd_hkb order by iid");
    }

    TestSystem sys;
    plat::Dataset ds{"grid", &dbhouse->adoacccon};
    ListGrid grid;
};

TEST_F(ListGridTest, ColumnsCaptionsAndFooter)
{
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "客户名称");
    EXPECT_TRUE(grid.isColumnHidden(1));
    ASSERT_EQ(grid.visibleColumns().size(), 3);
    EXPECT_EQ(grid.visibleColumns().at(1).field, "hkje");
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(grid.model()->index(1, 2).data().toString(), "5.50");
    EXPECT_EQ(grid.footerText("hkje"), "133.75");
    EXPECT_EQ(grid.footerText("zddh"), "共5");
    grid.setFooterText("khmc", "合计");
    EXPECT_EQ(grid.footerText("khmc"), "合计");
}

TEST_F(ListGridTest, TitleClickSortsAndRowsMapBackToTheDataset)
{
    clickTitle(0);
    EXPECT_EQ(shownNames(), QStringList({"阿里", "北京", "大连", "张三", "赵六"}));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toInt(), 1);
    clickTitle(0);
    EXPECT_EQ(shownNames(), QStringList({"赵六", "张三", "大连", "北京", "阿里"}));
    clickTitle(2);
    EXPECT_EQ(shownNames(), QStringList({"北京", "大连", "阿里", "赵六", "张三"}));

    // Clicking the second row shown makes its row current in the dataset.
    const QRect cell = grid.visualRect(grid.model()->index(1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ds.text("khmc"), "大连");
    EXPECT_EQ(grid.currentDatasetRow(), ds.recNo());

    // Locating by iid selects the right row in the sorted grid.
    ds.locate("khmc", "张三");
    const qint64 iid = ds.asInteger("iid");
    ds.first();
    EXPECT_TRUE(grid.locateIid(iid));
    EXPECT_EQ(grid.currentIndex().row(), 4);
    EXPECT_EQ(ds.text("khmc"), "张三");
    EXPECT_FALSE(grid.locateIid(123456));
}

TEST_F(ListGridTest, FindWrapsAndReopeningResetsTheGrid)
{
    EXPECT_TRUE(grid.find("大"));
    EXPECT_EQ(ds.text("khmc"), "大连");
    EXPECT_TRUE(grid.find("1")); // 100.00 in the amount column of 张三... after 大连
    EXPECT_EQ(ds.text("khmc"), "张三");
    EXPECT_FALSE(grid.find("没有"));
    EXPECT_FALSE(grid.find("k-")); // the hidden column is not searched
    ds.setSql("select * from dd_hkb where hkje > :h order by iid");
    ds.setNumber("h", 10);
    ds.open();
    EXPECT_EQ(grid.rowCountShown(), 2);
    EXPECT_EQ(grid.footerText("hkje"), "130.00");
    ds.close();
    EXPECT_EQ(grid.rowCountShown(), 0);
    EXPECT_EQ(grid.footerText("hkje"), "0.00");
}

TEST_F(ListGridTest, ColumnsAsWideAsTheirContentAndMoneyReadsAsMoney)
{
    dbhouse->qins->execSql("insert into dd_hkb(zddh,khmc,khbh,hkje) values('big','6222021234567890123','K',800)");
    reopen();
    GridColumn card{"khmc", "卡号"};
    card.content = plat::ContentKind::CardNumber;
    GridColumn money{"hkje", "金额"};
    money.content = plat::ContentKind::Money;
    money.footer = GridColumn::Footer::Sum;
    GridColumn last{"zddh", "单号"};
    grid.setColumns({card, money, last});
    QCoreApplication::processEvents();

    const int bigRow = grid.shownRow(ds.recordCount() - 1);
    const QModelIndex cardCell = grid.model()->index(bigRow, 0), moneyCell = grid.model()->index(bigRow, 1);
    EXPECT_GE(grid.columnWidth(0), grid.fontMetrics().horizontalAdvance(cardCell.data().toString()) + 6);
    EXPECT_EQ(moneyCell.data().toString(), "800.00");
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), "5.50");
    EXPECT_EQ(moneyCell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    EXPECT_EQ(grid.footerText("hkje"), "933.75");
    // The last column takes the rest of the width.
    EXPECT_EQ(grid.columnViewportPosition(2) + grid.columnWidth(2), grid.viewport()->width());
}

// The room a cell's text has: the column less the margins the style draws inside a cell.
int cellRoom(const ListGrid& grid, int column)
{
    return grid.columnWidth(column) - 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
}

// The footer's label that shows this text.
const QLabel* footerCell(const ListGrid& grid, const QString& text)
{
    for (const QLabel* cell : grid.findChild<QWidget*>("footer")->findChildren<QLabel*>())
        if (cell->text() == text)
            return cell;
    return nullptr;
}

// A figure cut short reads as another figure: the bound's widest amount, a figure above it with
// every decimal the stored amount holds, narrow columns and their sums all show whole, where the
// grid has to scroll sideways for them.
TEST_F(ListGridTest, NoFigureIsEverCutInACellOrAFooter)
{
    EXPECT_EQ(plat::contentSample(plat::ContentKind::Money), plat::moneyText(-plat::MaxAmount));
    for (const char* amount : {"-10000000000", "1000075725.14", "-999999999.123456", "1000000000.01"})
        sys.exec(QStringLiteral("insert into dd_hkb(zddh,khmc,hkje) values('M%1','%1',%1)").arg(QLatin1String(amount)));
    reopen();
    GridColumn money{"hkje", "金额"};
    money.content = plat::ContentKind::Money;
    money.footer = GridColumn::Footer::Sum;
    GridColumn narrow{"hkje", "收款", 40}; // a width a window gave it
    narrow.footer = GridColumn::Footer::Sum;
    GridColumn name{"khmc", "客户名称"};
    name.content = plat::ContentKind::Name;
    grid.setColumns({money, narrow, name});
    grid.resize(420, 300);
    grid.scrollToBottom();
    grid.grab(); // paints the rows in sight
    QCoreApplication::processEvents();

    const QFontMetrics metrics = grid.fontMetrics();
    EXPECT_GE(cellRoom(grid, 0), metrics.horizontalAdvance(plat::moneyText(-plat::MaxAmount)));
    const int first = grid.rowAt(0), last = grid.rowAt(grid.viewport()->height() - 1);
    ASSERT_GE(first, 0);
    for (int r = first; r <= (last < 0 ? grid.rowCountShown() - 1 : last); ++r)
        for (int c : {0, 1}) {
            const QString text = grid.model()->index(r, c).data().toString();
            EXPECT_GE(cellRoom(grid, c), metrics.horizontalAdvance(text)) << text.toStdString();
        }
    const QString sum = grid.footerText("hkje");
    double expected = 0; // added in the grid's order
    for (double amount : {30.0, 5.5, 100.0, -2.0, 0.25, -10000000000.0, 1000075725.14, -999999999.123456, 1000000000.01})
        expected += amount;
    EXPECT_EQ(sum, plat::moneyText(expected));
    const QLabel* cell = footerCell(grid, sum);
    ASSERT_NE(cell, nullptr);
    EXPECT_GE(cell->contentsRect().width(), cell->fontMetrics().horizontalAdvance(sum)) << sum.toStdString();
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
}

// The last column keeps its content's width where the others leave it no room: a remark shows
// whole and the grid scrolls sideways.
TEST_F(ListGridTest, TheLastColumnKeepsItsContentsWidthAndTheGridScrolls)
{
    GridColumn name{"khmc", "客户名称"};
    name.content = plat::ContentKind::Name;
    GridColumn note{"zddh", "备注说明"};
    note.content = plat::ContentKind::Note;
    grid.setColumns({name, note});
    grid.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(grid.columnWidth(1), grid.naturalWidth(note));
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
    grid.resize(1000, 200); // with room to spare it stretches over the rest
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnViewportPosition(1) + grid.columnWidth(1), grid.viewport()->width());
}

// A title wider than its column's content shows whole on two lines, with room for a sort marker;
// a short one stays on one line, and captions stay as they are for prints and exports.
TEST_F(ListGridTest, ALongTitleOverANarrowColumnShowsWholeOnTwoLines)
{
    GridColumn fee{"hkje", "装货费用/抹账/破损", 60};
    GridColumn number{"zddh", "单号", 80};
    GridColumn name{"khmc", "客户名称"};
    name.content = plat::ContentKind::Name;
    grid.setColumns({fee, number, name});
    grid.sortByFields({{"hkje", Qt::DescendingOrder}, {"zddh", Qt::AscendingOrder}});
    QCoreApplication::processEvents();

    const QFontMetrics titles = grid.horizontalHeader()->fontMetrics();
    const QStringList lines = grid.model()->headerData(0, Qt::Horizontal).toString().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.join(""), "装货费用/抹账/破损 \u25BC1");
    for (const QString& line : lines)
        EXPECT_GE(grid.columnWidth(0), titles.horizontalAdvance(line) + 4) << line.toStdString();
    EXPECT_GE(grid.horizontalHeader()->height(), 2 * titles.height());
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "单号 \u25B22");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "客户名称");
    EXPECT_EQ(grid.visibleColumns().at(0).caption, "装货费用/抹账/破损");
}

TEST_F(ListGridTest, AWidthTheClerkDragsSurvivesReloadsAndNewColumns)
{
    QHeaderView* h = grid.horizontalHeader();
    const int natural = grid.columnWidth(0);
    // Dragging the border between the first two titles.
    const int border = h->sectionViewportPosition(0) + h->sectionSize(0) - 1;
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(border, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(border + 90, 5), h->viewport()->mapToGlobal(QPointF(border + 90, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h->viewport(), &move);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(border + 90, 5));
    ASSERT_EQ(grid.columnWidth(0), natural + 90);

    reopen();
    EXPECT_EQ(grid.columnWidth(0), natural + 90);
    grid.setFooterText("khmc", "合计"); // a window that rebuilds its columns
    EXPECT_EQ(grid.columnWidth(0), natural + 90);
    EXPECT_EQ(grid.visibleColumns().at(0).width, natural + 90);
}

TEST_F(ListGridTest, SeveralSortKeysStayAcrossARefresh)
{
    for (const char* zddh : {"b2", "a1", "b1"}) {
        dbhouse->qins->setSql("insert into dd_hkb(zddh,khmc,khbh,hkje) values(:z,'北京','K',1)");
        dbhouse->qins->setText("z", QString::fromLatin1(zddh));
        dbhouse->qins->execSql();
    }
    reopen();
    auto order = [&] {
        QStringList out;
        for (int r = 0; r < grid.rowCountShown(); ++r)
            out << grid.cellText(grid.datasetRow(r), grid.columns().at(0)) + "/"
                       + grid.cellText(grid.datasetRow(r), grid.columns().at(3));
        return out;
    };
    clickTitle(0);
    clickTitle(3, Qt::ControlModifier);
    clickTitle(3, Qt::ControlModifier); // the second key turned round
    const QStringList sorted{"阿里/al", "北京/bj", "北京/b2", "北京/b1", "北京/a1", "大连/dl", "张三/zs", "赵六/zl"};
    EXPECT_EQ(order(), sorted);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "客户名称 \u25B21");
    EXPECT_EQ(grid.model()->headerData(3, Qt::Horizontal).toString(), "单号 \u25BC2");

    reopen();
    EXPECT_EQ(order(), sorted);
    // A plain click sorts by that column alone.
    clickTitle(3);
    EXPECT_EQ(order().first(), "北京/a1");
    EXPECT_EQ(grid.sortKeys().size(), 1);
}

TEST_F(ListGridTest, ALongResultShowsItsFirstRowsAtOnceAndSortsAndSumsOnceEveryRowIsIn)
{
    // More rows than a result shows at once, with the fixture's names over and over.
    const int added = 45000, total = added + 5;
    sys.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                            "insert into dd_hkb(zddh, khmc, hkje) select 'N' || i, case i % 5 when 0 then '赵六' "
                            "when 1 then '阿里' when 2 then '张三' when 3 then '北京' else '大连' end, i from n")
                 .arg(added));
    clickTitle(0); // kept for the next opening
    reopen();
    grid.viewport()->repaint();
    // The first rows are on the screen without the rest read: in the statement's order, the
    // title without its marker, the sum and the count not yet given.
    EXPECT_LT(ds.fetchedCount(), total);
    EXPECT_EQ(grid.rowCountShown(), ds.fetchedCount());
    EXPECT_EQ(shownNames().mid(0, 3), QStringList({"赵六", "阿里", "张三"}));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "客户名称");
    EXPECT_EQ(grid.footerText("hkje"), "");
    EXPECT_EQ(grid.footerText("zddh"), "");

    QTRY_VERIFY_WITH_TIMEOUT(!ds.reading(), 20000);
    EXPECT_EQ(grid.rowCountShown(), total);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "客户名称 \u25B2");
    QStringList sorted;
    for (const char* name : {"阿里", "北京", "大连", "张三", "赵六"})
        for (int k = 0; k < total / 5; ++k)
            sorted << QString::fromUtf8(name);
    EXPECT_EQ(shownNames(), sorted);
    EXPECT_EQ(grid.footerText("hkje"), QString::number(133.75 + double(added) * (added + 1) / 2, 'f', 2));
    EXPECT_EQ(grid.footerText("zddh"), QStringLiteral("共%1").arg(total));
}

} // namespace

// Thousands of amounts whose addition as doubles leaves noise in the 15th digit sum up in the
// footer to their decimal sum, two decimals and three alike.
TEST_F(ListGridTest, AFooterSumIsTheDecimalSumOfItsAmounts)
{
    for (int decimals : {2, 3}) {
        const NoisyAmounts amounts = NoisyAmounts::make(decimals);
        sys.exec("delete from dd_hkb");
        amounts.insert([&](const QString& sql) { sys.exec(sql); }, "insert into dd_hkb(zddh,khmc,hkje) values",
                       [](int i, const QString& amount) { return QStringLiteral("('N%1','客户',%2)").arg(i).arg(amount); });
        reopen();
        GridColumn money{"hkje", "运输金额"};
        money.content = plat::ContentKind::Money;
        money.footer = GridColumn::Footer::Sum;
        grid.setColumns({money});
        EXPECT_EQ(grid.footerText("hkje"), plat::moneyText(amounts.exact.toDouble())) << amounts.exact.toStdString();
    }
}

// Codes are read whole: an invoice code and number columns hold their standard lengths before a
// row is read, and a longer number, a document number in an undeclared column and a remark in the
// last column widen theirs as they come in sight; none needs a tooltip then.
TEST_F(ListGridTest, IdentifiersAndTheLastColumnShowWhole)
{
    const QString remark = QStringLiteral("这是一条二十八个字的备注说明文字用于检查最后一列是否完整");
    sys.exec(QStringLiteral("insert into dd_hkb(zddh,khbh,qkdh,bzsm) values('244420000000123456789012','144031900111',"
                            "'YS26121300010001AB','%1')").arg(remark));
    reopen();
    GridColumn code{"khbh", "发票代码"};
    code.content = plat::ContentKind::InvoiceCode;
    GridColumn number{"zddh", "发票号码"};
    number.content = plat::ContentKind::InvoiceNumber;
    GridColumn order{"qkdh", "运输单号", 60};
    GridColumn note{"bzsm", "备注说明"};
    note.content = plat::ContentKind::Note;
    grid.setColumns({code, number, order, note});
    grid.resize(500, 300);
    const QFontMetrics metrics = grid.fontMetrics();
    EXPECT_GE(cellRoom(grid, 0), metrics.horizontalAdvance("144031900111"));
    EXPECT_GE(cellRoom(grid, 1), metrics.horizontalAdvance("24442000000012345678"));

    grid.scrollToBottom();
    grid.grab(); // paints the rows in sight
    QCoreApplication::processEvents();
    const int row = grid.shownRow(grid.rowCountShown() - 1);
    for (int c = 0; c < 4; ++c) {
        const QString text = grid.model()->index(row, c).data().toString();
        EXPECT_GE(cellRoom(grid, c), metrics.horizontalAdvance(text)) << text.toStdString();
        EXPECT_EQ(grid.cellToolTip(row, c), "") << c;
    }
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
}

// A text too wide for its column shows whole as the cell's tooltip, a text that fits has none;
// a double click on a title's border fits the column to its content.
TEST_F(ListGridTest, ALongTextReadsWholeInItsTooltipAndTheTitleBorderFitsIt)
{
    const QString place = QStringLiteral("广东省深圳市宝安区福永街道一二三四五号仓");
    sys.exec(QStringLiteral("update dd_hkb set khmc='%1' where zddh='zs'").arg(place));
    reopen();
    GridColumn name{"khmc", "装货地点", 80};
    GridColumn code{"zddh", "单号"};
    grid.setColumns({name, code});
    grid.resize(500, 300);
    grid.grab();
    QCoreApplication::processEvents();
    int longRow = -1;
    for (int r = 0; r < grid.rowCountShown(); ++r)
        if (grid.cellText(grid.datasetRow(r), name) == place)
            longRow = r;
    ASSERT_GE(longRow, 0);
    EXPECT_EQ(grid.cellToolTip(longRow, 0), place);
    EXPECT_EQ(grid.cellToolTip(longRow == 0 ? 1 : 0, 0), "");
    EXPECT_EQ(grid.cellToolTip(longRow, 1), "");

    // Hovering the cell shows the tooltip.
    const QRect cell = grid.visualRect(grid.model()->index(longRow, 0));
    QHelpEvent hover(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(grid.viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), place);
    QToolTip::hideText();

    const QHeaderView* h = grid.horizontalHeader();
    const QPoint border(h->sectionViewportPosition(0) + h->sectionSize(0) - 1, 5);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, border);
    EXPECT_GE(cellRoom(grid, 0), grid.fontMetrics().horizontalAdvance(place));
    EXPECT_EQ(grid.cellToolTip(longRow, 0), "");
}

TEST(IdentifierTextTest, CodesReadAsCodesAndNamesDoNot)
{
    const struct {
        const char* text;
        bool code;
    } cases[] = {{"YS26121300010001", true}, {"24442000000012345678", true}, {"0755-88889999", true},
                 {"粤BW2345挂", true},        {"2026-12-31", true},           {"ABCDEF", false},
                 {"宝安区88号", false},        {"广州一二三物流", false},       {"YS 2612", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(plat::readsAsIdentifier(QString::fromUtf8(c.text)), c.code) << c.text;
}

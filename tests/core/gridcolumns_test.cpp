// Every grid of every registered window and dialog, and of the editors of trips, returns and
// repairs, walked column by column: a column of a field that holds money is declared money (a
// tax as a tax, both read as money) and shows the bound's widest amount whole, in its cells and in
// its footer; a column of a name, a goods name, an address, a vehicle type or a remark is at least
// as wide as that kind's text, the last column too. New windows are checked as they register.
#include "contentkind.h"
#include "datasetmodel.h"
#include "editbuffer.h"
#include "fieldtext.h"
#include "hcdj.h"
#include "listgrid.h"
#include "main.h"
#include "mainframe.h"
#include "testsystem.h"
#include "windowwalk.h"
#include "valuecheck.h"
#include "windows.h"
#include "xzclys.h"
#include "xzwx.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QLabel>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = plat::ContentKind;

// What the schema's fields hold, in whichever table and grid they appear.
const QHash<QString, Kind>& fieldKinds()
{
    static const QHash<QString, Kind> kinds = [] {
        QHash<QString, Kind> k;
        for (const char* money : {"je",     "yfje",   "zhyzje", "zsrje",  "jyje",   "qtxhje", "glje",   "gzje",
                                  "zzcje",  "btllje", "srje",   "yskje",  "wskje",  "hkje",   "bhsje",
                                  "jshj",   "gsje",   "pjje",   "hjje",   "wdje",   "jsje",   "czje",   "ye",
                                  "yfkje",  "qkje",   "sqje",   "sqye",   "bqxsje", "bqfkje", "bqjyje"})
            k.insert(QString::fromLatin1(money), Kind::Money);
        for (const char* name : {"khmc", "dwmc", "wxcmc", "gysmc", "jyzmc"})
            k.insert(QString::fromLatin1(name), Kind::Name);
        for (const char* goods : {"hwmc", "wzmc"})
            k.insert(QString::fromLatin1(goods), Kind::Name);
        for (const char* address : {"zhdd", "xhdd", "ksaddr", "jsaddr"})
            k.insert(QString::fromLatin1(address), Kind::Address);
        for (const char* remark : {"qtsm", "bzsm"})
            k.insert(QString::fromLatin1(remark), Kind::Note);
        k.insert(QStringLiteral("se"), Kind::Tax);
        k.insert(QStringLiteral("cllx"), Kind::Model);
        return k;
    }();
    return kinds;
}

// The widest amount the money rule lets in, and the widest a tax shows.
QString widestFigure(Kind kind)
{
    return kind == Kind::Tax ? plat::contentSample(Kind::Tax) : plat::moneyText(-plat::MaxAmount);
}

// The room a cell's text has: the column less the margins the style draws inside a cell.
int cellRoom(const QTableView* grid, int column)
{
    return grid->columnWidth(column) - 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
}

// Every footer cell of the grid shows its text whole.
void expectFootersWhole(const plat::ListGrid* grid, const std::string& at)
{
    for (const QLabel* cell : grid->findChild<QWidget*>("footer")->findChildren<QLabel*>()) {
        if (cell->isVisibleTo(grid) && !cell->text().isEmpty()) {
            EXPECT_GE(cell->contentsRect().width(), cell->fontMetrics().horizontalAdvance(cell->text()))
                << at << " " << cell->text().toStdString();
        }
    }
}

void expectColumnsHoldTheirFields(const QWidget* window, const QString& where)
{
    for (plat::ListGrid* grid : window->findChildren<plat::ListGrid*>()) {
        const std::string in = (where + " " + grid->objectName()).toStdString();
        QStringList summed;
        for (const plat::GridColumn& column : grid->columns())
            if (column.visible && column.footer == plat::GridColumn::Footer::Sum)
                summed << column.field;
        const QList<plat::GridColumn> columns = static_cast<const plat::DatasetModel*>(grid->model())->columns();
        for (int i = 0; i < columns.size(); ++i) {
            const plat::GridColumn& column = columns.at(i);
            const auto kind = fieldKinds().constFind(column.field.toLower());
            if (kind == fieldKinds().constEnd() || !column.visible)
                continue;
            const std::string at = in + " " + column.caption.toStdString();
            if (*kind == Kind::Money || *kind == Kind::Tax) {
                EXPECT_EQ(int(column.content), int(*kind)) << at;
                EXPECT_GE(cellRoom(grid, i), grid->fontMetrics().horizontalAdvance(widestFigure(*kind))) << at;
            } else {
                plat::GridColumn whole = column;
                whole.width = 0;
                whole.content = *kind;
                EXPECT_GE(grid->columnWidth(i), grid->naturalWidth(whole)) << at;
            }
        }
        // The footer as the window leaves it, then with the widest amount under every sum.
        if (grid->footerVisible())
            expectFootersWhole(grid, in);
        if (summed.isEmpty())
            continue;
        grid->setFooterVisible(true);
        for (const QString& field : std::as_const(summed))
            grid->setFooterText(field, plat::moneyText(-plat::MaxAmount));
        expectFootersWhole(grid, in + " (widest sums)");
    }
    for (const plat::EditBufferGrid* grid : window->findChildren<plat::EditBufferGrid*>()) {
        const QList<plat::BufferColumn>& columns = grid->buffer()->config().columns;
        for (int i = 0; i < columns.size(); ++i) {
            const auto kind = fieldKinds().constFind(columns.at(i).field.toLower());
            if (kind == fieldKinds().constEnd() || grid->isColumnHidden(i))
                continue;
            const std::string at = (where + " " + columns.at(i).caption).toStdString();
            const QString widest = *kind == Kind::Money || *kind == Kind::Tax ? widestFigure(*kind) : plat::contentSample(*kind);
            EXPECT_GE(cellRoom(grid, i), grid->fontMetrics().horizontalAdvance(widest)) << at;
        }
    }
}

// A double click on a title's right border fits the column to its content: the rows in sight
// and the title; the last column stretching over the rest keeps at least that.
void expectBordersFitColumns(const QWidget* window, const QString& where)
{
    for (plat::ListGrid* grid : window->findChildren<plat::ListGrid*>()) {
        if (!grid->isVisible())
            continue;
        QHeaderView* h = grid->horizontalHeader();
        int last = -1; // the last column shown
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v)))
                last = h->logicalIndex(v);
        for (int c = 0; c < h->count(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const std::string at = (where + " " + grid->objectName()).toStdString() + " " + std::to_string(c);
            h->resizeSection(c, h->sectionSize(c) + 40);
            grid->horizontalScrollBar()->setValue(h->sectionPosition(c));
            QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) - 1, 5));
            const int fitted = std::max(static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c), h->sectionSizeHint(c));
            if (c == last)
                EXPECT_GE(h->sectionSize(c), fitted) << at;
            else
                EXPECT_EQ(h->sectionSize(c), fitted) << at;
        }
    }
}

class GridColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerAllWindows();
        frame.resize(1024, 768);
        frame.show();
        frame.Timer1()->stop();
    }
    void TearDown() override { frame.CloseOtherWindows(); }

    TestSystem sys;
    TFormmain frame;
};

TEST_F(GridColumnsTest, MoneyColumnsAreMoneyAndNamesAreWhole)
{
    const plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    QStringList names = registry.windowNames();
    names.sort();
    ASSERT_FALSE(names.isEmpty());
    int grids = 0;
    for (const QString& name : std::as_const(names)) {
        plat::ChildWindow* window = showRegisteredWindow(frame, name);
        ASSERT_NE(window, nullptr) << name.toStdString();
        grids += int(window->findChildren<plat::ListGrid*>().size());
        expectColumnsHoldTheirFields(window, name);
        expectBordersFitColumns(window, name);
    }
    names = registry.dialogNames();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        std::unique_ptr<QDialog> dialog(registry.dialog(name)(&frame));
        grids += int(dialog->findChildren<plat::ListGrid*>().size());
        expectColumnsHoldTheirFields(dialog.get(), name);
    }
    EXPECT_GT(grids, 20); // the walk reached the windows' grids
}

TEST_F(GridColumnsTest, EditorLinesHoldTheirFields)
{
    TFormxzclys trip;
    TFormhcdj ret;
    TFormxzwx repair;
    for (QDialog* editor : std::initializer_list<QDialog*>{&trip, &ret, &repair}) {
        editor->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor->findChildren<plat::EditBufferGrid*>().isEmpty()) << editor->metaObject()->className();
        expectColumnsHoldTheirFields(editor, QString::fromLatin1(editor->metaObject()->className()));
        editor->hide();
    }
}

} // namespace

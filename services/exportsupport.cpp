/*
 * Carries out the pieces the list exports share. A BusyCursor holds the wait cursor for its own
 * scope, and a Repainter's tick lets pending events other than input run now and then. The
 * remaining functions choose between a grid's own column list and its dataset's fields, read a
 * dataset that is still loading to its end, apply the Excel row limit, and open the folder of the
 * result.
 */
#include "exportsupport.h"

#include "messages.h"
#include "shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <numeric>

namespace exportsupport {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

Repainter::Repainter()
{
    m_sinceLast.start();
}

// Painting every 50 ms is as smooth to the eye as painting after each cell, and costs nothing;
// the clock itself is read every 64 rows.
void Repainter::tick()
{
    // The counter is checked first, so the clock is read only on every 64th tick. At 1 ms per row,
    // tick 64 finds 64 ms gone and processes events; the next chance comes at tick 128.
    if (++m_ticks % 64 != 0 || m_sinceLast.elapsed() < 50)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceLast.restart();
}

namespace {
// Each field of the dataset becomes a column whose caption is its field name. A grid without a
// dataset gives an empty list.
QList<plat::GridColumn> datasetFields(const plat::ListGrid* grid)
{
    QList<plat::GridColumn> out;
    if (const plat::Dataset* d = grid->dataset()) {
        for (int i = 0; i < d->fieldCount(); ++i) {
            plat::GridColumn c;
            c.field = d->fieldName(i);
            c.caption = c.field;
            out << c;
        }
    }
    return out;
}
} // namespace

QList<plat::GridColumn> allColumns(const plat::ListGrid* grid)
{
    const QList<plat::GridColumn> columns = grid->columns();
    return columns.isEmpty() ? datasetFields(grid) : columns;
}

QList<plat::GridColumn> shownColumns(const plat::ListGrid* grid)
{
    return grid->visibleColumns();
}

int readEveryRow(plat::ListGrid* grid)
{
    if (plat::Dataset* d = grid->dataset(); d && d->reading()) {
        BusyCursor busy;
        // Rows are fetched only while the dataset still reports reading; a finished or missing
        // dataset goes straight to the count.
        d->fetchAll();
    }
    return grid->rowCountShown();
}

int rowsThatFit(QWidget* parent, int rows, int askAbove)
{
    // At or below askAbove nothing is asked, but the cap still applies: with askAbove 70000 and
    // 68000 rows the result is 65535, with no question asked.
    if (rows <= askAbove)
        return std::min(rows, 65535);
    if (!plat::askYesNo(parent, QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？")))
        return -1;
    return 65535;
}

void openFolderOf(const QString& path)
{
    plat::openLocalPath(path.isEmpty() ? QDir::homePath() : QFileInfo(path).absolutePath());
}

std::vector<int> firstRows(int count)
{
    // The count is clamped at zero first, so a negative count gives an empty vector instead of a
    // huge size_t.
    std::vector<int> rows(size_t(std::max(0, count)));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

} // namespace exportsupport

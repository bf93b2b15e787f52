#pragma once
#include "listgrid.h"

#include "dataset.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

// What the list exports share.
namespace exportsupport {

// The hourglass for the length of an export; every way out restores the cursor.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Keeps the windows painted during a long export without taking input: a click or a key
// waits until the export is over, so nobody closes the list or starts a second export
// half-way.
class Repainter {
public:
    Repainter();
    void tick();

private:
    QElapsedTimer m_sinceLast;
    unsigned m_ticks = 0;
};

// The grid's columns in order (hidden ones included); a grid without its own column list
// shows every field of its dataset under the field's name.
QList<plat::GridColumn> allColumns(const plat::ListGrid* grid);
// The columns as they stand on screen.
QList<plat::GridColumn> shownColumns(const plat::ListGrid* grid);

// Reads the rest of a list still reading its rows, so that what follows walks every row of the
// query in the order on screen; returns how many rows the grid shows then.
int readEveryRow(plat::ListGrid* grid);

// Above 65535 data rows a sheet cannot hold the list; the clerk decides whether the first
// 65535 rows will do. Returns the number of data rows to write, or -1 for "don't export".
int rowsThatFit(QWidget* parent, int rows, int askAbove);

// The folder of a written file (or the clerk's home folder when nothing was written), opened
// in the desktop's file manager.
void openFolderOf(const QString& path);

// Walks the given dataset rows reading the stored cells of the fields a block of rows at a
// time: f(k, row, cell) for the k-th row, where cell(c) is the stored cell of fields[c] (a field
// of -1 reads as Other). Stops when the dataset closes.
template <typename F>
void forEachStoredRow(const plat::Dataset& dataset, const QVector<int>& fields, const std::vector<int>& rows, F&& f)
{
    constexpr int block = 64;
    const size_t columns = size_t(fields.size());
    std::vector<plat::Dataset::StoredCell> cells(size_t(block) * columns);
    for (int first = 0; first < int(rows.size()) && dataset.active(); first += block) {
        const int n = std::min(block, int(rows.size()) - first);
        for (size_t c = 0; c < columns; ++c)
            dataset.storedCells(fields.at(qsizetype(c)), rows.data() + first, n, &cells[c * block]);
        for (int i = 0; i < n && dataset.active(); ++i)
            f(first + i, rows[size_t(first + i)], [&](int c) -> const plat::Dataset::StoredCell& { return cells[size_t(c) * block + size_t(i)]; });
    }
}

// The dataset rows 0 to count - 1.
std::vector<int> firstRows(int count);

} // namespace exportsupport

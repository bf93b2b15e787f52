#pragma once
#include "listgrid.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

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

// Above 65535 data rows a sheet cannot hold the list; the clerk decides whether the first
// 65535 rows will do. Returns the number of data rows to write, or -1 for "don't export".
int rowsThatFit(QWidget* parent, int rows, int askAbove);

// The folder of a written file (or the clerk's home folder when nothing was written), opened
// in the desktop's file manager.
void openFolderOf(const QString& path);

} // namespace exportsupport

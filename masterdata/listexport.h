#pragma once

class QWidget;

namespace plat {
class ListGrid;
}

namespace md {

// The list windows' "导出Excel": the grid's visible columns and its rows into an .xls file the
// clerk chooses (the list export of the services layer).
void exportListToXls(QWidget* window, plat::ListGrid* grid);
// The employee list's export (the services layer's own workbook writer).
void exportGridToExcel(QWidget* window, plat::ListGrid* grid);

} // namespace md

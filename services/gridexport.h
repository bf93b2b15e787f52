#pragma once
#include <QString>

class QWidget;

namespace plat {
class ListGrid;
} // namespace plat

// The file formats a query list can be exported to, in the order the save dialog offers them.
enum class GridFileFormat { Excel, Text, Csv, Html, Rtf };

// Exports what a query list shows (its shown columns, titles and rows in the order on screen)
// to a file whose name and format the clerk chooses: an Excel 97-2003 workbook, tab-separated
// text, CSV, an HTML table or an RTF table; the text formats are in code page 936. Asks before
// replacing a file, says "导出成功  " and opens the folder in the file manager.
void ExportGridToFile(QWidget* window, plat::ListGrid* grid);

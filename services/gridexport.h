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
// text, CSV, an HTML table or an RTF table, every character kept: text and CSV in GB18030
// (code page 936 wherever that holds the text), the HTML page in code page 936 with numeric
// character references, the RTF with \u escapes. Reads the rest of a list still reading its
// rows first, so that the file holds every row of the query. Asks before replacing a file,
// says "导出成功  " and opens the folder in the file manager.
void ExportGridToFile(QWidget* window, plat::ListGrid* grid);

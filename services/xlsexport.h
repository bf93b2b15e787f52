#pragma once

class QWidget;

namespace plat {
class Dataset;
class ListGrid;
} // namespace plat

// Writes a list to an Excel 2.1 sheet the clerk names: the grid's column titles in the first
// row (a hidden column leaves its sheet column empty), then every row of the dataset, texts as
// text and numbers as numbers. Says "数据导出完毕！" and opens the file's folder; where a text
// could not go into the sheet whole (a character outside code page 936, more than 255 bytes),
// says how many cells and where the first stands instead. A closed or empty list does nothing.
void ExportToXls(plat::Dataset* dataset, plat::ListGrid* grid);

// Writes the grid's shown columns and its dataset's rows as texts to an Excel 97-2003 workbook
// the clerk names, then opens it with the desktop's spreadsheet program.
void ExportGridToExcel(plat::ListGrid* grid);

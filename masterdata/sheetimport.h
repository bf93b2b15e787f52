#pragma once
#include "xlsreader.h"

#include <QString>

#include <functional>

namespace plat {
class Connection;
}

namespace md {

// One data row of the sheet being imported, as the import's statements see it.
class SheetRow {
public:
    SheetRow(const plat::XlsReader& sheet, int row) : m_sheet(sheet), m_row(row) {}
    // The sheet row, counted from 0 as the reader counts; the clerk's spreadsheet shows row() + 1.
    int row() const { return m_row; }
    // The cell's text without leading and trailing blanks and control characters. A control
    // character inside the text (other than tab) stops the import, naming the column.
    QString text(int column) const;
    // The cell as an amount of money: 0 for a cell that is no number; a number out of the range
    // of money stops the import, naming the column.
    double amount(int column) const;
    plat::XlsReader::Cell cell(int column) const { return m_sheet.cell(m_row, column); }

private:
    const plat::XlsReader& m_sheet;
    int m_row;
};

// Loads the rows of a clerk's workbook into server tables, each row replacing what is stored
// under its key. The whole import is one transaction: either every row is stored or, when any
// row fails, nothing is, and the clerk is told which row failed.
class SheetImport {
public:
    // The first data row (the rows above it hold headings).
    int firstRow = 1;
    // Rows passed over without any statement (an empty key); rows with no cell filled are
    // always passed over.
    std::function<bool(const SheetRow&)> skip;
    // The statements of one row, run on the data module's datasets.
    std::function<void(const SheetRow&)> store;
    // Told the number of rows the sheet uses before the first row is stored.
    std::function<void(int rowCount)> started;
    // Told each row about to be stored.
    std::function<void(int row)> progress;

    // Reads the workbook and stores its rows from firstRow to the last used row in one
    // transaction of the connection. Returns the number of rows stored. Raises
    // plat::UserError, having changed nothing, when the file cannot be read as a workbook or a
    // row cannot be stored (the message names the row as the clerk's spreadsheet numbers it).
    int run(const QString& path, plat::Connection& connection) const;
    // The same over a sheet already read.
    int run(const plat::XlsReader& sheet, plat::Connection& connection) const;
};

} // namespace md

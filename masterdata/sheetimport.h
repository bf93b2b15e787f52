#pragma once
#include "batchwrite.h"
#include "xlsreader.h"

#include <QString>

#include <functional>
#include <vector>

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
    // The cell's text without leading and trailing blanks and control characters.
    QString text(int column) const { return plat::trimBlanks(m_sheet.text(m_row, column)); }
    plat::XlsReader::Cell cell(int column) const { return m_sheet.cell(m_row, column); }

private:
    const plat::XlsReader& m_sheet;
    int m_row;
};

// What an import requires of one column's values before anything is written, as the entry
// dialog of the table requires it of its box: no control characters (line breaks, tabs ...)
// inside the text, and for a name at most MaxNameLength characters.
struct ColumnCheck {
    int column;
    QString label; // the column's heading in the import's sample workbook
    bool isName = false;
    bool isAmount = false; // a number here must be an amount money can have
};

// Loads the rows of a clerk's workbook into server tables, each row replacing what is stored
// under its key. The whole import is one transaction: either every row is stored or, when any
// row fails, nothing is, and the clerk is told which row failed. The rows are read first and
// written in one batch; only when the batch fails are they written again one at a time, to
// name the row to blame.
class SheetImport {
public:
    // The first data row (the rows above it hold headings).
    int firstRow = 1;
    // Rows passed over without any statement (an empty key); rows with no cell filled are
    // always passed over.
    std::function<bool(const SheetRow&)> skip;
    // The values each row gives, and how they bind.
    QList<plat::BatchColumn> columns;
    // The values of one row as column/value pairs; a plat::UserError refuses the row.
    std::function<plat::ColumnValues(const SheetRow&)> collect;
    // Writes rows collected in sheet order (each carrying its sheet row) so that every key is
    // left with its last row: all rows at once, or a single row when the row to blame is sought.
    std::function<void(plat::BatchRows rows)> write;
    // Told the number of rows the sheet uses before the first row is stored.
    std::function<void(int rowCount)> started;
    // Told each row about to be stored.
    std::function<void(int row)> progress;
    // The columns whose values every stored row must pass.
    std::vector<ColumnCheck> checks;

    // Reads the workbook and stores its rows from firstRow to the last used row in one
    // transaction of the connection. Returns the number of rows stored. Raises
    // plat::UserError, having changed nothing, when the file cannot be read as a workbook, a
    // value fails its column's check (the message names the row and the column as the clerk's
    // spreadsheet numbers them), a row cannot be stored (the message names the row) or the
    // database fails the import as a whole (a full disk that ended the transaction, say).
    int run(const QString& path, plat::Connection& connection) const;
    // The same over a sheet already read.
    int run(const plat::XlsReader& sheet, plat::Connection& connection) const;

private:
    void checkValues(const plat::XlsReader& sheet) const;
    void rerunRowByRow(const plat::BatchRows& batch) const;
};

} // namespace md

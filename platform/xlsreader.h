#pragma once
#include <QString>
#include <QVector>

namespace plat {

// Reads the first worksheet of an Excel 97-2003 workbook (.xls) that a clerk prepared for an
// import: its size and the value of every cell. Only the stored values are read; nothing in a
// workbook (formulas, macros, links) is ever run: a formula cell gives the result that Excel
// stored when it last computed it, and an error value (#DIV/0!, #N/A ...) reads as empty.
class XlsReader {
public:
    enum class CellKind { Empty, Text, Number, Date };
    struct Cell {
        CellKind kind = CellKind::Empty;
        QString text;      // the cell as text: numbers in their plain decimal form, dates yyyy-mm-dd
        double number = 0; // CellKind::Number
    };

    // Reads the whole first sheet into memory. False, with a message for the clerk, when the
    // file is missing, is not an Excel 97-2003 workbook, is protected by a password or holds no
    // worksheet; the reader is then empty.
    bool open(const QString& path, QString* error = nullptr);
    void clear();

    // Rows from the first up to the last one the sheet uses (0 for an empty sheet); a row left
    // empty between filled rows counts. Rows and columns count from 0.
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    // A cell outside the sheet, or never filled, is empty.
    Cell cell(int row, int column) const;
    QString text(int row, int column) const { return cell(row, column).text; }
    // True when no cell of the row holds anything.
    bool rowIsEmpty(int row) const;

private:
    QVector<QVector<Cell>> m_rows; // each row up to its last filled cell
    int m_columns = 0;
};

// A cell text without the blanks and control characters (code points up to U+0020) at either
// end; other spaces, such as the ideographic space, are kept.
QString trimBlanks(const QString& text);

} // namespace plat

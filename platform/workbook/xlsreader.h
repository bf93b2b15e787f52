#pragma once
#include <QString>
#include <QVector>

namespace plat {

// Reads the first worksheet of an Excel 97-2003 workbook (.xls) that a clerk prepared for an
// import: its size and the value of every cell. Workbooks of Excel 5.0/95 and single sheets of
// Excel 2.1 to 4.0 are read too, their texts in the code page they name. Only the stored values
// are read; nothing in a workbook (formulas, macros, links) is ever run: a formula cell gives
// the result that Excel stored when it last computed it, and an error value (#DIV/0!, #N/A ...)
// reads as empty. A cell whose number format shows a date or time reads as a Date.
class XlsReader {
public:
    enum class CellKind { Empty, Text, Number, Date };
    struct Cell {
        CellKind kind = CellKind::Empty;
        QString text;      // the cell as text: numbers in their plain decimal form, dates yyyy-mm-dd
        double number = 0; // CellKind::Number
    };

    // Reads the whole first sheet into memory. False, with a message for the clerk that says
    // why, when the file is missing, is no Excel workbook (or a newer one, or no file at all but
    // a pipe or device), is protected by a password, holds no worksheet or is damaged; the
    // reader is then empty. A workbook whose structure or sheets are protected is read: Excel
    // stores it encrypted under its default password and opens it without asking.
    bool open(const QString& path, QString* error = nullptr);
    // The same over the bytes of a file; fileName names it in the message.
    bool read(const QByteArray& fileBytes, const QString& fileName, QString* error = nullptr);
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
    struct PlacedCell {
        int column;
        Cell cell;
    };
    // Each row holds only its filled cells, by column: a damaged file that names a far corner
    // costs no memory for the cells between.
    QVector<QVector<PlacedCell>> m_rows;
    int m_columns = 0;
};

// A cell text without the blanks and control characters (code points up to U+0020) at either
// end; other spaces, such as the ideographic space, are kept.
QString trimBlanks(const QString& text);

} // namespace plat

#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include <vector>

namespace plat {

// An Excel 97-2003 workbook (BIFF8 in a compound file) with one sheet, filled cell by cell
// from the top row down and saved whole: what list exports hand to the clerk's Excel.
class XlsBook {
public:
    static constexpr int maxRows = 65536;
    static constexpr int maxColumns = 256;

    explicit XlsBook(const QString& sheetName = QStringLiteral("Sheet1"));

    // Rows and columns count from 0; cells come row after row. Cells outside the sheet and
    // empty texts are left out; a text longer than a cell holds (32767 characters) is cut.
    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double value);

    // The BIFF8 records of the workbook stream.
    QByteArray workbookStream() const;
    // The complete .xls file.
    QByteArray fileBytes() const;
    // Writes the file completely or not at all: an existing file is replaced only after the
    // whole workbook was written. Raises std::runtime_error with the reason on failure.
    void save(const QString& path) const;

private:
    bool place(int row, int column);
    // The records before and after the cells.
    QByteArray head() const;
    QByteArray tail() const;
    quint32 stringIndex(const QString& text);

    QString m_sheetName;
    QByteArray m_cells;
    // The shared strings and an open-addressing index over them (slot = string index + 1).
    QVector<QString> m_strings;
    std::vector<quint64> m_hashes;
    std::vector<quint32> m_slots;
    quint32 m_stringUses = 0;
    int m_rowEnd = 0;
    int m_columnEnd = 0;
};

} // namespace plat

#pragma once
#include <QByteArray>
#include <QDate>
#include <QTime>
#include <QString>
#include <QStringView>

#include <cstdlib>
#include <memory>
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
    void setText(int row, int column, QStringView text);
    void setText(int row, int column, const QString& text) { setText(row, column, QStringView(text)); }
    // The same for a text the caller keeps once under a number of its own (0 and up, one
    // numbering per book, such as a dataset's shared texts): textOf() gives the text and is asked
    // only the first time a number comes. The cells and the table are those setText writes.
    template <typename TextOf>
    void setKeyedText(int row, int column, int key, TextOf&& textOf);
    void setNumber(int row, int column, double value);
    // A date cell shown as yyyy-mm-dd, or yyyy-mm-dd hh:mm:ss when the time is past midnight.
    void setDateTime(int row, int column, const QDate& date, const QTime& time);
    // Room for this many more cells, so that a long list's records are not moved as they grow.
    void reserveCells(int count);

    // The BIFF8 records of the workbook stream.
    QByteArray workbookStream() const;
    // The complete .xls file.
    QByteArray fileBytes() const;
    // Writes the file completely or not at all: an existing file is replaced only after the
    // whole workbook was written. Raises std::runtime_error with the reason on failure.
    void save(const QString& path) const;

    // One text of the shared string table: where its characters start among all the table's
    // characters, how many there are, and whether they need two bytes each.
    struct SharedString {
        quint32 offset;
        quint32 length;
        bool wide;
    };

private:
    struct Slot {
        quint32 hash;
        quint32 string; // string index + 1; 0: a free slot
    };

    bool place(int row, int column);
    char* cellRecord(int bytes);
    void growCells(size_t capacity);
    // The records before and after the cells.
    QByteArray head() const;
    QByteArray tail() const;
    quint32 stringIndex(QStringView text);
    void labelRecord(int row, int column, quint32 index);
    // The table index of each caller's key; the two markers below otherwise.
    static constexpr qint32 unknownKey = -1;
    static constexpr qint32 emptyKey = -2;
    qint32& keyed(int key);
    qint32 keyedIndex(QStringView text);

    QString m_sheetName;
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    // The cell records: m_cellBytes of m_cellCapacity used.
    std::unique_ptr<char, Free> m_cells;
    size_t m_cellBytes = 0;
    size_t m_cellCapacity = 0;
    std::vector<char16_t> m_text;
    std::vector<SharedString> m_strings;
    // An open-addressing index over the shared strings.
    std::vector<Slot> m_slots;
    std::vector<qint32> m_keyed;
    quint32 m_stringUses = 0;
    int m_rowEnd = 0;
    int m_columnEnd = 0;
};

template <typename TextOf>
void XlsBook::setKeyedText(int row, int column, int key, TextOf&& textOf)
{
    if (key < 0) {
        setText(row, column, textOf());
        return;
    }
    if (row < 0 || row >= maxRows || column < 0 || column >= maxColumns)
        return;
    qint32& index = keyed(key);
    if (index == unknownKey)
        index = keyedIndex(textOf());
    if (index != emptyKey)
        labelRecord(row, column, quint32(index));
}

} // namespace plat

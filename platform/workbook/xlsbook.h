#pragma once
#include "valuecache.h"
#include "xlsstrings.h"

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

// An Excel 97-2003 workbook (BIFF8 in a compound file) with one sheet or more, each filled cell
// by cell from the top row down, and saved whole: what list exports hand to the clerk's Excel.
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
    // Room for this many more cells, and for the keys below keys, known beforehand.
    void reserve(int cells, int keys = 0);
    // The texts of one column found again by a value of the caller's (a number's or a date's
    // stored bits): a value met lately gives its text's place in the table at once, without
    // textOf() being asked again. One per column, as a value may show otherwise in another; a
    // column whose values hardly ever come again (document numbers, amounts) stops looking.
    // The cells and the table are again those setText writes.
    class ValueTexts {
    private:
        friend class XlsBook;
        // Counts a look-up; false once most of the first few thousand found nothing.
        bool worthLooking(bool found)
        {
            m_found += found;
            if (++m_looked == lookAtFirst)
                m_bypass = 4 * m_found < m_looked;
            return !m_bypass;
        }
        static constexpr int lookAtFirst = 4096;
        ValueCache<qint32> m_entries;
        int m_looked = 0;
        int m_found = 0;
        bool m_bypass = false;
    };
    template <typename TextOf>
    void setValueText(int row, int column, ValueTexts& texts, quint64 value, TextOf&& textOf);
    void setNumber(int row, int column, double value);
    // A number shown in an Excel number format of digits, decimal point and groups ("0.00",
    // "#,##0.000"), as a printed page shows it. Each format is written once; past the formats a
    // book keeps (maxNumberFormats), and for a format of other characters, the number shows as
    // setNumber's does.
    void setNumber(int row, int column, double value, const QString& format);
    static constexpr int maxNumberFormats = 64;
    // A date cell shown as yyyy-mm-dd, or yyyy-mm-dd hh:mm:ss when the time is past midnight.
    void setDateTime(int row, int column, const QDate& date, const QTime& time);
    // The width of a column of the current sheet, in characters of the book's font (at most 255):
    // wide enough that a number shows whole rather than as "###".
    void setColumnWidth(int column, int characters);
    // Starts another sheet after the last one: the cells set from now on go to it, with their
    // rows and columns counted from 0 again.
    void addSheet(const QString& name);

    // The BIFF8 records of the workbook stream.
    QByteArray workbookStream() const;
    // The complete .xls file.
    QByteArray fileBytes() const;
    // Writes the file (an existing one is replaced). When any of it cannot be written, what was
    // written is removed and std::runtime_error raised with the reason: a cut-off workbook is
    // never left behind.
    void save(const QString& path) const;

private:
    // The kinds of cell entries, the flag of an entry that carries its own position, and the
    // lengths of the records they become.
    enum CellKind : quint8 { textCell = 1, numberCell = 2, dateCellKind = 3, dateTimeCellKind = 4, formattedNumberCell = 5 };
    static constexpr quint8 positioned = 0x80;
    static constexpr int labelRecordBytes = 14;
    static constexpr int numberRecordBytes = 18;
    static bool inSheet(int row, int column) { return row >= 0 && row < maxRows && column >= 0 && column < maxColumns; }
    // The cells are kept compactly and become records only on their way to the file: a tag
    // byte, the position when the cell is not the next one of the row before, then the text's
    // string entry (3 bytes) or the number (8 bytes), after its cell format (2 bytes) when it has one.
    char* cellEntry(int row, int column, quint8 kind, int payload);
    void labelRecord(int row, int column, quint32 entry);
    // Turns the cell entry at p into its record at out, moves p past the entry and returns the
    // record's length; row and column carry the position from one entry to the next.
    static size_t cellRecord(const char*& p, quint16& row, quint16& column, const std::vector<quint32>& tableIndex,
                             char* out);
    // One sheet's name, the end of its cell entries and the size of what they become.
    struct SheetPart {
        QString name;
        size_t cellsEnd = 0;
        qsizetype recordBytes = 0;
        int rowEnd = 0;
        int columnEnd = 0;
        QMap<int, int> widths; // column -> characters
    };
    std::vector<SheetPart> sheets() const;
    // The workbook's records before the sheets (with each sheet's position in the stream), and
    // the records before and after one sheet's cells.
    QByteArray globals(const XlsStrings::Table& table, const std::vector<SheetPart>& sheets) const;
    // The cell format of a number format, registered on first use; 0 when none can be had.
    quint16 cellFormatOf(const QString& format);
    static QByteArray sheetHead(const SheetPart& sheet);
    static QByteArray sheetTail(bool first);
    // Hands the workbook stream to put() piece by piece; false when put() refused a piece.
    bool writeStream(const XlsStrings::Table& table, const std::function<bool(const char*, size_t)>& put) const;
    // The string entry of each caller's key or value; the two markers below otherwise.
    static constexpr qint32 unknownKey = -1;
    static constexpr qint32 emptyKey = -2;
    qint32& keyed(int key)
    {
        if (size_t(key) >= m_keyed.size())
            growKeys(key);
        return m_keyed[size_t(key)];
    }
    void growKeys(int key);
    qint32 keyedIndex(QStringView text);

    QString m_sheetName;
    std::vector<SheetPart> m_doneSheets;
    GrowingBytes m_cells;
    // The records the cells of the current sheet become, in bytes.
    qsizetype m_recordBytes = 0;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    int m_rowEnd = 0;
    int m_columnEnd = 0;
    XlsStrings m_strings;
    quint32 m_stringUses = 0;
    std::vector<qint32> m_keyed;
    QStringList m_numberFormats;
    QMap<int, int> m_widths;
};

inline char* XlsBook::cellEntry(int row, int column, quint8 kind, int payload)
{
    m_rowEnd = std::max(m_rowEnd, row + 1);
    m_columnEnd = std::max(m_columnEnd, column + 1);
    m_recordBytes += kind == textCell ? labelRecordBytes : numberRecordBytes;
    const bool next = row == m_lastRow && column == m_lastColumn + 1;
    m_lastRow = row;
    m_lastColumn = column;
    char* p = m_cells.take(size_t(1 + (next ? 0 : 4) + payload));
    *p++ = char(next ? kind : kind | positioned);
    if (!next) {
        qToLittleEndian(quint16(row), p);
        qToLittleEndian(quint16(column), p + 2);
        p += 4;
    }
    return p;
}

inline void XlsBook::labelRecord(int row, int column, quint32 entry)
{
    ++m_stringUses;
    char* p = cellEntry(row, column, textCell, 3);
    // A sheet has at most 65536 x 256 cells and a cell brings at most one string entry, so an
    // entry always fits three bytes.
    p[0] = char(entry & 0xFF);
    p[1] = char((entry >> 8) & 0xFF);
    p[2] = char((entry >> 16) & 0xFF);
}

template <typename TextOf>
void XlsBook::setKeyedText(int row, int column, int key, TextOf&& textOf)
{
    if (key < 0) {
        setText(row, column, textOf());
        return;
    }
    if (!inSheet(row, column))
        return;
    qint32& index = keyed(key);
    if (index == unknownKey)
        index = keyedIndex(textOf());
    if (index != emptyKey)
        labelRecord(row, column, quint32(index));
}

template <typename TextOf>
void XlsBook::setValueText(int row, int column, ValueTexts& texts, quint64 value, TextOf&& textOf)
{
    if (!inSheet(row, column))
        return;
    const qint32* known = texts.m_bypass ? nullptr : texts.m_entries.find(value);
    const qint32 entry = known ? *known : keyedIndex(textOf()); // a text made twice is one in the table
    if (entry != emptyKey)
        labelRecord(row, column, quint32(entry));
    if (texts.m_bypass)
        return;
    if (!known)
        texts.m_entries.remember(value, entry);
    if (!texts.worthLooking(known))
        texts.m_entries.clear();
}

} // namespace plat

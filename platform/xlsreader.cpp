#include "xlsreader.h"

#include "fieldtext.h"
#include "gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace plat {

namespace {

// Closes the FreeXL handle on every way out.
struct FreeXlHandle {
    const void* handle = nullptr;
    ~FreeXlHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

// Builds the clerk's message for a failed open: a missing file gets its own text, and every other
// FreeXL code is reported as not being an .xls workbook, with the code appended.
QString openFailure(const QString& path, int code)
{
    const QString name = QFileInfo(path).fileName();
    if (code == FREEXL_FILE_NOT_FOUND)
        return QStringLiteral("文件“%1”不存在或无法读取！").arg(name);
    return QStringLiteral("文件“%1”不是Excel 97-2003工作簿(*.xls)，无法导入！（读取错误 %2）").arg(name).arg(code);
}

// Integers and doubles become Number together with their text form, and text becomes Text unless
// it is empty. The three date kinds keep FreeXL's text and leave number at 0; any other type stays
// Empty.
XlsReader::Cell cellFrom(const FreeXL_CellValue& v)
{
    XlsReader::Cell c;
    switch (v.type) {
    case FREEXL_CELL_INT:
        c.kind = XlsReader::CellKind::Number;
        c.number = v.value.int_value;
        c.text = QString::number(v.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        c.kind = XlsReader::CellKind::Number;
        c.number = v.value.double_value;
        c.text = floatText(v.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        c.text = QString::fromUtf8(v.value.text_value);
        // An empty string counts as no cell, so open() does not grow the row for it.
        c.kind = c.text.isEmpty() ? XlsReader::CellKind::Empty : XlsReader::CellKind::Text;
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        c.kind = XlsReader::CellKind::Date;
        c.text = QString::fromUtf8(v.value.text_value);
        break;
    default: // FREEXL_CELL_NULL; formula cells arrive this way too
        break;
    }
    return c;
}

struct GObjectUnref {
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};

// The workbook stream of an Excel 97-2003 compound file; empty when the file has none.
QByteArray workbookStream(const QByteArray& localPath)
{
    GError* error = nullptr;
    // Each GError is cleared at once, because only whether a handle came back decides the path.
    // Every failure yields the empty array, which storedResults reads as having no results.
    std::unique_ptr<GsfInput, GObjectUnref> file(gsf_input_stdio_new(localPath.constData(), &error));
    g_clear_error(&error);
    if (!file)
        return {};
    std::unique_ptr<GsfInfile, GObjectUnref> compound(gsf_infile_msole_new(file.get(), &error));
    g_clear_error(&error);
    if (!compound)
        return {};
    // The first of the two stream names that exists is read whole or not at all; a missing one is
    // skipped.
    for (const char* name : {"Workbook", "Book"}) {
        std::unique_ptr<GsfInput, GObjectUnref> stream(gsf_infile_child_by_name(compound.get(), name));
        if (!stream)
            continue;
        const gsf_off_t size = gsf_input_size(stream.get());
        // An empty stream, or one above 1 GiB (1 << 30 bytes), is not read.
        if (size <= 0 || size > (gsf_off_t(1) << 30))
            return {};
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        if (!gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8*>(bytes.data())))
            return {};
        return bytes;
    }
    return {};
}

// The accessors read little-endian values at a byte offset and give 0 past the end of the body, so
// a short record reads as zeros instead of going out of bounds.
struct Record {
    quint16 id = 0;
    QByteArray body;
    quint16 u16(int at) const { return at + 2 <= body.size() ? qFromLittleEndian<quint16>(body.constData() + at) : 0; }
    quint32 u32(int at) const { return at + 4 <= body.size() ? qFromLittleEndian<quint32>(body.constData() + at) : 0; }
    uchar byte(int at) const { return at < body.size() ? uchar(body.at(at)) : 0; }
};

// Walks the records of a workbook stream from a position.
class Records {
public:
    // The walker keeps a reference to the stream, so the stream must outlive it. A negative start
    // yields no records.
    Records(const QByteArray& stream, qsizetype at) : m_stream(stream), m_at(at) {}
    bool next(Record& record)
    {
        if (m_at < 0 || m_at + 4 > m_stream.size())
            return false;
        record.id = qFromLittleEndian<quint16>(m_stream.constData() + m_at);
        const quint16 size = qFromLittleEndian<quint16>(m_stream.constData() + m_at + 2);
        // A zero id with zero size is taken as the end of the records. A record whose body would
        // run past the stream stops the walk instead of being read.
        if ((record.id == 0 && size == 0) || m_at + 4 + size > m_stream.size())
            return false;
        record.body = m_stream.mid(m_at + 4, size);
        m_at += 4 + size;
        return true;
    }

private:
    const QByteArray& m_stream;
    qsizetype m_at;
};

// An infinite or NaN value gives an empty cell.
XlsReader::Cell numberCell(double value)
{
    XlsReader::Cell c;
    if (std::isfinite(value)) {
        c.kind = XlsReader::CellKind::Number;
        c.number = value;
        c.text = floatText(value);
    }
    return c;
}

// The text result of a formula (a STRING record).
QString formulaText(const Record& r, bool biff8, quint16 codePage)
{
    // In BIFF8 the character count is at 0, an options byte is at 2 (bit 0 marks two-byte
    // characters), and the characters start at 3. The units are clamped to what the body holds: a
    // 13-byte body that claims 6 wide characters yields (13 - 3) / 2 = 5. One-byte characters are
    // the low bytes of Unicode, so Latin-1 decodes them.
    const int length = r.u16(0);
    if (biff8) {
        if (r.byte(2) & 0x01) {
            const int units = std::clamp<int>((int(r.body.size()) - 3) / 2, 0, length);
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(r.body.constData() + 3), units);
        }
        return QString::fromLatin1(r.body.mid(3, length));
    }
    // Before BIFF8 there is no options byte: the bytes follow the count at 2 and are decoded by
    // the workbook's code page, as GBK for 936 and as Latin-1 otherwise.
    const QByteArray bytes = r.body.mid(2, length);
    return codePage == 936 ? fromGbk(bytes) : QString::fromLatin1(bytes);
}

using CellKey = QPair<int, int>; // row, column

// What FreeXL does not give of the first sheet: a formula cell reads as empty there, and an
// error value as 1 or 0. Here a formula cell gets the result that Excel stored beside the
// formula when it last computed it (the formula itself is never evaluated), and an error
// value, stored or computed, reads as empty.
QHash<CellKey, XlsReader::Cell> storedResults(const QByteArray& stream)
{
    QHash<CellKey, XlsReader::Cell> cells;
    Records globals(stream, 0);
    Record r;
    // The stream must start with the record that opens a substream (0x0809), whose first field is
    // the BIFF version; 0x0600 means BIFF8.
    if (!globals.next(r) || r.id != 0x0809)
        return cells;
    const bool biff8 = r.u16(0) == 0x0600;
    quint16 codePage = 0;
    qint64 sheetAt = -1;
    // Scans the globals up to their closing record (0x000A). It takes the code page and stops at
    // the first sheet record, whose first four bytes give the stream position of that sheet's
    // substream. A code page record that comes after that sheet record is not seen.
    while (sheetAt < 0 && globals.next(r) && r.id != 0x000A) {
        if (r.id == 0x0042)
            codePage = r.u16(0);
        else if (r.id == 0x0085) // the first sheet, as FreeXL takes it
            sheetAt = r.u32(0);
    }
    if (sheetAt < 0)
        return cells;

    Records sheet(stream, sheetAt);
    // Depth counts substreams opened and not yet closed. The sheet's own opening record makes it
    // 1, a nested substream raises it, and closing the sheet ends the walk.
    int depth = 0;
    std::optional<CellKey> textPending; // a formula whose text result follows
    while (sheet.next(r)) {
        if (r.id == 0x0809) {
            ++depth;
            continue;
        }
        if (r.id == 0x000A) {
            if (--depth <= 0)
                break;
            continue;
        }
        if (depth != 1) // a chart embedded in the sheet
            continue;
        // Every cell record starts with its row and then its column. For other records this key is
        // built but not used.
        const CellKey at(r.u16(0), r.u16(2));
        if (r.id == 0x0006 && r.body.size() >= 14) { // FORMULA
            // A STRING record belongs only to the formula just before it, so each new FORMULA
            // drops any pending one.
            textPending.reset();
            // The result takes bytes 6 to 13. It is a plain double unless bytes 12 and 13 are both
            // 0xFF; then byte 6 gives the kind: 0 for a text carried by the next STRING record, 1
            // for a truth value held in byte 8, and anything else for an error or an empty text.
            if (r.byte(12) == 0xFF && r.byte(13) == 0xFF) {
                if (r.byte(6) == 0)
                    textPending = at;
                else if (r.byte(6) == 1) // a truth value, as FreeXL gives stored ones
                    cells.insert(at, numberCell(r.byte(8) ? 1 : 0));
                else // an error or an empty text
                    cells.insert(at, {});
            } else {
                cells.insert(at, numberCell(qFromLittleEndian<double>(r.body.constData() + 6)));
            }
        } else if (r.id == 0x0207 && textPending) { // STRING: the text result
            XlsReader::Cell c;
            c.text = formulaText(r, biff8, codePage);
            // An empty text result is stored as an empty cell, which replaces whatever FreeXL gave
            // for that place.
            c.kind = c.text.isEmpty() ? XlsReader::CellKind::Empty : XlsReader::CellKind::Text;
            cells.insert(*textPending, c);
            textPending.reset();
        } else if (r.id == 0x0205 && r.byte(7) != 0) { // BOOLERR holding an error value
            cells.insert(at, {});
        }
    }
    return cells;
}

} // namespace

void XlsReader::clear()
{
    m_rows.clear();
    m_columns = 0;
}

bool XlsReader::open(const QString& path, QString* error)
{
    clear();
    // Every failure goes through here, so a failed open leaves the reader empty even if some rows
    // were already filled.
    auto fail = [&](const QString& text) {
        clear();
        if (error)
            *error = text;
        return false;
    };

    FreeXlHandle xls;
    const QByteArray localPath = QFile::encodeName(path);
    int rc = freexl_open(localPath.constData(), &xls.handle);
    if (rc != FREEXL_OK) {
        // FreeXL keeps a half-built handle on some failures; it must still be released.
        return fail(openFailure(path, rc));
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("工作簿“%1”设有密码保护，无法导入！").arg(QFileInfo(path).fileName()));
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return fail(QStringLiteral("工作簿“%1”中没有工作表！").arg(QFileInfo(path).fileName()));
    // Sheet 0 is the one read; storedResults follows the first sheet record to match it.
    rc = freexl_select_active_worksheet(xls.handle, 0);
    if (rc != FREEXL_OK)
        return fail(openFailure(path, rc));

    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(xls.handle, &rows, &columns);
    if (rc != FREEXL_OK)
        return fail(openFailure(path, rc));

    // Rows start empty and grow only up to a filled cell.
    m_rows.resize(int(rows));
    m_columns = columns;
    for (unsigned int r = 0; r < rows; ++r) {
        QVector<Cell>& row = m_rows[int(r)];
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            // One unreadable cell fails the whole open; the message counts its row and column from
            // 1.
            rc = freexl_get_cell_value(xls.handle, r, c, &v);
            if (rc != FREEXL_OK)
                return fail(QStringLiteral("工作簿“%1”第%2行第%3列无法读取！（读取错误 %4）")
                                .arg(QFileInfo(path).fileName())
                                .arg(r + 1)
                                .arg(c + 1)
                                .arg(rc));
            Cell cell = cellFrom(v);
            if (cell.kind == CellKind::Empty)
                continue;
            // Resizing to c + 1 pads skipped columns with empty cells. Because c only increases,
            // the row ends at its last filled cell.
            row.resize(c + 1);
            row[c] = std::move(cell);
        }
    }
    // If the stream cannot be read a second time, there are no results, and FreeXL's cells stand
    // as read.
    const QHash<CellKey, Cell> results = storedResults(workbookStream(localPath));
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const auto [r, c] = it.key();
        // Results outside the dimensions FreeXL reported are dropped, so rowCount and columnCount
        // never grow here.
        if (r >= m_rows.size() || c >= m_columns)
            continue;
        QVector<Cell>& row = m_rows[r];
        if (row.size() <= c)
            row.resize(c + 1);
        row[c] = it.value();
        // An error value replaces a cell with an empty one. Trimming the empty tail of the row
        // keeps rowIsEmpty true for a row left with nothing in it.
        while (!row.isEmpty() && row.last().kind == CellKind::Empty)
            row.removeLast();
    }
    // Formatted but empty rows at the bottom are not part of what the clerk typed.
    while (!m_rows.isEmpty() && m_rows.last().isEmpty())
        m_rows.removeLast();
    return true;
}

// Returns a copy of the cell, or a default empty Cell for any place outside the stored rows,
// including a column past the row's last filled cell.
XlsReader::Cell XlsReader::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVector<Cell>& r = m_rows[row];
    if (column < 0 || column >= r.size())
        return {};
    return r[column];
}

bool XlsReader::rowIsEmpty(int row) const
{
    return row < 0 || row >= m_rows.size() || m_rows[row].isEmpty();
}

// For example, "\t 12 \n" gives "12", and an all-blank text gives an empty string.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace plat

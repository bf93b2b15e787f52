#include "xlsbook.h"

#include "exportfile.h"
#include "gsfapi.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

namespace plat {
namespace {

constexpr int maxRecordBody = 8224;
constexpr int maxCellText = 32767;

// Appends records to a stream and knows where the open record started, so that the shared
// string table can spill into CONTINUE records at the size limit.
class Records {
public:
    QByteArray data;

    void begin(quint16 id)
    {
        m_start = data.size();
        u16(id);
        u16(0);
    }
    void end()
    {
        qToLittleEndian(quint16(data.size() - m_start - 4), data.data() + m_start + 2);
    }
    void whole(quint16 id, const QByteArray& body)
    {
        begin(id);
        data += body;
        end();
    }
    int room() const { return maxRecordBody - int(data.size() - m_start - 4); }
    char* grow(qsizetype bytes)
    {
        const qsizetype at = data.size();
        data.resize(at + bytes);
        return data.data() + at;
    }
    int offsetInRecord() const { return int(data.size() - m_start); }
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }

private:
    qsizetype m_start = 0;
};

QByteArray body(std::initializer_list<quint16> words)
{
    QByteArray out;
    for (quint16 w : words) {
        char b[2];
        qToLittleEndian(w, b);
        out.append(b, 2);
    }
    return out;
}

// A short name (font or sheet): length byte, flags byte, characters.
QByteArray shortName(const QString& s)
{
    QByteArray out;
    const bool wide = !fitsOneByte(s);
    out.append(char(quint8(s.size())));
    out.append(char(wide ? 1 : 0));
    for (const QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        if (wide)
            out.append(char(c.unicode() >> 8));
    }
    return out;
}

void bof(Records& r, quint16 kind)
{
    // BIFF8, build and year of Excel 97, lowest version that can read it BIFF8.
    QByteArray b = body({0x0600, kind, 0x0DBB, 0x07CC});
    b += body({0, 0, 0x0006, 0});
    r.whole(0x0809, b);
}

void font(Records& r)
{
    QByteArray b = body({200, 0, 0x7FFF, 400, 0});
    b.append(char(0)); // underline
    b.append(char(0)); // family
    b.append(char(134)); // GB2312 character set
    b.append(char(0));
    b += shortName(QStringLiteral("宋体"));
    r.whole(0x0031, b);
}

// The number formats of date cells, and the cell formats that use them; the number formats a
// book registers follow them, each with a cell format of its own.
constexpr quint16 dateFormat = 164;
constexpr quint16 dateTimeFormat = 165;
constexpr quint16 firstOwnFormat = 166;
constexpr quint16 dateCell = 16;
constexpr quint16 dateTimeCell = 17;
constexpr quint16 firstOwnCell = 18;

void numberFormat(Records& r, quint16 index, const QByteArray& text)
{
    QByteArray b = body({index, quint16(text.size())});
    b.append(char(0)); // one byte per character
    b.append(text);
    r.whole(0x041E, b);
}

// Fifteen style formats, one cell format (index 15), the least a workbook carries, the date
// and date-time cell formats (16, 17), and one cell format for each registered number format.
void cellFormats(Records& r, const QStringList& own)
{
    numberFormat(r, dateFormat, "yyyy-mm-dd");
    numberFormat(r, dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    for (qsizetype i = 0; i < own.size(); ++i)
        numberFormat(r, quint16(firstOwnFormat + i), own[i].toLatin1());
    for (int i = 0; i < firstOwnCell + own.size(); ++i) {
        const bool style = i < 15;
        const quint16 format = i == dateCell ? dateFormat
            : i == dateTimeCell              ? dateTimeFormat
            : i >= firstOwnCell              ? quint16(firstOwnFormat + i - firstOwnCell)
                                             : 0;
        QByteArray b = body({0, format, quint16(style ? 0xFFF5 : 0x0001)});
        b.append(char(0x20)); // bottom aligned
        b.append(char(0));
        b.append(char(0));
        b.append(char(style && i > 0 ? 0xF4 : format ? 0x04 : 0x00)); // a cell format's own number format
        b += body({0, 0, 0, 0, 0x20C0});
        r.whole(0x00E0, b);
    }
    // The built-in style "Normal" on format 0.
    QByteArray normal = body({0x8000});
    normal.append(char(0));
    normal.append(char(0xFF));
    r.whole(0x0293, normal);
}

struct Bucket {
    quint32 streamPos;
    quint16 recordOffset;
};

void sharedStrings(Records& r, const XlsStrings& strings, const XlsStrings::Table& table, quint32 uses)
{
    const int count = int(table.count);
    const int perBucket = std::max(8, count / 128 + 1);
    const qsizetype bytes = 16 + qsizetype(count / perBucket + 1) * 8 + table.bytes;
    r.data.reserve(r.data.size() + bytes + bytes / maxRecordBody * 8 + 64);

    std::vector<Bucket> buckets;
    buckets.reserve(size_t(count / perBucket + 1));
    r.begin(0x00FC);
    r.u32(uses);
    r.u32(quint32(count));
    int i = 0;
    strings.forEach(table, [&](const char* c, int length, bool wide) {
        const int charBytes = wide ? 2 : 1;
        // A string's header never splits, and it starts in a record that holds its first character.
        if (r.room() < 3 + charBytes) {
            r.end();
            r.begin(0x003C);
        }
        if (i++ % perBucket == 0)
            buckets.push_back({quint32(r.data.size()), quint16(r.offsetInRecord())});
        char* h = r.grow(3);
        qToLittleEndian(quint16(length), h);
        h[2] = char(wide ? 1 : 0);
        int left = length;
        while (left > 0) {
            const int n = std::min(left, r.room() / charBytes);
            if (n == 0) {
                // The rest goes on in a CONTINUE record that repeats the flags byte.
                r.end();
                r.begin(0x003C);
                r.u8(wide ? 1 : 0);
                continue;
            }
            std::memcpy(r.grow(qsizetype(n) * charBytes), c, size_t(n) * size_t(charBytes));
            c += qsizetype(n) * charBytes;
            left -= n;
        }
    });
    r.end();
    r.begin(0x00FF);
    r.u16(quint16(perBucket));
    for (const Bucket& b : buckets) {
        r.u32(b.streamPos);
        r.u16(b.recordOffset);
        r.u16(0);
    }
    r.end();
}

} // namespace

XlsBook::XlsBook(const QString& sheetName) : m_sheetName(sheetName.left(31))
{
}

void XlsBook::setText(int row, int column, QStringView text)
{
    // An empty text is an empty cell (some older readers refuse an empty shared string).
    if (text.isEmpty() || !inSheet(row, column))
        return;
    labelRecord(row, column, m_strings.indexOf(text.size() > maxCellText ? text.left(maxCellText) : text));
}

void XlsBook::reserve(int cells, int keys)
{
    // Room for the longest entries: pages left untouched cost nothing, a buffer grown later
    // is copied.
    m_cells.reserve(m_cells.size() + size_t(std::max(0, cells)) * 13);
    if (keys > 0 && size_t(keys) > m_keyed.size())
        m_keyed.resize(size_t(keys), unknownKey);
    m_strings.reserve(keys);
}


qint32 XlsBook::keyedIndex(QStringView text)
{
    if (text.isEmpty())
        return emptyKey;
    return qint32(m_strings.add(text.size() > maxCellText ? text.left(maxCellText) : text));
}

void XlsBook::growKeys(int key)
{
    m_keyed.resize(std::max(size_t(key) + 1, m_keyed.size() * 2), unknownKey);
}


void XlsBook::setNumber(int row, int column, double value)
{
    if (!inSheet(row, column))
        return;
    qToLittleEndian(value, cellEntry(row, column, numberCell, 8));
}

quint16 XlsBook::cellFormatOf(const QString& format)
{
    static const QRegularExpression digits(QStringLiteral("^(#,##)?0(\\.0+)?$"));
    const qsizetype known = m_numberFormats.indexOf(format);
    if (known >= 0)
        return quint16(firstOwnCell + known);
    if (m_numberFormats.size() >= maxNumberFormats || !digits.match(format).hasMatch())
        return 0;
    m_numberFormats << format;
    return quint16(firstOwnCell + m_numberFormats.size() - 1);
}

void XlsBook::setNumber(int row, int column, double value, const QString& format)
{
    if (!inSheet(row, column))
        return;
    const quint16 cell = cellFormatOf(format);
    if (cell == 0) {
        setNumber(row, column, value);
        return;
    }
    char* p = cellEntry(row, column, formattedNumberCell, 10);
    qToLittleEndian(cell, p);
    qToLittleEndian(value, p + 2);
}

void XlsBook::setDateTime(int row, int column, const QDate& date, const QTime& time)
{
    if (!date.isValid() || !inSheet(row, column))
        return;
    // Days since 1899-12-30 (the 1900 date system) and the fraction of the day: the wall-clock
    // values themselves, no time zone involved.
    const int msecs = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    const double serial = double(date.toJulianDay() - 2415019) + msecs / 86400000.0;
    qToLittleEndian(serial, cellEntry(row, column, msecs / 1000 == 0 ? dateCellKind : dateTimeCellKind, 8));
}

void XlsBook::setColumnWidth(int column, int characters)
{
    if (column >= 0 && column < maxColumns)
        m_widths[column] = std::clamp(characters, 1, 255);
}

void XlsBook::addSheet(const QString& name)
{
    m_doneSheets.push_back({m_sheetName, m_cells.size(), m_recordBytes, m_rowEnd, m_columnEnd, m_widths});
    m_widths.clear();
    m_sheetName = name.left(31);
    m_recordBytes = 0;
    m_rowEnd = m_columnEnd = 0;
    m_lastRow = m_lastColumn = -1;
}

std::vector<XlsBook::SheetPart> XlsBook::sheets() const
{
    std::vector<SheetPart> all = m_doneSheets;
    all.push_back({m_sheetName, m_cells.size(), m_recordBytes, m_rowEnd, m_columnEnd, m_widths});
    return all;
}

QByteArray XlsBook::globals(const XlsStrings::Table& table, const std::vector<SheetPart>& sheets) const
{
    Records g;
    bof(g, 0x0005);
    g.whole(0x0042, body({1200}));                                       // CODEPAGE: UTF-16
    g.whole(0x003D, body({0, 0, 0x3A98, 0x1F40, 0x0038, 0, 0, 1, 600})); // WINDOW1
    g.whole(0x0022, body({0}));                                          // DATEMODE 1900
    for (int i = 0; i < 5; ++i)
        font(g);
    cellFormats(g, m_numberFormats);
    std::vector<qsizetype> positionAt;
    for (const SheetPart& sheet : sheets) {
        g.begin(0x0085); // BOUNDSHEET; the sheet's position is filled in below
        positionAt.push_back(g.data.size());
        g.u32(0);
        g.u16(0);
        g.data += shortName(sheet.name);
        g.end();
    }
    sharedStrings(g, m_strings, table, m_stringUses);
    g.whole(0x000A, {});
    qsizetype at = g.data.size();
    for (size_t i = 0; i < sheets.size(); ++i) {
        qToLittleEndian(quint32(at), g.data.data() + positionAt[i]);
        at += sheetHead(sheets[i]).size() + sheets[i].recordBytes + sheetTail(i == 0).size();
    }
    return g.data;
}

QByteArray XlsBook::sheetHead(const SheetPart& sheet)
{
    Records g;
    bof(g, 0x0010);
    for (auto it = sheet.widths.cbegin(); it != sheet.widths.cend(); ++it) // COLINFO
        g.whole(0x007D, body({quint16(it.key()), quint16(it.key()), quint16(it.value() * 256), 15, 0, 0}));
    g.begin(0x0200); // DIMENSIONS
    g.u32(0);
    g.u32(quint32(sheet.rowEnd));
    g.u16(0);
    g.u16(quint16(sheet.columnEnd));
    g.u16(0);
    g.end();
    return g.data;
}

QByteArray XlsBook::sheetTail(bool first)
{
    Records t;
    // WINDOW2: the first sheet is the selected one.
    t.whole(0x023E, body({quint16(first ? 0x06B6 : 0x00B6), 0, 0, 64, 0, 0, 0, 0, 0}));
    t.whole(0x000A, {});
    return t.data;
}

// Excel expects the workbook stream in the compound file's big blocks: a short stream is
// padded to 4096 bytes after its last record.
static qsizetype paddingBytes(qsizetype streamSize)
{
    return streamSize < 4096 ? 4096 - streamSize : 0;
}

size_t XlsBook::cellRecord(const char*& p, quint16& row, quint16& column, const std::vector<quint32>& tableIndex,
                           char* out)
{
    const quint8 tag = quint8(*p++);
    if (tag & positioned) {
        row = qFromLittleEndian<quint16>(p);
        column = qFromLittleEndian<quint16>(p + 2);
        p += 4;
    } else {
        ++column;
    }
    qToLittleEndian(row, out + 4);
    qToLittleEndian(column, out + 6);
    const quint8 kind = tag & ~positioned;
    if (kind == textCell) {
        qToLittleEndian(quint16(0x00FD), out); // LABELSST
        qToLittleEndian(quint16(10), out + 2);
        qToLittleEndian(quint16(15), out + 8);
        const quint32 entry = quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16;
        qToLittleEndian(tableIndex[entry], out + 10);
        p += 3;
        return labelRecordBytes;
    }
    qToLittleEndian(quint16(0x0203), out); // NUMBER
    qToLittleEndian(quint16(14), out + 2);
    quint16 cellFormat = kind == dateCellKind ? dateCell : kind == dateTimeCellKind ? dateTimeCell : quint16(15);
    if (kind == formattedNumberCell) {
        cellFormat = qFromLittleEndian<quint16>(p);
        p += 2;
    }
    qToLittleEndian(cellFormat, out + 8);
    std::memcpy(out + 10, p, 8);
    p += 8;
    return numberRecordBytes;
}

bool XlsBook::writeStream(const XlsStrings::Table& table, const std::function<bool(const char*, size_t)>& put) const
{
    const std::vector<SheetPart> parts = sheets();
    const QByteArray head = globals(table, parts);
    if (!put(head.constData(), size_t(head.size())))
        return false;
    qsizetype streamSize = head.size();
    // The cells become records in a buffer of their own, handed on whenever it is full (in
    // pieces large enough that the file takes few writes).
    constexpr size_t bufferSize = 1 << 18;
    const auto buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
    const char* p = m_cells.data();
    for (size_t i = 0; i < parts.size(); ++i) {
        const QByteArray sheetHead = XlsBook::sheetHead(parts[i]), sheetTail = XlsBook::sheetTail(i == 0);
        if (!put(sheetHead.constData(), size_t(sheetHead.size())))
            return false;
        size_t used = 0;
        quint16 row = 0, column = 0;
        for (const char* const end = m_cells.data() + parts[i].cellsEnd; p < end;) {
            if (used + numberRecordBytes > bufferSize) {
                if (!put(buffer.get(), used))
                    return false;
                used = 0;
            }
            used += cellRecord(p, row, column, table.index, buffer.get() + used);
        }
        if (used && !put(buffer.get(), used))
            return false;
        if (!put(sheetTail.constData(), size_t(sheetTail.size())))
            return false;
        streamSize += sheetHead.size() + parts[i].recordBytes + sheetTail.size();
    }
    const QByteArray pad(paddingBytes(streamSize), '\0');
    return pad.isEmpty() || put(pad.constData(), size_t(pad.size()));
}

QByteArray XlsBook::workbookStream() const
{
    QByteArray out;
    writeStream(m_strings.resolve(), [&](const char* data, size_t size) {
        out.append(data, qsizetype(size));
        return true;
    });
    return out;
}

namespace {

// A compound file written straight into a Qt device (the save file), so that a workbook of
// many megabytes is never copied whole in memory on its way to the disk.
struct QtDeviceOutput {
    GsfOutput output;
    QIODevice* device;
};

struct QtDeviceOutputClass {
    GsfOutputClass outputClass;
};

gboolean qtDeviceWrite(GsfOutput* output, size_t bytes, const guint8* data)
{
    QIODevice* device = reinterpret_cast<QtDeviceOutput*>(output)->device;
    return device->write(reinterpret_cast<const char*>(data), qint64(bytes)) == qint64(bytes);
}

gboolean qtDeviceSeek(GsfOutput* output, gsf_off_t offset, GSeekType whence)
{
    gsf_off_t at = offset;
    if (whence == G_SEEK_CUR)
        at += output->cur_offset;
    else if (whence == G_SEEK_END)
        at += output->cur_size;
    return reinterpret_cast<QtDeviceOutput*>(output)->device->seek(at);
}

gboolean qtDeviceClose(GsfOutput*)
{
    return TRUE; // the device is committed by its owner
}

void qtDeviceOutputClassInit(gpointer klass, gpointer)
{
    GsfOutputClass* outputClass = &static_cast<QtDeviceOutputClass*>(klass)->outputClass;
    outputClass->Write = qtDeviceWrite;
    outputClass->Seek = qtDeviceSeek;
    outputClass->Close = qtDeviceClose;
}

void qtDeviceOutputInit(GTypeInstance* self, gpointer)
{
    reinterpret_cast<QtDeviceOutput*>(self)->device = nullptr;
}

GType qtDeviceOutputType(const GsfApi* gsf)
{
    static const GType type = gsf->typeRegisterStaticSimple(
        gsf->outputGetType(), "QtDeviceOutput", sizeof(QtDeviceOutputClass), qtDeviceOutputClassInit,
        sizeof(QtDeviceOutput), qtDeviceOutputInit, GTypeFlags(0));
    return type;
}

// The loaded library, or the reason the workbook cannot be written ("<what>：缺少 libgsf 库！").
const GsfApi& loadedGsf(const QString& what)
{
    const GsfApi* gsf = gsfApi();
    if (!gsf)
        throw std::runtime_error(QStringLiteral("%1：缺少 libgsf 库！").arg(what).toStdString());
    return *gsf;
}

// The compound file with the one stream "Workbook", which write() hands to the function it is given.
void writeCompoundFile(const GsfApi& gsf, GsfOutput* sink,
                       const std::function<bool(const std::function<bool(const char*, size_t)>&)>& write)
{
    std::unique_ptr<GsfOutfile, GObjectUnref> ole(gsf.outfileMsoleNew(sink));
    if (!ole)
        throw std::runtime_error("compound file");
    {
        std::unique_ptr<GsfOutput, GObjectUnref> child(gsf.outfileNewChild(ole.get(), "Workbook", FALSE));
        const bool ok = child && write([&](const char* data, size_t size) {
            return size == 0 || gsf.outputWrite(child.get(), size, reinterpret_cast<const guint8*>(data));
        });
        if (!ok || !gsf.outputClose(child.get()))
            throw std::runtime_error("compound file");
    }
    if (!gsf.outputClose(reinterpret_cast<GsfOutput*>(ole.get())))
        throw std::runtime_error("compound file");
}

} // namespace

QByteArray XlsBook::fileBytes() const
{
    const GsfApi& gsf = loadedGsf(QStringLiteral("无法生成工作簿"));
    const XlsStrings::Table table = m_strings.resolve();
    std::unique_ptr<GsfOutput, GObjectUnref> sink(gsf.outputMemoryNew());
    writeCompoundFile(gsf, sink.get(), [&](const auto& put) { return writeStream(table, put); });
    const gsf_off_t size = gsf.outputSize(sink.get());
    const guint8* bytes = gsf.outputMemoryGetBytes(sink.get());
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
}

void XlsBook::save(const QString& path) const
{
    const GsfApi& gsf = loadedGsf(QStringLiteral("无法保存文件“%1”").arg(path));
    const XlsStrings::Table table = m_strings.resolve();
    ExportFile file(path);
    auto fail = [&] {
        throw std::runtime_error(QStringLiteral("无法保存文件“%1”：%2").arg(path, file.errorString()).toStdString());
    };
    if (!file.open())
        fail();
    {
        std::unique_ptr<GsfOutput, GObjectUnref> sink(static_cast<GsfOutput*>(gsf.objectNew(qtDeviceOutputType(&gsf), nullptr)));
        reinterpret_cast<QtDeviceOutput*>(sink.get())->device = file.device();
        try {
            // Closing the compound file closes the sink as well.
            writeCompoundFile(gsf, sink.get(), [&](const auto& put) { return writeStream(table, put); });
        } catch (const std::runtime_error&) {
            file.cancel();
            fail();
        }
    }
    if (!file.commit())
        fail();
}

} // namespace plat

#include "xlswriter.h"

#include "exportfile.h"
#include "gbk.h"
#include "growingbytes.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

// The code page 936 bytes of recently written texts: a list repeats its names, places and
// goods on row after row, and converting them once is enough.
class GbkCache {
public:
    const QByteArray& bytes(QStringView text, bool* whole)
    {
        quint32 h = 2166136261u;
        for (const QChar c : text) {
            h ^= c.unicode();
            h *= 16777619u;
        }
        Entry& e = m_entries[h % size];
        if (e.bytes.isNull() || e.text != text) {
            e.text = text.toString();
            e.bytes = plat::gbkPrefix(e.text, 255, &e.whole);
        }
        *whole = e.whole;
        return e.bytes;
    }

private:
    static constexpr quint32 size = 4096;
    struct Entry {
        QString text;
        QByteArray bytes;
        bool whole = true;
    };
    std::unique_ptr<Entry[]> m_entries = std::make_unique<Entry[]>(size);
};

struct XlsFile {
    explicit XlsFile(const QString& fileName) : file(fileName), name(fileName) {}
    static constexpr int bufferSize = 1 << 16;
    // Room past the end of the buffer and of the kept labels: a short label is copied as a
    // whole block of this size, in a few instructions (the bytes past it are overwritten or
    // never written out).
    static constexpr int slack = 32;
    plat::ExportFile file;
    QString name;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(bufferSize + slack);
    int used = 0;
    bool failed = false;
    GbkCache gbk;
    // The labels met under a key or a value, each as whether it holds its text whole, its
    // length byte and its bytes; a label is known by the place of its length byte.
    plat::GrowingBytes labels;
    // The labels that could not hold their text whole, and the first of them.
    XlsCutLabels cut;
    // Where each caller's key's label is kept; notKept: not met yet.
    static constexpr quint32 notKept = 0xFFFFFFFF;
    std::vector<quint32> keyed;
};

namespace {

constexpr quint16 recBof = 0x0009;
constexpr quint16 recCodePage = 0x0042;
constexpr quint16 recFormatCount = 0x001F;
constexpr quint16 recFormat = 0x001E;
constexpr quint16 recInteger = 0x0002;
constexpr quint16 recNumber = 0x0003;
constexpr quint16 recLabel = 0x0004;
constexpr quint16 recEof = 0x000A;

// The standard number formats of an Excel 2.1 sheet, written byte for byte as Excel 2.1 knows
// them.
const char* const standardFormats[] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "/\"$/\"#,##0_);//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)",
    "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d//-mmm//-yy",
    "d//-mmm",
    "mmm//-yy",
    "h:mm// AM/PM",
    "h:mm:ss// AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy// h:mm",
};

void flush(XlsFile* f)
{
    if (f->used == 0)
        return;
    if (!f->failed && f->file.device()->write(f->buffer.get(), f->used) != f->used)
        f->failed = true;
    f->used = 0;
}

// Records are at most 4 + 8 + 255 bytes long, so one always fits the emptied buffer.
char* reserve(XlsFile* f, int bytes)
{
    if (f->used + bytes > XlsFile::bufferSize)
        flush(f);
    char* p = f->buffer.get() + f->used;
    f->used += bytes;
    return p;
}

void put16(char*& p, quint16 v)
{
    qToLittleEndian(v, p);
    p += 2;
}

char* record(XlsFile* f, quint16 id, int length)
{
    char* p = reserve(f, 4 + length);
    put16(p, id);
    put16(p, quint16(length));
    return p;
}

// Row, column and the three cell attributes (always 0: visible, unlocked, font 0, format 0,
// general alignment, no borders).
char* cell(XlsFile* f, quint16 id, int bodyLength, int row, int column)
{
    char* p = record(f, id, bodyLength);
    put16(p, quint16(row));
    put16(p, quint16(column));
    p[0] = p[1] = p[2] = 0;
    return p + 3;
}

// The code page 936 form of a text, at most 255 bytes, and whether that is the whole text.
// Plain ASCII needs no converter.
QByteArray shortText(QStringView text, bool* whole)
{
    bool ascii = text.size() <= 255;
    for (const QChar c : text) {
        if (!ascii || c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    *whole = true;
    if (ascii)
        return text.toLatin1();
    return plat::gbkPrefix(text.toString(), 255, whole);
}

void noteLabel(XlsFile* f, bool whole, int row, int column)
{
    if (whole)
        return;
    if (f->cut.count++ == 0) {
        f->cut.row = row;
        f->cut.column = column;
    }
}

void writeCountedText(XlsFile* f, char* p, const QByteArray& bytes)
{
    *p++ = char(quint8(bytes.size()));
    std::memcpy(p, bytes.constData(), size_t(bytes.size()));
}

} // namespace

XlsFile* XlsCreate(const QString& fileName)
{
    auto f = std::make_unique<XlsFile>(fileName);
    if (!f->file.open())
        throw std::runtime_error(QStringLiteral("无法创建文件“%1”：%2").arg(fileName, f->file.errorString()).toStdString());
    char* p = record(f.get(), recBof, 4);
    put16(p, 0x0005);
    put16(p, 0x0010);
    // The texts' code page, so that spreadsheet programs on any workstation read them right.
    p = record(f.get(), recCodePage, 2);
    put16(p, 936);
    p = record(f.get(), recFormatCount, 2);
    put16(p, 21);
    for (const char* format : standardFormats)
        XlsWriteFormat(f.get(), QString::fromLatin1(format));
    return f.release();
}

void XlsWriteFormat(XlsFile* file, const QString& format)
{
    bool whole = true;
    const QByteArray bytes = shortText(format, &whole);
    writeCountedText(file, record(file, recFormat, 1 + int(bytes.size())), bytes);
}

void XlsWriteInteger(XlsFile* file, int row, int column, int value)
{
    char* p = cell(file, recInteger, 9, row, column);
    put16(p, quint16(value));
}

void XlsWriteNumber(XlsFile* file, int row, int column, double value)
{
    char* p = cell(file, recNumber, 15, row, column);
    qToLittleEndian(value, p);
}

void XlsWriteLabel(XlsFile* file, int row, int column, QStringView text)
{
    // Most cells of a list are short plain ASCII: straight into the record.
    const qsizetype n = text.size();
    bool ascii = n <= 255;
    for (qsizetype i = 0; ascii && i < n; ++i)
        ascii = text.at(i).unicode() < 0x80;
    if (ascii) {
        char* p = cell(file, recLabel, 8 + int(n), row, column);
        *p++ = char(quint8(n));
        for (const QChar c : text)
            *p++ = char(c.unicode());
        return;
    }
    bool whole = true;
    if (text.size() > 255) {
        const QByteArray bytes = shortText(text, &whole);
        writeCountedText(file, cell(file, recLabel, 8 + int(bytes.size()), row, column), bytes);
        noteLabel(file, whole, row, column);
        return;
    }
    const QByteArray& bytes = file->gbk.bytes(text, &whole);
    writeCountedText(file, cell(file, recLabel, 8 + int(bytes.size()), row, column), bytes);
    noteLabel(file, whole, row, column);
}

void XlsWriteKeptLabel(XlsFile* file, int row, int column, quint32 kept)
{
    const char* bytes = file->labels.data() + kept;
    const int n = quint8(bytes[0]);
    char* to = cell(file, recLabel, 8 + n, row, column);
    if (n < XlsFile::slack)
        std::memcpy(to, bytes, XlsFile::slack);
    else
        std::memcpy(to, bytes, size_t(1 + n));
    noteLabel(file, bytes[-1] != 0, row, column);
}

quint32 XlsWriteKeptLabel(XlsFile* file, int row, int column, QStringView text)
{
    bool whole = true;
    const QByteArray bytes = shortText(text, &whole);
    char* p = file->labels.take(size_t(2 + bytes.size()));
    const quint32 kept = quint32(file->labels.size() - size_t(1 + bytes.size()));
    p[0] = char(whole);
    p[1] = char(quint8(bytes.size()));
    std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
    file->labels.reserve(file->labels.size() + XlsFile::slack);
    XlsWriteKeptLabel(file, row, column, kept);
    return kept;
}

bool XlsWriteKeyedLabel(XlsFile* file, int row, int column, int key)
{
    if (size_t(key) >= file->keyed.size() || file->keyed[size_t(key)] == XlsFile::notKept)
        return false;
    XlsWriteKeptLabel(file, row, column, file->keyed[size_t(key)]);
    return true;
}

void XlsKeepLabel(XlsFile* file, int key, quint32 kept)
{
    if (size_t(key) >= file->keyed.size())
        file->keyed.resize(std::max(size_t(key) + 1, file->keyed.size() * 2), XlsFile::notKept);
    file->keyed[size_t(key)] = kept;
}

XlsCutLabels XlsLabelsNotWhole(const XlsFile* file)
{
    return file->cut;
}

void XlsClose(XlsFile* file)
{
    std::unique_ptr<XlsFile> f(file);
    record(f.get(), recEof, 0);
    flush(f.get());
    // A file that could not be written whole is removed, not left cut off.
    const QString reason = f->file.errorString();
    if (f->failed) {
        f->file.cancel();
        throw std::runtime_error(QStringLiteral("写入文件“%1”失败：%2").arg(f->name, reason).toStdString());
    }
    if (!f->file.commit())
        throw std::runtime_error(QStringLiteral("写入文件“%1”失败：%2").arg(f->name, f->file.errorString()).toStdString());
}

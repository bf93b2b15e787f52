/*
 * Reads spreadsheet files back into maps from (row, column) to a cell's kind and value, so tests
 * can compare what was stored. BIFF2 files are split into records straight from disk by
 * readBiff2Records, and biff2Cells turns those records into cells. Excel 97-2003 files are
 * compound documents: workbookSheets takes their Workbook stream from workbookStreamOf through
 * libgsf, cuts it into the globals and each sheet, and has biff8StreamCells resolve each sheet's
 * cells against the shared string table. workbookCells goes through plat::XlsReader instead and
 * can also report the sheet's size.
 */
#include "xlsreadback.h"

#include "gbk.h"
#include "gsfapi.h"
#include "xlsreader.h"

#include <QFile>
#include <QtEndian>

#include <memory>


// Each record is a 4-byte header, a little-endian id and a body length, followed by the body, and
// the cursor advances by 4 + length. For example, a header 09 00 04 00 gives id 0x0009 and puts
// the next record at offset 8. A file that cannot be opened gives an empty list.
QList<XlsRecord> readBiff2Records(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    QList<XlsRecord> out;
    qsizetype at = 0;
    while (at + 4 <= all.size()) {
        const quint16 id = qFromLittleEndian<quint16>(all.constData() + at);
        const quint16 len = qFromLittleEndian<quint16>(all.constData() + at + 2);
        out.append(XlsRecord{id, all.mid(at + 4, len)});
        at += 4 + len;
    }
    // The cursor lands exactly on the end only when every record fit. A length running past the
    // end, or 1 to 3 leftover bytes, leaves it elsewhere, and an empty 0xFFFF record is appended
    // for tests to find.
    if (at != all.size())
        out.append(XlsRecord{0xFFFF, QByteArray()}); // a torn record
    return out;
}

// Only records 0x0002, 0x0003 and 0x0004 become cells, as INTEGER, NUMBER and LABEL. Each body
// starts with row and column as 16-bit values, and the value starts at offset 7. For a LABEL, byte
// 7 is the length and the text follows from offset 8. A later record for the same cell replaces
// the earlier one.
XlsCells biff2Cells(const QList<XlsRecord>& records)
{
    XlsCells cells;
    for (const XlsRecord& r : records) {
        if (r.id != 0x0002 && r.id != 0x0003 && r.id != 0x0004)
            continue;
        const char* b = r.body.constData();
        const QPair<int, int> at(qFromLittleEndian<quint16>(b), qFromLittleEndian<quint16>(b + 2));
        if (r.id == 0x0002)
            cells.insert(at, {"INTEGER", int(qFromLittleEndian<quint16>(b + 7))});
        else if (r.id == 0x0003)
            cells.insert(at, {"NUMBER", qFromLittleEndian<double>(b + 7)});
        else
            cells.insert(at, {"LABEL", plat::fromGbk(r.body.mid(8, quint8(r.body.at(7))))});
    }
    return cells;
}

// Records are handled in stream order, so the 0x00FC string table must come before the 0x00FD
// cells that index into it. An index with no string gives an empty QString through QList::value.
XlsCells biff8StreamCells(const QByteArray& stream)
{
    QList<XlsRecord> records;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 id = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 len = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        records.append(XlsRecord{id, stream.mid(at + 4, len)});
        at += 4 + len;
    }
    QStringList strings;
    XlsCells cells;
    for (int i = 0; i < records.size(); ++i) {
        const XlsRecord& r = records[i];
        if (r.id == 0x00FC) {
            // Walks the table; a string's characters go on in the next CONTINUE record, which
            // starts with the flags byte again.
            int rec = i;
            qsizetype pos = 8;
            const quint32 unique = qFromLittleEndian<quint32>(r.body.constData() + 4);
            auto byte = [&]() -> quint8 {
                if (pos >= records[rec].body.size()) {
                    ++rec;
                    pos = 0;
                }
                return quint8(records[rec].body.at(pos++));
            };
            for (quint32 s = 0; s < unique; ++s) {
                const quint16 cch = quint16(byte() | (byte() << 8));
                bool wide = byte() & 1;
                QString text;
                while (text.size() < cch) {
                    // This is checked before each character, so a string split across records
                    // reads the fresh flags byte and can switch width. For example, a 10-character
                    // string with 4 one-byte characters in the table, followed by a CONTINUE
                    // starting with flags 1, reads its last 6 characters as two bytes each.
                    if (pos >= records[rec].body.size()) {
                        ++rec;
                        pos = 0;
                        wide = byte() & 1;
                    }
                    text += wide ? QChar(char16_t(byte() | (byte() << 8))) : QChar(char16_t(byte()));
                }
                strings << text;
            }
        } else if (r.id == 0x00FD || r.id == 0x0203) {
            const char* b = r.body.constData();
            const QPair<int, int> at{qFromLittleEndian<quint16>(b), qFromLittleEndian<quint16>(b + 2)};
            if (r.id == 0x00FD)
                cells.insert(at, {"TEXT", strings.value(int(qFromLittleEndian<quint32>(b + 6)))});
            else
                cells.insert(at, {"NUMBER", qFromLittleEndian<double>(b + 6)});
        }
    }
    return cells;
}

// *rowsOut is set to -1 before opening, so a failed open reports it; *columnsOut is then left as
// it was. Empty cells are skipped.
XlsCells workbookCells(const QString& path, int* rowsOut, int* columnsOut)
{
    XlsCells cells;
    if (rowsOut)
        *rowsOut = -1;
    plat::XlsReader sheet;
    if (!sheet.open(path))
        return cells;
    for (int r = 0; r < sheet.rowCount(); ++r)
        for (int c = 0; c < sheet.columnCount(); ++c) {
            const plat::XlsReader::Cell cell = sheet.cell(r, c);
            if (cell.kind == plat::XlsReader::CellKind::Number)
                cells.insert({r, c}, {"NUMBER", cell.number});
            else if (cell.kind == plat::XlsReader::CellKind::Date)
                cells.insert({r, c}, {"DATE", cell.text});
            else if (cell.kind != plat::XlsReader::CellKind::Empty)
                cells.insert({r, c}, {"TEXT", cell.text});
        }
    if (rowsOut)
        *rowsOut = sheet.rowCount();
    if (columnsOut)
        *columnsOut = sheet.columnCount();
    return cells;
}

namespace {

QByteArray workbookStreamOf(const QString& path)
{
    QFile f(path);
    const plat::GsfApi* gsf = plat::gsfApi();
    if (!gsf || !f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray file = f.readAll();
    // FALSE keeps libgsf from freeing the buffer, which file owns. file is declared first, so it
    // outlives input and compound.
    std::unique_ptr<GsfInput, plat::GObjectUnref> input(
        gsf->inputMemoryNew(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE));
    std::unique_ptr<GsfInfile, plat::GObjectUnref> compound(input ? gsf->infileMsoleNew(input.get(), nullptr) : nullptr);
    if (!compound)
        return {};
    for (int i = 0; i < gsf->infileNumChildren(compound.get()); ++i) {
        if (QByteArray(gsf->infileNameByIndex(compound.get(), i)) != "Workbook")
            continue;
        std::unique_ptr<GsfInput, plat::GObjectUnref> child(gsf->infileChildByIndex(compound.get(), i));
        QByteArray stream(qsizetype(gsf->inputSize(child.get())), Qt::Uninitialized);
        if (!gsf->inputRead(child.get(), size_t(stream.size()), reinterpret_cast<guint8*>(stream.data())))
            return {};
        return stream;
    }
    return {};
}

} // namespace

// The first pass collects each sheet-list record (0x0085) in the globals. The second walks each
// sheet from its recorded offset through its own EOF. Each sheet is read as the globals plus its
// own records, so shared strings resolve. For example, globals ending at 500 and a sheet at 500
// whose EOF ends at 900 give left(500) + mid(500, 400).
QList<XlsSheet> workbookSheets(const QString& path)
{
    const QByteArray stream = workbookStreamOf(path);
    // The globals end at their EOF record; the shared strings are among them.
    qsizetype globalsEnd = 0;
    QList<QPair<QString, quint32>> list;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 id = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 len = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        const char* b = stream.constData() + at + 4;
        if (id == 0x0085) {
            // Byte 6 is the name's character count, and bit 0 of byte 7 chooses UTF-16 over one
            // byte per character. The sheet's offset is the 32-bit value at 0.
            const int cch = quint8(b[6]);
            const bool wide = b[7] & 1;
            const QString name = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(b + 8), cch)
                                      : QString::fromLatin1(b + 8, cch);
            list.append({name, qFromLittleEndian<quint32>(b)});
        }
        at += 4 + len;
        if (id == 0x000A) {
            globalsEnd = at;
            break;
        }
    }
    QList<XlsSheet> sheets;
    for (const auto& [name, position] : list) {
        qsizetype end = position;
        for (qsizetype at = position; at + 4 <= stream.size();) {
            const quint16 id = qFromLittleEndian<quint16>(stream.constData() + at);
            at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2);
            end = at;
            if (id == 0x000A)
                break;
        }
        sheets.append({name, biff8StreamCells(stream.left(globalsEnd) + stream.mid(position, end - position))});
    }
    return sheets;
}

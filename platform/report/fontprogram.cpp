/*
 * Splits a TrueType font program into one byte string per glyph. FontTables keeps views into the
 * caller's program for each table lying inside it. trueTypeGlyphDrawings then cuts each outline
 * from glyf by loca offsets and puts the two-byte advance from hmtx in front.
 */
#include "fontprogram.h"

#include <QtEndian>

#include <algorithm>

namespace plat {
namespace {

// The tables of a font program, each checked to lie within it.
class FontTables {
public:
    explicit FontTables(const QByteArray& program)
    {
        if (program.size() < 12)
            return;
        // A truncated directory stops the scan, while a table reaching past the end is only
        // skipped.
        const int count = u16(program, 4);
        for (int i = 0; i < count; ++i) {
            const qsizetype record = 12 + 16 * qsizetype(i);
            if (record + 16 > program.size())
                return;
            const quint32 offset = u32(program, record + 8), length = u32(program, record + 12);
            if (qint64(offset) + length > program.size())
                continue;
            m_tables.push_back({program.mid(record, 4), QByteArrayView(program).sliced(offset, length)});
        }
    }

    QByteArrayView table(const char* tag) const
    {
        for (const auto& [name, data] : m_tables)
            if (name == tag)
                return data;
        return {};
    }

    static quint16 u16(QByteArrayView data, qsizetype at) { return qFromBigEndian<quint16>(data.data() + at); }
    static quint32 u32(QByteArrayView data, qsizetype at) { return qFromBigEndian<quint32>(data.data() + at); }

private:
    QVector<std::pair<QByteArray, QByteArrayView>> m_tables;
};

} // namespace

QVector<QByteArray> trueTypeGlyphDrawings(const QByteArray& program)
{
    const FontTables tables(program);
    const QByteArrayView head = tables.table("head"), maxp = tables.table("maxp"), hhea = tables.table("hhea");
    const QByteArrayView loca = tables.table("loca"), glyf = tables.table("glyf"), hmtx = tables.table("hmtx");
    if (head.size() < 54 || maxp.size() < 6 || hhea.size() < 36)
        return {};
    const int glyphs = FontTables::u16(maxp, 4);
    const bool longOffsets = FontTables::u16(head, 50) != 0;
    const int metrics = FontTables::u16(hhea, 34);
    if (metrics == 0 || hmtx.size() < 4 * qsizetype(metrics) || loca.size() < (glyphs + 1) * (longOffsets ? 4 : 2))
        return {};
    // Short offsets are stored halved: a stored 10 means byte 20 of glyf.
    auto offset = [&](int g) -> qint64 { return longOffsets ? FontTables::u32(loca, 4 * g) : 2 * qint64(FontTables::u16(loca, 2 * g)); };
    QVector<QByteArray> out;
    out.reserve(glyphs);
    for (int g = 0; g < glyphs; ++g) {
        const qint64 start = offset(g), end = offset(g + 1);
        // One inconsistent offset empties the whole result rather than leaving it partial.
        if (start > end || end > glyf.size())
            return {};
        // Glyphs past the last long metric reuse its advance: with 3 metrics, glyph 5 reads the
        // bytes at offset 8.
        QByteArray drawing = hmtx.sliced(4 * qsizetype(std::min(g, metrics - 1)), 2).toByteArray();
        drawing += glyf.sliced(start, end - start);
        out.push_back(std::move(drawing));
    }
    return out;
}

} // namespace plat

#include "glyphsubstitution.h"

#include <QByteArray>
#include <QRawFont>
#include <QtEndian>

#include <utility>
#include <vector>

namespace plat {
namespace {

// The glyph substitution table read for what it substitutes: one glyph for another, and a
// ligature for a row of glyphs. Every offset and count is checked against the table's bytes.
class SubstitutionTable {
public:
    explicit SubstitutionTable(QByteArray bytes) : m_t(std::move(bytes)) {}

    // Calls single(glyph, substitute) for each glyph that may stand in another's place, and
    // ligature(parts, glyph) for each ligature with the glyphs it joins.
    template <typename Single, typename Ligature>
    void visit(Single&& single, Ligature&& ligature) const
    {
        if (u16(0) != 1)
            return;
        const qsizetype list = u16(8);
        const int lookups = u16(list);
        for (int i = 0; i < lookups; ++i) {
            const qsizetype lookup = list + u16(list + 2 + 2 * i);
            const int type = u16(lookup);
            const int subtables = u16(lookup + 4);
            for (int s = 0; s < subtables; ++s)
                visitSubtable(type, lookup + u16(lookup + 6 + 2 * s), single, ligature);
        }
    }

private:
    quint16 u16(qsizetype at) const
    {
        return at >= 0 && at + 2 <= m_t.size() ? qFromBigEndian<quint16>(m_t.constData() + at) : 0;
    }
    quint32 u32(qsizetype at) const
    {
        return at >= 0 && at + 4 <= m_t.size() ? qFromBigEndian<quint32>(m_t.constData() + at) : 0;
    }

    // Calls f(index, glyph) for each glyph a coverage table lists; a table that lists more
    // glyphs than a font can have is read no further.
    template <typename F>
    void coverage(qsizetype at, F&& f) const
    {
        int listed = 0;
        if (u16(at) == 1) {
            const int n = u16(at + 2);
            for (int i = 0; i < n; ++i)
                f(i, u16(at + 4 + 2 * i));
        } else if (u16(at) == 2) {
            const int ranges = u16(at + 2);
            for (int r = 0; r < ranges && listed <= 0xFFFF; ++r) {
                const qsizetype record = at + 4 + 6 * r;
                const int first = u16(record), last = u16(record + 2), index = u16(record + 4);
                for (int g = first; g <= last && listed <= 0xFFFF; ++g, ++listed)
                    f(index + g - first, quint32(g));
            }
        }
    }

    template <typename Single, typename Ligature>
    void visitSubtable(int type, qsizetype at, Single& single, Ligature& ligature) const
    {
        if (type == 7) { // an extension: the real subtable further on
            const int real = u16(at + 2);
            if (u16(at) == 1 && real != 7)
                visitSubtable(real, at + qsizetype(u32(at + 4)), single, ligature);
            return;
        }
        const qsizetype cover = at + u16(at + 2);
        const int format = u16(at);
        if (type == 1 && format == 1) {
            const quint16 delta = u16(at + 4);
            coverage(cover, [&](int, quint32 g) { single(g, quint32(quint16(g + delta))); });
        } else if (type == 1 && format == 2) {
            const int count = u16(at + 4);
            coverage(cover, [&](int i, quint32 g) {
                if (i < count)
                    single(g, quint32(u16(at + 6 + 2 * i)));
            });
        } else if (type == 3 && format == 1) {
            const int sets = u16(at + 4);
            coverage(cover, [&](int i, quint32 g) {
                if (i >= sets)
                    return;
                const qsizetype set = at + u16(at + 6 + 2 * i);
                const int n = u16(set);
                for (int k = 0; k < n; ++k)
                    single(g, quint32(u16(set + 2 + 2 * k)));
            });
        } else if (type == 4 && format == 1) {
            const int sets = u16(at + 4);
            coverage(cover, [&](int i, quint32 g) {
                if (i >= sets)
                    return;
                const qsizetype set = at + u16(at + 6 + 2 * i);
                const int n = u16(set);
                std::vector<quint32> parts;
                for (int k = 0; k < n; ++k) {
                    const qsizetype lig = set + u16(set + 2 + 2 * k);
                    const int count = u16(lig + 2);
                    parts.assign(1, g);
                    for (int p = 1; p < count; ++p)
                        parts.push_back(u16(lig + 4 + 2 * (p - 1)));
                    ligature(parts, quint32(u16(lig)));
                }
            });
        }
    }

    QByteArray m_t;
};

} // namespace

QHash<quint32, QString> withSubstitutes(const QRawFont& font, QHash<quint32, QString> known)
{
    const SubstitutionTable table(font.fontTable("GSUB"));
    // Glyphs reached from glyphs reached, a form of a form or a ligature of forms, in a few
    // rounds over the table; only the glyphs of the printed characters are followed.
    bool grew = true;
    for (int round = 0; round < 4 && grew; ++round) {
        grew = false;
        table.visit(
            [&](quint32 from, quint32 to) {
                if (known.contains(to))
                    return;
                const auto it = known.constFind(from);
                if (it != known.cend()) {
                    const QString text = *it; // copied before the insert may move it
                    known.insert(to, text);
                    grew = true;
                }
            },
            [&](const std::vector<quint32>& parts, quint32 glyph) {
                if (known.contains(glyph))
                    return;
                QString text;
                for (quint32 part : parts) {
                    const auto it = known.constFind(part);
                    if (it == known.cend())
                        return;
                    text += *it;
                }
                known.insert(glyph, text);
                grew = true;
            });
    }
    return known;
}

} // namespace plat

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
    struct Ligature {
        std::vector<quint32> parts;
        quint32 glyph;
    };

    explicit SubstitutionTable(QByteArray bytes) : m_t(std::move(bytes))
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
                readSubtable(type, lookup + u16(lookup + 6 + 2 * s));
        }
    }

    std::vector<std::pair<quint32, quint32>> singles; // glyph, what may stand in its place
    std::vector<Ligature> ligatures;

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

    void readSubtable(int type, qsizetype at)
    {
        if (type == 7) { // an extension: the real subtable further on
            const int real = u16(at + 2);
            if (u16(at) == 1 && real != 7)
                readSubtable(real, at + qsizetype(u32(at + 4)));
            return;
        }
        const qsizetype cover = at + u16(at + 2);
        const int format = u16(at);
        if (type == 1 && format == 1) {
            const quint16 delta = u16(at + 4);
            coverage(cover, [&](int, quint32 g) { singles.push_back({g, quint16(g + delta)}); });
        } else if (type == 1 && format == 2) {
            const int count = u16(at + 4);
            coverage(cover, [&](int i, quint32 g) {
                if (i < count)
                    singles.push_back({g, u16(at + 6 + 2 * i)});
            });
        } else if (type == 3 && format == 1) {
            const int sets = u16(at + 4);
            coverage(cover, [&](int i, quint32 g) {
                if (i >= sets)
                    return;
                const qsizetype set = at + u16(at + 6 + 2 * i);
                const int n = u16(set);
                for (int k = 0; k < n; ++k)
                    singles.push_back({g, u16(set + 2 + 2 * k)});
            });
        } else if (type == 4 && format == 1) {
            const int sets = u16(at + 4);
            coverage(cover, [&](int i, quint32 g) {
                if (i >= sets)
                    return;
                const qsizetype set = at + u16(at + 6 + 2 * i);
                const int n = u16(set);
                for (int k = 0; k < n; ++k) {
                    const qsizetype lig = set + u16(set + 2 + 2 * k);
                    Ligature l{{g}, u16(lig)};
                    const int parts = u16(lig + 2);
                    for (int p = 1; p < parts; ++p)
                        l.parts.push_back(u16(lig + 4 + 2 * (p - 1)));
                    ligatures.push_back(std::move(l));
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
    if (table.singles.empty() && table.ligatures.empty())
        return known;
    QMultiHash<quint32, quint32> next;
    for (const auto& [from, to] : table.singles)
        next.insert(from, to);
    // Glyphs reached from glyphs reached: a form of a form (a ligature of alternates) too.
    std::vector<quint32> open(known.keyBegin(), known.keyEnd());
    for (int round = 0; round < 4 && !open.empty(); ++round) {
        while (!open.empty()) {
            const quint32 g = open.back();
            open.pop_back();
            const QString text = known.value(g);
            for (auto it = next.constFind(g); it != next.cend() && it.key() == g; ++it)
                if (!known.contains(it.value())) {
                    known.insert(it.value(), text);
                    open.push_back(it.value());
                }
        }
        for (const auto& l : table.ligatures) {
            if (known.contains(l.glyph))
                continue;
            QString text;
            bool whole = true;
            for (quint32 part : l.parts) {
                const auto it = known.constFind(part);
                whole = whole && it != known.cend();
                if (!whole)
                    break;
                text += *it;
            }
            if (whole) {
                known.insert(l.glyph, text);
                open.push_back(l.glyph);
            }
        }
    }
    return known;
}

} // namespace plat

#include "pdftext.h"

#include "fontprogram.h"
#include "glyphoutline.h"
#include "glyphsubstitution.h"

#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace plat {
namespace {

// Glyphs are compared at this size; the tolerances below are in its pixels.
constexpr double glyphPixels = 48;
constexpr double advanceTolerance = 0.6;
// How far the writer's conversion of curves moves an outline's measures, with room to spare;
// whether two outlines are one drawing is then settled by the points where their segments meet.
constexpr double outlineTolerance = 1.0;
constexpr double sameOutline = 0.02;

// The objects of a PDF as its cross-reference table places them.
class PdfFile {
public:
    explicit PdfFile(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    bool readTable()
    {
        const qsizetype at = m_bytes.lastIndexOf("startxref");
        if (at < 0)
            return false;
        m_tableAt = number(at + 9);
        qsizetype p = m_tableAt;
        if (p < 0 || !m_bytes.mid(p, 4).startsWith("xref"))
            return false;
        p += 4;
        while (true) {
            skipSpace(p);
            if (m_bytes.mid(p, 7) == "trailer") {
                const qsizetype open = m_bytes.indexOf("<<", p);
                m_trailer = open < 0 ? QByteArray() : dictionaryAt(open);
                return !m_trailer.isEmpty();
            }
            const qint64 first = number(p);
            skipNumber(p);
            const qint64 count = number(p);
            skipNumber(p);
            skipSpace(p);
            if (first < 0 || count <= 0 || count > 1000000)
                return false;
            for (qint64 i = 0; i < count; ++i, p += 20) {
                if (p + 20 > m_bytes.size())
                    return false;
                if (m_bytes.at(p + 17) == 'n')
                    m_offsets.insert(int(first + i), QByteArray(m_bytes.constData() + p, 10).toLongLong());
            }
        }
    }

    QByteArray dictionary(int object) const
    {
        const qsizetype at = m_offsets.value(object, -1);
        if (at < 0)
            return {};
        const qsizetype open = m_bytes.indexOf("<<", at);
        return open < 0 ? QByteArray() : dictionaryAt(open);
    }

    // The bytes of an object's stream, undone of its compression.
    QByteArray stream(int object) const
    {
        const QByteArray dict = dictionary(object);
        const qsizetype at = m_offsets.value(object, -1);
        if (dict.isEmpty() || at < 0)
            return {};
        qsizetype p = m_bytes.indexOf(dict, at) + dict.size();
        skipSpace(p);
        if (m_bytes.mid(p, 6) != "stream")
            return {};
        p += 6;
        if (m_bytes.mid(p, 2) == "\r\n")
            p += 2;
        else
            ++p;
        qint64 length = -1;
        if (const int ref = reference(dict, "Length"); ref > 0)
            length = number(m_offsets.value(ref, -1) < 0 ? -1 : objectBody(ref));
        else
            length = directNumber(dict, "Length");
        if (length < 0 || p + length > m_bytes.size())
            return {};
        const QByteArray raw = m_bytes.mid(p, length);
        if (!dict.contains("/FlateDecode"))
            return raw;
        qint64 expected = std::max<qint64>(directNumber(dict, "Length1"), raw.size() * 4);
        QByteArray framed(4, '\0');
        qToBigEndian(quint32(std::min<qint64>(expected, 1 << 30)), framed.data());
        return qUncompress(framed + raw);
    }

    static int reference(const QByteArray& dict, const char* key)
    {
        const QRegularExpression re(QStringLiteral("/%1\\s*\\[?\\s*(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
        const auto m = re.match(QString::fromLatin1(dict));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    static qint64 directNumber(const QByteArray& dict, const char* key)
    {
        const QRegularExpression re(QStringLiteral("/%1\\s+(\\d+)(?!\\s+\\d+\\s+R)").arg(QLatin1String(key)));
        const auto m = re.match(QString::fromLatin1(dict));
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }

    QList<int> objects() const { return m_offsets.keys(); }
    const QByteArray& trailer() const { return m_trailer; }
    qint64 tableAt() const { return m_tableAt; }
    qint64 size() const { return m_bytes.size(); }

private:
    qsizetype objectBody(int object) const
    {
        qsizetype p = m_bytes.indexOf("obj", m_offsets.value(object));
        return p < 0 ? -1 : p + 3;
    }
    void skipSpace(qsizetype& p) const
    {
        while (p < m_bytes.size() && QChar::isSpace(uchar(m_bytes.at(p))))
            ++p;
    }
    void skipNumber(qsizetype& p) const
    {
        skipSpace(p);
        while (p < m_bytes.size() && std::isdigit(uchar(m_bytes.at(p))))
            ++p;
    }
    qint64 number(qsizetype p) const
    {
        if (p < 0)
            return -1;
        skipSpace(p);
        qsizetype end = p;
        while (end < m_bytes.size() && std::isdigit(uchar(m_bytes.at(end))))
            ++end;
        return end == p ? -1 : m_bytes.mid(p, end - p).toLongLong();
    }
    QByteArray dictionaryAt(qsizetype open) const
    {
        int depth = 0;
        for (qsizetype p = open; p + 1 < m_bytes.size(); ++p) {
            if (m_bytes.at(p) == '<' && m_bytes.at(p + 1) == '<') {
                ++depth;
                ++p;
            } else if (m_bytes.at(p) == '>' && m_bytes.at(p + 1) == '>') {
                ++p;
                if (--depth == 0)
                    return m_bytes.mid(open, p + 1 - open);
            }
        }
        return {};
    }

    QByteArray m_bytes;
    QHash<int, qint64> m_offsets;
    QByteArray m_trailer;
    qint64 m_tableAt = -1;
};

// A printed character as one of its fonts may draw it, and the outline of that glyph.
struct Candidate {
    QString character;
    GlyphOutline outline;
    bool direct = false; // the glyph the font's character table gives, not a substitute
};

// The characters printed, each once.
QVector<QString> charactersOf(const QString& printedText)
{
    QVector<QString> out;
    QSet<char32_t> seen;
    for (qsizetype i = 0; i < printedText.size(); ++i) {
        char32_t c = printedText.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < printedText.size() && printedText.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), printedText.at(++i).unicode());
        if (c != U'\n' && !seen.contains(c)) {
            seen.insert(c);
            out.push_back(QString::fromUcs4(&c, 1));
        }
    }
    return out;
}

// Every glyph that the faces printed with may draw for the printed characters: the glyph each
// face's character table gives, the forms its substitutions put in their place (a digit after a
// letter takes another glyph), and for a character the face lacks, the glyph of the face the
// text falls back to. Only glyphs as wide as one of the embedded glyphs are worth an outline.
QVector<Candidate> candidatesOf(const QVector<QString>& characters, const QVector<QFont>& fonts, const QVector<double>& embeddedAdvances)
{
    auto worthComparing = [&](double advance) {
        const auto it = std::lower_bound(embeddedAdvances.begin(), embeddedAdvances.end(), advance - advanceTolerance);
        return it != embeddedAdvances.end() && *it <= advance + advanceTolerance;
    };
    // Each face once, with the glyphs of every character it draws, whether it was printed with
    // or a text fell back to it.
    struct Face {
        QRawFont font;
        QHash<quint32, QString> direct;
    };
    QHash<QString, Face> faces;
    auto note = [&](const QRawFont& raw, quint32 glyph, const QString& c) {
        Face& face = faces[QStringLiteral("%1|%2|%3").arg(raw.familyName(), raw.styleName()).arg(raw.weight())];
        if (!face.font.isValid())
            face.font = raw;
        if (!face.direct.contains(glyph))
            face.direct.insert(glyph, c);
    };
    QSet<QString> printedWith;
    for (QFont f : fonts) {
        f.setHintingPreference(QFont::PreferNoHinting);
        // The size does not matter: glyphs are compared at one size.
        const QString face = QStringLiteral("%1|%2|%3").arg(f.family()).arg(f.bold()).arg(f.italic());
        const QRawFont raw = QRawFont::fromFont(f);
        if (!raw.isValid() || printedWith.contains(face))
            continue;
        printedWith.insert(face);
        for (const QString& c : characters) {
            const QList<quint32> g = raw.glyphIndexesForString(c);
            if (g.size() == 1 && g.first() != 0) {
                note(raw, g.first(), c);
                continue;
            }
            QTextLayout layout(c, f);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun& run : layout.glyphRuns())
                if (run.glyphIndexes().size() == 1 && run.glyphIndexes().first() != 0)
                    note(run.rawFont(), run.glyphIndexes().first(), c);
        }
    }
    QVector<Candidate> out;
    for (Face& face : faces) {
        face.font.setPixelSize(glyphPixels);
        const QHash<quint32, QString> all = withSubstitutes(face.font, face.direct);
        QList<quint32> glyphs = all.keys();
        // The direct glyphs first: where a substitute looks the same, the character's own glyph wins.
        std::stable_partition(glyphs.begin(), glyphs.end(), [&](quint32 g) { return face.direct.contains(g); });
        const QList<QPointF> advances = face.font.advancesForGlyphIndexes(glyphs);
        for (qsizetype i = 0; i < glyphs.size() && i < advances.size(); ++i)
            if (worthComparing(advances[i].x()))
                out.push_back({all.value(glyphs[i]), glyphOutline(face.font, glyphs[i]), face.direct.contains(glyphs[i])});
    }
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.outline.advance < b.outline.advance; });
    return out;
}

// The printed character that an embedded glyph draws, if any draws it: the nearest outline of
// the same advance that the embedded one is a conversion of.
std::optional<QString> characterOf(const GlyphOutline& glyph, const QVector<Candidate>& candidates)
{
    const auto first = std::lower_bound(candidates.begin(), candidates.end(), glyph.advance - advanceTolerance,
                                        [](const Candidate& c, double a) { return c.outline.advance < a; });
    const Candidate* best = nullptr;
    double bestDistance = HUGE_VAL;
    for (auto it = first; it != candidates.end() && it->outline.advance <= glyph.advance + advanceTolerance; ++it) {
        const double d = outlineDistance(glyph, it->outline);
        if (d > outlineTolerance || !sameDrawing(glyph, it->outline))
            continue;
        // Outlines alike to the writer's rounding are the same drawing: the character's own glyph then.
        const bool alike = best && std::abs(d - bestDistance) <= sameOutline;
        if (!best || (alike ? it->direct && !best->direct : d < bestDistance)) {
            best = &*it;
            bestDistance = d;
        }
    }
    if (!best)
        return std::nullopt;
    return best->character;
}

// What the embedded glyphs were found to draw, kept for the process: the next export with the
// same fonts looks its glyphs up by their drawing instead of comparing outlines again. A glyph
// is known by its bytes in the font program, which the writer embeds alike in every file.
class GlyphMatches {
public:
    // The character a glyph of that drawing stands for, when it was found before and is one of
    // the characters printed this time (a drawing two characters share goes to the printed one).
    std::optional<QString> find(const QByteArray& drawing, const QSet<QString>& printed) const
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_found.constFind(drawing);
        if (it == m_found.constEnd() || !printed.contains(*it))
            return std::nullopt;
        return *it;
    }

    void keep(const QByteArray& drawing, const QString& character)
    {
        QMutexLocker lock(&m_mutex);
        if (m_found.size() > 50000) // far more glyphs than the clerks' fonts draw
            m_found.clear();
        m_found.insert(drawing, character);
    }

private:
    mutable QMutex m_mutex;
    QHash<QByteArray, QString> m_found;
};

GlyphMatches& glyphMatches()
{
    static GlyphMatches matches;
    return matches;
}

QString fromUtf16Hex(const QString& hex)
{
    QString out;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

// The writer's own map, kept for the glyphs that match none of the printed characters.
std::map<int, QString> writersMap(const QByteArray& cmap)
{
    std::map<int, QString> out;
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    qsizetype at = text.indexOf(QLatin1String("beginbfrange"));
    while (at >= 0) {
        const qsizetype end = text.indexOf(QLatin1String("endbfrange"), at);
        if (end < 0)
            break;
        auto it = range.globalMatch(text.mid(at, end - at));
        while (it.hasNext()) {
            const auto m = it.next();
            const int first = m.captured(1).toInt(nullptr, 16), last = m.captured(2).toInt(nullptr, 16);
            const QString target = m.captured(3);
            if (last < first || last - first > 0xFFFF)
                continue;
            if (target.startsWith(QLatin1Char('['))) {
                auto values = hex.globalMatch(target);
                for (int g = first; g <= last && values.hasNext(); ++g)
                    out[g] = fromUtf16Hex(values.next().captured(1));
            } else {
                const QString base = fromUtf16Hex(target.mid(1, target.size() - 2));
                for (int g = first; g <= last && !base.isEmpty(); ++g)
                    out[g] = base.left(base.size() - 1) + QChar(char16_t(base.back().unicode() + (g - first)));
            }
        }
        at = text.indexOf(QLatin1String("beginbfrange"), end);
    }
    at = text.indexOf(QLatin1String("beginbfchar"));
    while (at >= 0) {
        const qsizetype end = text.indexOf(QLatin1String("endbfchar"), at);
        if (end < 0)
            break;
        auto it = single.globalMatch(text.mid(at, end - at));
        while (it.hasNext()) {
            const auto m = it.next();
            out[m.captured(1).toInt(nullptr, 16)] = fromUtf16Hex(m.captured(2));
        }
        at = text.indexOf(QLatin1String("beginbfchar"), end);
    }
    return out;
}

QByteArray utf16Hex(const QString& s)
{
    QByteArray out;
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

QByteArray toUnicodeMap(const std::map<int, QString>& characters)
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = characters.begin();
    while (it != characters.end()) {
        QByteArray block;
        int n = 0;
        for (; it != characters.end() && n < 100; ++it, ++n)
            block += '<' + QByteArray::number(it->first, 16).rightJustified(4, '0').toUpper() + "> <" + utf16Hex(it->second) + ">\n";
        out += QByteArray::number(n) + " beginbfchar\n" + block + "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

} // namespace

QByteArray mendPdfTextMap(QByteArray bytes, const QString& printedText, const QVector<QFont>& fonts)
{
    PdfFile pdf(bytes);
    if (!pdf.readTable())
        return bytes;
    struct EmbeddedFont {
        int map;
        QByteArray writersMap;
        QByteArray program;
        QVector<QByteArray> drawings;               // by glyph number, from 0; empty when unreadable
        QVector<std::optional<QString>> characters; // by glyph number, from 1
    };
    const QVector<QString> characters = charactersOf(printedText);
    const QSet<QString> printed(characters.begin(), characters.end());
    GlyphMatches& known = glyphMatches();
    QVector<EmbeddedFont> embeddedFonts;
    bool allKnown = true;
    for (int object : pdf.objects()) {
        const QByteArray font = pdf.dictionary(object);
        if (!font.contains("/Type0") || !font.contains("/ToUnicode"))
            continue;
        const int map = PdfFile::reference(font, "ToUnicode");
        const int descendant = PdfFile::reference(font, "DescendantFonts");
        const int descriptor = PdfFile::reference(pdf.dictionary(descendant), "FontDescriptor");
        const int program = PdfFile::reference(pdf.dictionary(descriptor), "FontFile2");
        const QByteArray data = program > 0 ? pdf.stream(program) : QByteArray();
        if (map <= 0 || data.isEmpty())
            continue;
        EmbeddedFont e{map, pdf.stream(map), data, trueTypeGlyphDrawings(data), {}};
        allKnown = allKnown && !e.drawings.isEmpty();
        for (int g = 1; g < e.drawings.size(); ++g) {
            e.characters.push_back(known.find(e.drawings[g], printed));
            allKnown = allKnown && e.characters.back().has_value();
        }
        embeddedFonts.push_back(std::move(e));
    }
    if (!allKnown) {
        // A glyph not met before: every glyph is matched by its outline, and what it draws kept.
        QVector<QVector<GlyphOutline>> outlines;
        QVector<double> advances;
        for (EmbeddedFont& e : embeddedFonts) {
            outlines.push_back({});
            const QRawFont embedded(e.program, glyphPixels, QFont::PreferNoHinting);
            const QByteArray maxp = embedded.isValid() ? embedded.fontTable("maxp") : QByteArray();
            const int glyphs = maxp.size() >= 6 ? qFromBigEndian<quint16>(maxp.constData() + 4) : 0;
            e.characters.fill(std::nullopt, std::max(0, glyphs - 1));
            for (int g = 1; g < glyphs; ++g) {
                outlines.back().push_back(glyphOutline(embedded, quint32(g)));
                advances.push_back(outlines.back().back().advance);
            }
        }
        std::sort(advances.begin(), advances.end());
        const QVector<Candidate> candidates = candidatesOf(characters, fonts, advances);
        for (int f = 0; f < embeddedFonts.size(); ++f) {
            EmbeddedFont& e = embeddedFonts[f];
            for (int g = 1; g <= e.characters.size(); ++g) {
                e.characters[g - 1] = characterOf(outlines[f][g - 1], candidates);
                if (e.characters[g - 1] && g < e.drawings.size())
                    known.keep(e.drawings[g], *e.characters[g - 1]);
            }
        }
    }
    // A font whose glyphs the writer's map already gives as printed keeps its map.
    QList<std::pair<int, QByteArray>> replaced; // map object, its new content
    for (const EmbeddedFont& e : embeddedFonts) {
        std::map<int, QString> map = writersMap(e.writersMap);
        bool changed = false;
        for (int g = 1; g <= e.characters.size(); ++g) {
            const std::optional<QString>& c = e.characters[g - 1];
            if (!c)
                continue;
            QString& mapped = map[g];
            changed = changed || mapped != *c;
            mapped = *c;
        }
        if (changed)
            replaced.push_back({e.map, toUnicodeMap(map)});
    }
    if (replaced.isEmpty())
        return bytes;
    // An incremental update: the new maps as objects of the same numbers, their table, and a
    // trailer that leads back to the old table for everything else.
    QByteArray update = "\n";
    QList<std::pair<int, qint64>> placed;
    for (const auto& [object, content] : replaced) {
        placed.push_back({object, pdf.size() + update.size()});
        update += QByteArray::number(object) + " 0 obj\n<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n"
                  + content + "\nendstream\nendobj\n";
    }
    const qint64 tableAt = pdf.size() + update.size();
    update += "xref\n";
    for (const auto& [object, offset] : placed)
        update += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    QByteArray trailer = pdf.trailer();
    static const QRegularExpression prev(QStringLiteral("/Prev\\s+\\d+"));
    QString t = QString::fromLatin1(trailer);
    t.remove(prev);
    trailer = t.toLatin1();
    trailer.insert(trailer.size() - 2, "/Prev " + QByteArray::number(pdf.tableAt()) + "\n");
    update += "trailer\n" + trailer + "\nstartxref\n" + QByteArray::number(tableAt) + "\n%%EOF\n";
    return bytes + update;
}

} // namespace plat

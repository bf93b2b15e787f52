#include "pdftext.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace plat {
namespace {

constexpr double glyphPixels = 48;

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

// A glyph as drawn: its advance, its outline's bounds, and (made when first compared) its
// picture at a fixed size.
struct GlyphShape {
    double advance = 0;
    QRectF bounds;
    QPainterPath path;
    mutable QImage picture;
    mutable QImage thumbnail;

    // A small copy of the picture, to pick the few candidates worth comparing whole.
    const QImage& small() const
    {
        if (thumbnail.isNull())
            thumbnail = image().scaled(image().width() / 4, image().height() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return thumbnail;
    }

    const QImage& image() const
    {
        if (picture.isNull()) {
            picture = QImage(int(glyphPixels * 2), int(glyphPixels * 1.5), QImage::Format_Grayscale8);
            picture.fill(0);
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(glyphPixels * 0.25, glyphPixels * 1.1);
            p.fillPath(path, Qt::white);
        }
        return picture;
    }
};

GlyphShape shapeOf(const QRawFont& font, quint32 glyph)
{
    GlyphShape s;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{glyph});
    s.advance = advances.isEmpty() ? 0 : advances.first().x();
    s.path = font.pathForGlyph(glyph);
    s.bounds = s.path.boundingRect();
    return s;
}

qint64 difference(const QImage& a, const QImage& b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(int(pa[x]) - int(pb[x]));
    }
    return sum;
}

qint64 ink(const QImage& a)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            sum += pa[x];
    }
    return sum;
}

struct Candidate {
    QString character;
    GlyphShape shape;
};

// The glyph of every printed character in every face printed with, each glyph once.
QVector<Candidate> candidatesOf(const QString& printedText, const QVector<QFont>& fonts)
{
    QVector<char32_t> characters;
    QSet<char32_t> seen;
    for (qsizetype i = 0; i < printedText.size(); ++i) {
        char32_t c = printedText.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < printedText.size() && printedText.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), printedText.at(++i).unicode());
        if (c != U'\n' && !seen.contains(c)) {
            seen.insert(c);
            characters.push_back(c);
        }
    }
    QVector<Candidate> out;
    QSet<QString> faces;
    for (QFont f : fonts) {
        // The size does not matter: glyphs are compared at one size.
        const QString face = QStringLiteral("%1|%2|%3").arg(f.family()).arg(f.bold()).arg(f.italic());
        if (faces.contains(face))
            continue;
        faces.insert(face);
        f.setHintingPreference(QFont::PreferNoHinting);
        QRawFont raw = QRawFont::fromFont(f);
        if (!raw.isValid())
            continue;
        raw.setPixelSize(glyphPixels);
        QSet<quint32> glyphs;
        for (char32_t c : characters) {
            const QString text = QString::fromUcs4(&c, 1);
            const QList<quint32> g = raw.glyphIndexesForString(text);
            if (g.size() != 1 || g.first() == 0 || glyphs.contains(g.first()))
                continue;
            glyphs.insert(g.first());
            out.push_back({text, shapeOf(raw, g.first())});
        }
    }
    return out;
}

// The printed character that an embedded glyph draws, if any draws it.
std::optional<QString> characterOf(const GlyphShape& glyph, const QVector<Candidate>& candidates)
{
    auto near = [](double a, double b, double by) { return std::abs(a - b) <= by; };
    QVector<std::pair<qint64, const Candidate*>> close;
    for (const Candidate& c : candidates) {
        if (!near(c.shape.advance, glyph.advance, 0.6))
            continue;
        if (glyph.bounds.isEmpty() != c.shape.bounds.isEmpty())
            continue;
        if (glyph.bounds.isEmpty())
            return c.character; // a blank of the same width
        const QRectF a = glyph.bounds, b = c.shape.bounds;
        if (!near(a.left(), b.left(), 1.5) || !near(a.right(), b.right(), 1.5) || !near(a.top(), b.top(), 1.5)
            || !near(a.bottom(), b.bottom(), 1.5))
            continue;
        close.push_back({difference(glyph.small(), c.shape.small()), &c});
    }
    // The nearest few by their small pictures, then the nearest of those whole.
    std::sort(close.begin(), close.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    const Candidate* best = nullptr;
    qint64 bestDifference = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, close.size()); ++i) {
        const qint64 d = difference(glyph.image(), close[i].second->shape.image());
        if (!best || d < bestDifference) {
            best = close[i].second;
            bestDifference = d;
        }
    }
    if (!best)
        return std::nullopt;
    // Outlines converted for embedding differ from the original only by a trace along their
    // edges; a glyph that differs by more is none of the printed ones.
    if (bestDifference * 4 > ink(best->shape.image()))
        return std::nullopt;
    return best->character;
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
    const QVector<Candidate> candidates = candidatesOf(printedText, fonts);
    QList<std::pair<int, QByteArray>> replaced; // map object, its new content
    for (int object : pdf.objects()) {
        const QByteArray font = pdf.dictionary(object);
        if (!font.contains("/Type0") || !font.contains("/ToUnicode"))
            continue;
        const int map = PdfFile::reference(font, "ToUnicode");
        const int descendant = PdfFile::reference(font, "DescendantFonts");
        const int descriptor = PdfFile::reference(pdf.dictionary(descendant), "FontDescriptor");
        const int program = PdfFile::reference(pdf.dictionary(descriptor), "FontFile2");
        const QByteArray data = program > 0 ? pdf.stream(program) : QByteArray();
        QRawFont embedded(data, glyphPixels, QFont::PreferNoHinting);
        if (map <= 0 || !embedded.isValid())
            continue;
        const QByteArray maxp = embedded.fontTable("maxp");
        const int glyphs = maxp.size() >= 6 ? qFromBigEndian<quint16>(maxp.constData() + 4) : 0;
        std::map<int, QString> characters = writersMap(pdf.stream(map));
        bool matched = false;
        for (int g = 1; g < glyphs; ++g)
            if (const auto c = characterOf(shapeOf(embedded, quint32(g)), candidates)) {
                characters[g] = *c;
                matched = true;
            }
        if (!matched)
            continue;
        replaced.push_back({map, toUnicodeMap(characters)});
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

/*
 * Reads and writes report templates in a small XML format: a <report> root with at most one <page>
 * and up to ReportLimits::bands <band> elements, each holding text, field, line and box items.
 * Parser walks the document with a QXmlStreamReader, one method per element level, and every check
 * goes through fail, which keeps only the first reason; run adds the reader's line number to it.
 * next filters the tokens, refusing document types, entities, processing instructions and stray
 * text, and gathers character data only while m_collecting is set for a text item. After reading,
 * checkWhole tests the bands against the page as a whole. reportTemplateBytes writes the same
 * shapes back, taking key and element names from the tables the parser matches against.
 */
#include "reporttemplate.h"

#include "outsidefile.h"
#include "writetarget.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace plat {
namespace {

struct KindName {
    ReportBand::Kind kind;
    const char* key;
    const char* caption;
};
// Band kinds with their XML key and shown caption; the parser, bandKindName and the writer all
// look them up here.
constexpr KindName bandKinds[] = {
    {ReportBand::Title, "title", "报表标题"},       {ReportBand::PageHeader, "pageHeader", "页眉"},
    {ReportBand::Master, "master", "主项数据"},     {ReportBand::Detail, "detail", "明细数据"},
    {ReportBand::MasterFooter, "masterFooter", "主项页脚"}, {ReportBand::Summary, "summary", "报表合计"},
    {ReportBand::PageFooter, "pageFooter", "页脚"},
};

struct ItemName {
    ReportItem::Kind kind;
    const char* element;
    const char* caption;
};
// Item kinds with their element name and caption, used the same way as bandKinds.
constexpr ItemName itemKinds[] = {
    {ReportItem::Text, "text", "文本"},
    {ReportItem::Field, "field", "字段"},
    {ReportItem::Line, "line", "直线"},
    {ReportItem::Box, "box", "方框"},
};

const QRegularExpression& identifier()
{
    // A letter or underscore, then up to 63 letters, digits or underscores: 64 characters at most.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re;
}

const QRegularExpression& numberFormat()
{
    // Accepts "0" or "#,##0", each optionally followed by a dot and 1 to 8 zeros or 1 to 8 hashes
    // ("0.00", "#,##0.##"), or the word "money".
    static const QRegularExpression re(QStringLiteral("^((#,##)?0(\\.0{1,8}|\\.#{1,8})?|money)$"));
    return re;
}

// A date pattern: Qt's letters for year, month, day and time, and any literal that is not an
// ASCII letter (so nothing else can be asked of the formatter).
bool isDateFormat(const QString& format)
{
    static const QRegularExpression re(QStringLiteral("^(yyyy|yy|MM|M|dd|d|HH|H|mm|ss|[^A-Za-z'])+$"));
    // A 'y' is also required: "yyyy-MM-dd" passes, while "dd/MM" and "HH:mm" fail; a quote is not
    // accepted as a literal.
    return re.match(format).hasMatch() && format.contains(QLatin1Char('y'));
}

struct Side {
    int flag;
    const char* name;
};
// Frame sides with their names, used both to parse the frame list and to write it.
constexpr Side sides[] = {{FrameLeft, "left"}, {FrameTop, "top"}, {FrameRight, "right"}, {FrameBottom, "bottom"}};

class Parser {
public:
    explicit Parser(const QByteArray& bytes) : m_xml(bytes) {}

    std::optional<ReportTemplate> run(QString* error)
    {
        ReportTemplate out;
        const bool ok = readDocument(out);
        if (ok)
            return out;
        // The reader's own message is used only when fail recorded no reason; both forms carry the
        // reader's current line.
        if (error) {
            *error = m_xml.hasError() && m_reason.isEmpty()
                ? QStringLiteral("报表模板格式错误（第 %1 行）：%2").arg(m_xml.lineNumber()).arg(m_xml.errorString())
                : QStringLiteral("报表模板格式错误（第 %1 行）：%2").arg(m_xml.lineNumber()).arg(m_reason);
        }
        return std::nullopt;
    }

private:
    bool fail(const QString& reason)
    {
        // Only the first reason is kept, so later failures during unwinding cannot replace it; it
        // always returns false so callers can write return fail(...).
        if (m_reason.isEmpty())
            m_reason = reason;
        return false;
    }

    // The next start or end element; refuses everything a template has no use for.
    QXmlStreamReader::TokenType next()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            switch (token) {
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
                continue;
            case QXmlStreamReader::Characters:
                // Whitespace between elements is skipped; inside a text item all character data,
                // whitespace included, is appended to m_text.
                if (m_xml.isWhitespace() || m_collecting) {
                    if (m_collecting)
                        m_text += m_xml.text();
                    continue;
                }
                fail(QStringLiteral("此处不能有文字"));
                return QXmlStreamReader::Invalid;
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
                return token;
            case QXmlStreamReader::DTD:
                fail(QStringLiteral("模板不能含有文档类型声明、实体或引用其他文件"));
                return QXmlStreamReader::Invalid;
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("模板不能引用实体"));
                return QXmlStreamReader::Invalid;
            case QXmlStreamReader::ProcessingInstruction:
                fail(QStringLiteral("模板不能含有处理指令"));
                return QXmlStreamReader::Invalid;
            // Other reader errors record no reason here, so run shows the reader's errorString.
            case QXmlStreamReader::Invalid:
                if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    fail(QStringLiteral("文件不完整"));
                return QXmlStreamReader::Invalid;
            default:
                fail(QStringLiteral("无法识别的内容"));
                return QXmlStreamReader::Invalid;
            }
        }
        // Running out of tokens with no reader error is still reported as an incomplete file.
        if (!m_xml.hasError())
            fail(QStringLiteral("文件不完整"));
        return QXmlStreamReader::Invalid;
    }

    bool checkAttributes(std::initializer_list<const char*> allowed)
    {
        // Each attribute must be in the allowed list and carry no namespace; the first one that
        // does not fails.
        for (const auto& a : m_xml.attributes()) {
            bool known = false;
            for (const char* name : allowed)
                known = known || a.name() == QLatin1String(name);
            if (!known || !a.namespaceUri().isEmpty())
                return fail(QStringLiteral("<%1> 不认识属性 %2").arg(m_xml.name().toString(), a.qualifiedName().toString()));
        }
        return true;
    }

    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }

    // A missing optional attribute leaves *out as it was; a present one must parse as a finite
    // number in [low, high], so "inf", "nan" or -1 with low 0 are refused.
    bool length(const char* name, double* out, bool required, double low = 0, double high = ReportLimits::pageSide)
    {
        if (!has(name)) {
            if (required)
                return fail(QStringLiteral("<%1> 缺少属性 %2").arg(m_xml.name().toString(), QLatin1String(name)));
            return true;
        }
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < low || v > high)
            return fail(QStringLiteral("属性 %1 的值“%2”不在 %3 到 %4 之间").arg(QLatin1String(name), attr(name)).arg(low).arg(high));
        *out = v;
        return true;
    }

    // Only the exact words "true" and "false"; "1" or "TRUE" fail, and a missing attribute leaves
    // *out as it was.
    bool flag(const char* name, bool* out)
    {
        if (!has(name))
            return true;
        const QString v = attr(name);
        if (v != QLatin1String("true") && v != QLatin1String("false"))
            return fail(QStringLiteral("属性 %1 只能是 true 或 false").arg(QLatin1String(name)));
        *out = v == QLatin1String("true");
        return true;
    }

    bool readDocument(ReportTemplate& out)
    {
        if (next() != QXmlStreamReader::StartElement)
            return fail(QStringLiteral("文件不完整"));
        if (m_xml.name() != QLatin1String("report"))
            return fail(QStringLiteral("这不是报表模板"));
        if (!checkAttributes({"version", "title"}))
            return false;
        // The version must be exactly "1"; a missing one reads as "" and is refused.
        if (attr("version") != QLatin1String("1"))
            return fail(QStringLiteral("不支持的模板版本“%1”").arg(attr("version")));
        out.title = attr("title");
        if (out.title.size() > ReportLimits::textLength)
            return fail(QStringLiteral("标题太长"));
        bool sawPage = false;
        int items = 0;
        // Reads the root's children until its end tag; any other token means next has already
        // recorded why.
        for (;;) {
            const auto token = next();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token != QXmlStreamReader::StartElement)
                return false;
            // A second <page> does not match here and falls to the unknown-element branch.
            if (m_xml.name() == QLatin1String("page") && !sawPage) {
                sawPage = true;
                if (!readPage(out.page))
                    return false;
            } else if (m_xml.name() == QLatin1String("band")) {
                if (out.bands.size() >= ReportLimits::bands)
                    return fail(QStringLiteral("带区太多"));
                ReportBand band;
                if (!readBand(band, items))
                    return false;
                // Each band kind may appear once; the new band is compared before it is added.
                for (const auto& b : out.bands)
                    if (b.kind == band.kind)
                        return fail(QStringLiteral("带区“%1”出现了两次").arg(bandKindName(band.kind)));
                out.bands.push_back(std::move(band));
            } else {
                return fail(QStringLiteral("未知的元素 <%1>").arg(m_xml.name().toString()));
            }
        }
        // After the root's end tag only the end of the document may follow.
        if (next() != QXmlStreamReader::EndDocument)
            return fail(QStringLiteral("报表结束后还有内容"));
        return checkWhole(out);
    }

    bool readPage(ReportPage& page)
    {
        if (!checkAttributes({"width", "height", "left", "top", "right", "bottom"}))
            return false;
        // Width and height must be at least 20 mm and at most ReportLimits::pageSide; each margin
        // runs from 0 to 100 mm.
        if (!length("width", &page.width, true, 20) || !length("height", &page.height, true, 20)
            || !length("left", &page.marginLeft, false, 0, 100) || !length("top", &page.marginTop, false, 0, 100)
            || !length("right", &page.marginRight, false, 0, 100) || !length("bottom", &page.marginBottom, false, 0, 100))
            return false;
        if (page.usableWidth() < 10 || page.usableHeight() < 10)
            return fail(QStringLiteral("页边距太大"));
        // The next token must be <page>'s own end tag, so it can hold nothing.
        return next() == QXmlStreamReader::EndElement || fail(QStringLiteral("<page> 不能有内容"));
    }

    bool readBand(ReportBand& band, int& items)
    {
        if (!checkAttributes({"kind", "height", "dataset", "repeat"}))
            return false;
        // The kind is looked up in bandKinds; an unknown or missing kind fails.
        bool known = false;
        for (const auto& k : bandKinds)
            if (attr("kind") == QLatin1String(k.key)) {
                band.kind = k.kind;
                known = true;
            }
        if (!known)
            return fail(QStringLiteral("未知的带区类型“%1”").arg(attr("kind")));
        if (!length("height", &band.height, true, 1) || !flag("repeat", &band.repeat))
            return false;
        band.dataset = attr("dataset");
        // Master and Detail bands need a valid dataset name; every other band must not have the
        // attribute at all, even empty.
        const bool needsData = band.kind == ReportBand::Master || band.kind == ReportBand::Detail;
        if (needsData && !identifier().match(band.dataset).hasMatch())
            return fail(QStringLiteral("带区“%1”需要数据集名称").arg(bandKindName(band.kind)));
        if (!needsData && has("dataset"))
            return fail(QStringLiteral("带区“%1”不读数据集").arg(bandKindName(band.kind)));
        for (;;) {
            const auto token = next();
            if (token == QXmlStreamReader::EndElement)
                return true;
            if (token != QXmlStreamReader::StartElement)
                return false;
            // items is shared by every band, so ReportLimits::items caps the whole template, not
            // each band.
            if (++items > ReportLimits::items)
                return fail(QStringLiteral("项目太多"));
            ReportItem item;
            if (!readItem(item))
                return false;
            band.items.push_back(std::move(item));
        }
    }

    bool readItem(ReportItem& item)
    {
        const ItemName* kind = nullptr;
        for (const auto& k : itemKinds)
            if (m_xml.name() == QLatin1String(k.element))
                kind = &k;
        if (!kind)
            return fail(QStringLiteral("未知的项目类型 <%1>").arg(m_xml.name().toString()));
        item.kind = kind->kind;
        const bool drawsText = item.kind == ReportItem::Text || item.kind == ReportItem::Field;
        if (drawsText) {
            // Text and field items take the text attributes; lines and boxes take only their
            // rectangle and line width.
            if (!checkAttributes({"x", "y", "w", "h", "dataset", "field", "format", "font", "size", "bold", "italic",
                                  "align", "valign", "frame", "line", "wrap"}))
                return false;
        } else if (!checkAttributes({"x", "y", "w", "h", "line"})) {
            return false;
        }
        double x = 0, y = 0, w = 0, h = 0;
        // x, y, w and h are required within 0 to ReportLimits::pageSide; the line width is
        // optional, from 0 to 5.
        if (!length("x", &x, true) || !length("y", &y, true) || !length("w", &w, true) || !length("h", &h, true)
            || !length("line", &item.lineWidth, false, 0, 5))
            return false;
        item.rect = QRectF(x, y, w, h);
        if (drawsText && !readTextAttributes(item))
            return false;
        // Only Text items gather their content, so non-whitespace text inside a field, line or box
        // fails in next; the flag is cleared at once so stray text after the item still fails.
        m_collecting = item.kind == ReportItem::Text;
        m_text.clear();
        const auto end = next();
        m_collecting = false;
        if (end != QXmlStreamReader::EndElement)
            return end == QXmlStreamReader::StartElement ? fail(QStringLiteral("项目中不能再有元素")) : false;
        if (m_text.size() > ReportLimits::textLength)
            return fail(QStringLiteral("文本太长"));
        item.text = m_text;
        return true;
    }

    bool readTextAttributes(ReportItem& item)
    {
        // A field needs both a dataset and a field name; a plain text item may carry none of
        // dataset, field or format.
        if (item.kind == ReportItem::Field) {
            item.dataset = attr("dataset");
            item.field = attr("field");
            if (!identifier().match(item.dataset).hasMatch() || !identifier().match(item.field).hasMatch())
                return fail(QStringLiteral("字段项目需要数据集和字段名称"));
            item.format = attr("format");
            // An empty format is allowed; otherwise it must be a number format or a date pattern.
            if (!item.format.isEmpty() && !numberFormat().match(item.format).hasMatch() && !isDateFormat(item.format))
                return fail(QStringLiteral("无法识别的格式“%1”").arg(item.format));
        } else if (has("dataset") || has("field") || has("format")) {
            return fail(QStringLiteral("文本项目不读字段"));
        }
        if (has("font")) {
            item.font.family = attr("font");
            // A given font name must hold 1 to 64 characters.
            if (item.font.family.isEmpty() || item.font.family.size() > 64)
                return fail(QStringLiteral("字体名称无效"));
        }
        if (!length("size", &item.font.size, false, 1, ReportLimits::fontSize) || !flag("bold", &item.font.bold)
            || !flag("italic", &item.font.italic) || !flag("wrap", &item.wrap))
            return false;
        static const QHash<QString, int> horizontal{{"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}};
        static const QHash<QString, int> vertical{{"top", Qt::AlignTop}, {"middle", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}};
        // Missing attributes default to left and middle; a present but empty value is not in the
        // tables and fails.
        const QString h = has("align") ? attr("align") : QStringLiteral("left");
        const QString v = has("valign") ? attr("valign") : QStringLiteral("middle");
        if (!horizontal.contains(h) || !vertical.contains(v))
            return fail(QStringLiteral("无法识别的对齐方式"));
        item.align = horizontal.value(h) | vertical.value(v);
        const QString frame = attr("frame");
        if (frame == QLatin1String("all")) {
            item.frame = FrameAll;
        } else if (!frame.isEmpty() && frame != QLatin1String("none")) {
            // A space-separated list of side names is OR-ed together: "left bottom" gives
            // FrameLeft | FrameBottom, and a repeated side changes nothing. An absent, empty or
            // "none" frame leaves it at zero.
            for (const QString& part : frame.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                int found = 0;
                for (const auto& s : sides)
                    if (part == QLatin1String(s.name))
                        found = s.flag;
                if (!found)
                    return fail(QStringLiteral("无法识别的边框“%1”").arg(part));
                item.frame |= found;
            }
        }
        return true;
    }

    bool checkWhole(const ReportTemplate& out)
    {
        // Every band that is printed at a page's top must still leave room on the page, or no
        // page could ever take it.
        double fixed = 0;
        double tallest = 0;
        // Page header and footer heights add up; every other band counts only through the tallest
        // one, and a repeating master is also added. Example: header 10, footer 10, repeating
        // master 8 and detail 15 give 28 + 15 = 43 mm, which must fit in the usable height.
        for (const auto& b : out.bands) {
            if (b.kind == ReportBand::PageHeader || b.kind == ReportBand::PageFooter)
                fixed += b.height;
            else
                tallest = std::max(tallest, b.height);
            if (b.kind == ReportBand::Master && b.repeat)
                fixed += b.height;
        }
        if (fixed + tallest > out.page.usableHeight())
            return fail(QStringLiteral("带区高度之和超出页面"));
        const ReportBand* detail = out.band(ReportBand::Detail);
        // A master footer without a master band is refused only when a detail band exists.
        if (detail && !out.band(ReportBand::Master) && out.band(ReportBand::MasterFooter))
            return fail(QStringLiteral("主项页脚需要主项数据带区"));
        return true;
    }

    QXmlStreamReader m_xml;
    QString m_reason;
    bool m_collecting = false;
    QString m_text;
};

QString number(double v)
{
    // Ten significant digits with trailing zeros dropped: 210 gives "210" and 0.2 gives "0.2".
    return QString::number(v, 'g', 10);
}

} // namespace

const ReportBand* ReportTemplate::band(ReportBand::Kind kind) const
{
    // The first band of that kind, or nullptr when there is none.
    for (const auto& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

QString bandKindName(ReportBand::Kind kind)
{
    for (const auto& k : bandKinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.caption);
    // An empty string for a kind not in the table.
    return {};
}

QString itemKindName(ReportItem::Kind kind)
{
    for (const auto& k : itemKinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.caption);
    return {};
}

std::optional<ReportTemplate> parseReportTemplate(const QByteArray& bytes, QString* error)
{
    // The size is checked before any parsing.
    if (bytes.size() > ReportLimits::fileBytes) {
        if (error)
            *error = QStringLiteral("报表模板文件太大");
        return std::nullopt;
    }
    return Parser(bytes).run(error);
}

std::optional<ReportTemplate> readReportTemplate(const QString& path, QString* error)
{
    // A path that names a symlink passes this check even when its target is missing, and goes on
    // to readOutsideFile.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        if (error)
            *error = QStringLiteral("找不到报表模板文件“%1”").arg(path);
        return std::nullopt;
    }
    QByteArray bytes;
    QString reason;
    // Reads at most ReportLimits::fileBytes; any result other than Read is explained by
    // outsideFileRefusal.
    if (const OutsideFile got = readOutsideFile(path, ReportLimits::fileBytes, bytes); got != OutsideFile::Read) {
        if (error)
            *error = QStringLiteral("报表模板文件“%1”无法使用。\n%2").arg(path, outsideFileRefusal(got, path));
        return std::nullopt;
    }
    auto report = parseReportTemplate(bytes, &reason);
    if (!report && error)
        *error = QStringLiteral("报表模板文件“%1”无法使用。\n%2").arg(path, reason);
    return report;
}

QByteArray reportTemplateBytes(const ReportTemplate& report)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("title"), report.title);
    // The page element is always written with all six attributes.
    xml.writeEmptyElement(QStringLiteral("page"));
    const auto& p = report.page;
    xml.writeAttribute(QStringLiteral("width"), number(p.width));
    xml.writeAttribute(QStringLiteral("height"), number(p.height));
    xml.writeAttribute(QStringLiteral("left"), number(p.marginLeft));
    xml.writeAttribute(QStringLiteral("top"), number(p.marginTop));
    xml.writeAttribute(QStringLiteral("right"), number(p.marginRight));
    xml.writeAttribute(QStringLiteral("bottom"), number(p.marginBottom));
    for (const auto& band : report.bands) {
        xml.writeStartElement(QStringLiteral("band"));
        for (const auto& k : bandKinds)
            if (k.kind == band.kind)
                xml.writeAttribute(QStringLiteral("kind"), QLatin1String(k.key));
        xml.writeAttribute(QStringLiteral("height"), number(band.height));
        // The dataset is written only when set, and repeat only when true.
        if (!band.dataset.isEmpty())
            xml.writeAttribute(QStringLiteral("dataset"), band.dataset);
        if (band.repeat)
            xml.writeAttribute(QStringLiteral("repeat"), QStringLiteral("true"));
        for (const auto& item : band.items) {
            for (const auto& k : itemKinds)
                if (k.kind == item.kind)
                    xml.writeStartElement(QLatin1String(k.element));
            xml.writeAttribute(QStringLiteral("x"), number(item.rect.x()));
            xml.writeAttribute(QStringLiteral("y"), number(item.rect.y()));
            xml.writeAttribute(QStringLiteral("w"), number(item.rect.width()));
            xml.writeAttribute(QStringLiteral("h"), number(item.rect.height()));
            // The line width is written for every item, text items included.
            xml.writeAttribute(QStringLiteral("line"), number(item.lineWidth));
            if (item.kind == ReportItem::Text || item.kind == ReportItem::Field) {
                if (item.kind == ReportItem::Field) {
                    xml.writeAttribute(QStringLiteral("dataset"), item.dataset);
                    xml.writeAttribute(QStringLiteral("field"), item.field);
                    if (!item.format.isEmpty())
                        xml.writeAttribute(QStringLiteral("format"), item.format);
                }
                xml.writeAttribute(QStringLiteral("font"), item.font.family);
                xml.writeAttribute(QStringLiteral("size"), number(item.font.size));
                if (item.font.bold)
                    xml.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
                if (item.font.italic)
                    xml.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
                // The horizontal-centre bit is tested first, then right, otherwise left;
                // vertically top, then bottom, otherwise middle. These are the words
                // readTextAttributes accepts.
                xml.writeAttribute(QStringLiteral("align"), item.align & Qt::AlignHCenter ? QStringLiteral("center")
                                                       : item.align & Qt::AlignRight    ? QStringLiteral("right")
                                                                                        : QStringLiteral("left"));
                xml.writeAttribute(QStringLiteral("valign"), item.align & Qt::AlignTop      ? QStringLiteral("top")
                                                        : item.align & Qt::AlignBottom ? QStringLiteral("bottom")
                                                                                       : QStringLiteral("middle"));
                // A zero frame writes no attribute, which reads back as no frame.
                if (item.frame == FrameAll) {
                    xml.writeAttribute(QStringLiteral("frame"), QStringLiteral("all"));
                } else if (item.frame) {
                    QStringList names;
                    for (const auto& s : sides)
                        if (item.frame & s.flag)
                            names << QLatin1String(s.name);
                    xml.writeAttribute(QStringLiteral("frame"), names.join(QLatin1Char(' ')));
                }
                if (item.wrap)
                    xml.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
                // Only text items write their characters; a field's text is not written.
                if (item.kind == ReportItem::Text)
                    xml.writeCharacters(item.text);
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool writeReportTemplate(const ReportTemplate& report, const QString& path, QString* error)
{
    // The whole document is built in memory and then handed to writeWholeFile.
    return writeWholeFile(path, reportTemplateBytes(report), error);
}

} // namespace plat

/*
 * Lays out a report template over its datasets as prepared pages, and also formats single values
 * and paints finished pages. buildReportPages runs a Builder. openDatasets first opens and fully
 * fetches every dataset the bands name, then binds each item to a column and a font slot. layout
 * then walks the title, each master row with its detail rows and footer, and finally the summary.
 * Each band is placed at the running height m_y, and a new page starts when a band will not fit.
 * startPage and endPage print the page header and footer bands. Items that show the page total are
 * recorded and filled in once the last page exists.
 */
#include "reportpages.h"

#include "bandgrowth.h"
#include "clock.h"
#include "dataset.h"
#include "dberror.h"
#include "fieldtext.h"
#include "reporttextfit.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace plat {
namespace {

// A field whose dataset is this name takes page, pages, date or line from the builder instead of
// from a dataset.
const QString reportSource = QStringLiteral("report");

const QString moneyFormat = QStringLiteral("money");

// A number pattern: "0", "0.00" (fixed decimals), "0.##" (at most that many), "#,##0..." groups;
// "money": an amount as every window shows it.
QString formatNumber(double v, const QString& format)
{
    if (format == moneyFormat || !std::isfinite(v))
        return moneyText(v); // no figure shows as nothing, as in every window
    const bool grouped = format.startsWith(QLatin1Char('#'));
    const int dot = format.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    // Only the first character after the dot decides whether decimals are trimmed.
    const bool optional = dot >= 0 && format.at(dot + 1) == QLatin1Char('#');
    QString s = QString::number(v, 'f', decimals);
    if (optional && s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    // For example, -0.001 under "0.00" gives "-0.00". That text has no digit from 1 to 9, so the
    // sign is dropped.
    if (s.startsWith(QLatin1Char('-')) && !s.contains(nonZero))
        s.remove(0, 1); // never "-0.00"
    if (grouped) {
        int end = s.indexOf(QLatin1Char('.'));
        if (end < 0)
            end = int(s.size());
        const int start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
        // Commas go in every three digits, counting left from the end of the integer part, and
        // never directly after a leading minus.
        for (int i = end - 3; i > start; i -= 3)
            s.insert(i, QLatin1Char(','));
    }
    return s;
}

// Any format that is not a number pattern is treated as a date and time pattern by
// formatReportValue.
bool isNumberFormat(const QString& format)
{
    return !format.isEmpty() && (format.at(0) == QLatin1Char('0') || format.at(0) == QLatin1Char('#') || format == moneyFormat);
}

// Everything the pages of one report need while they are built.
class Builder {
public:
    // The builder keeps references to the template and the sources, so both must outlive run().
    Builder(const ReportTemplate& t, const ReportSources& sources) : m_t(t), m_sources(sources) {}

    // A UserError's text is passed through as it is, while a database error gets a prefix. On
    // success m_out is moved out.
    std::optional<PreparedReport> run(QString* error)
    {
        try {
            openDatasets();
            layout();
        } catch (const UserError& e) {
            if (error)
                *error = e.text();
            return std::nullopt;
        } catch (const DbError& e) {
            if (error)
                *error = QStringLiteral("报表数据读取失败：%1").arg(e.text());
            return std::nullopt;
        }
        return std::move(m_out);
    }

private:
    // One item bound to its value source. For a dataset field that is the dataset and a column
    // index, and for text kinds it is a slot in the report's font table.
    struct Bound {
        const ReportItem* item;
        Dataset* dataset = nullptr; // nullptr: a value of the report itself
        int column = -1;
        quint16 font = 0;
    };

    // A name missing from the sources, or one whose dataset is null, throws UserError, which ends
    // the whole build.
    Dataset* datasetOf(const QString& name)
    {
        const auto it = m_sources.constFind(name);
        if (it == m_sources.constEnd() || !it->dataset)
            throw UserError(QStringLiteral("报表模板使用了不存在的数据集“%1”。").arg(name));
        return it->dataset;
    }

    // Names are gathered into a set first, so a dataset shared by several bands is opened and
    // fetched only once. A source with a statement is opened on it; otherwise the dataset is
    // opened only if it is inactive. Each row cursor starts at 0, or at -1 for an empty dataset.
    void openDatasets()
    {
        QSet<QString> names;
        for (const auto& band : m_t.bands) {
            if (!band.dataset.isEmpty())
                names << band.dataset;
            for (const auto& item : band.items)
                if (item.kind == ReportItem::Field && item.dataset != reportSource)
                    names << item.dataset;
        }
        for (const QString& name : names) {
            Dataset* ds = datasetOf(name);
            const ReportSource& src = m_sources[name];
            if (!src.statement.isEmpty())
                ds->open(src.statement);
            else if (!ds->active())
                ds->open();
            ds->fetchAll(); // the pages need every row
            m_row.insert(ds, ds->isEmpty() ? -1 : 0);
        }
        m_out.page = m_t.page;
        // Bindings are keyed by each band's address in m_t, and makeBandAt looks them up by the
        // same address.
        for (const auto& band : m_t.bands) {
            auto& bound = m_bound[&band];
            for (const auto& item : band.items)
                bound.push_back(bind(item));
        }
    }

    // Fonts are deduplicated by equality, so items sharing a font share one slot. Report values
    // are checked only by name. A dataset field's column is resolved once here, not once per row.
    Bound bind(const ReportItem& item)
    {
        Bound b{&item};
        if (item.kind == ReportItem::Text || item.kind == ReportItem::Field) {
            int font = int(m_out.fonts.indexOf(item.font));
            if (font < 0) {
                font = int(m_out.fonts.size());
                m_out.fonts.push_back(item.font);
            }
            b.font = quint16(font);
        }
        if (item.kind != ReportItem::Field)
            return b;
        if (item.dataset == reportSource) {
            static const QStringList known{"page", "pages", "date", "line"};
            if (!known.contains(item.field))
                throw UserError(QStringLiteral("报表模板使用了不存在的字段“report.%1”。").arg(item.field));
            return b;
        }
        b.dataset = datasetOf(item.dataset);
        b.column = b.dataset->fieldIndex(item.field);
        if (b.column < 0)
            throw UserError(QStringLiteral("数据集“%1”没有字段“%2”。").arg(item.dataset, item.field));
        return b;
    }

    // page is the size of the page vector, which already holds the page being built, so it is that
    // page's number. pages stays empty here and is filled by layout at the end. An empty dataset,
    // with its row at -1, gives an empty text. numeric is true for a non-null value of a number
    // kind, or for a number pattern whose text parses as a number.
    QString valueText(const Bound& b, bool* numeric)
    {
        const ReportItem& item = *b.item;
        if (!b.dataset) {
            if (item.field == QLatin1String("page"))
                return QString::number(m_out.pages.size());
            if (item.field == QLatin1String("line"))
                return QString::number(m_line);
            if (item.field == QLatin1String("date"))
                return formatReportValue(today(), int(FieldKind::DateTime), item.format);
            return QString(); // pages: filled in when the last page is known
        }
        const int row = m_row.value(b.dataset, -1);
        if (row < 0)
            return QString();
        const QVariant& v = b.dataset->valueRef(row, b.column);
        const auto kind = b.dataset->fieldKind(b.column);
        *numeric = !v.isNull() && (kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::LargeInt
                                   || (isNumberFormat(item.format) && parseNumber(v.toString())));
        return formatReportValue(v, int(kind), item.format);
    }

    // m_bottom is lowered by the footer's height, so bands stop above the footer. m_contentTop is
    // set below the page header before the repeated master is made, so makeBand measures that
    // master's room from there. It is then moved below the master, so later bands measure from
    // below both.
    void startPage(bool continuingMaster)
    {
        m_out.pages.push_back({});
        m_y = m_t.page.marginTop;
        m_bottom = m_t.page.height - m_t.page.marginBottom;
        if (const ReportBand* footer = m_t.band(ReportBand::PageFooter))
            m_bottom -= footer->height;
        if (const ReportBand* header = m_t.band(ReportBand::PageHeader))
            printBand(*header);
        m_contentTop = m_y;
        if (continuingMaster && m_master && m_master->repeat)
            put(makeBand(*m_master));
        m_contentTop = m_y;
    }

    // The footer sits at a fixed height just above the bottom margin, whatever the last band's
    // position.
    void endPage()
    {
        if (const ReportBand* footer = m_t.band(ReportBand::PageFooter)) {
            m_y = m_t.page.height - m_t.page.marginBottom - footer->height;
            printBand(*footer);
        }
    }

    // Prints a band, on a new page when it does not fit on this one.
    void place(const ReportBand& band, bool continuingMaster = false)
    {
        BandOps made = makeBand(band);
        if (m_y + made.height > m_bottom + 1e-6) {
            endPage();
            startPage(continuingMaster);
            made = makeBand(band);
        }
        put(std::move(made));
    }

    // Page header and footer bands may not grow and get no retries at smaller sizes.
    void printBand(const ReportBand& band) { put(makeBandAt(band, false, 0)); }

    // A band's items as printed at the current height, and the band's printed height.
    struct BandOps {
        QVector<ReportOp> ops;
        // These are indexes into ops, not into the page.
        QVector<int> totals; // items showing the page count
        double height = 0;
    };

    void put(BandOps made)
    {
        auto& page = m_out.pages.last();
        for (int i : made.totals)
            m_totals.push_back({int(m_out.pages.size() - 1), int(page.size()) + i});
        page.append(std::move(made.ops));
        m_y += made.height;
    }

    quint16 fontIndex(const ReportFont& font)
    {
        int i = int(m_out.fonts.indexOf(font));
        if (i < 0) {
            i = int(m_out.fonts.size());
            m_out.fonts.push_back(font);
        }
        return quint16(i);
    }

    // A band whose grown cells would make it taller than a page's room grows them in smaller
    // sizes, down to the smallest that still reads, so that it fits on one page. A head repeated
    // on every page takes at most half of it, leaving its lines room below.
    BandOps makeBand(const ReportBand& band)
    {
        const bool repeated = &band == m_master && m_master->repeat;
        const double room = (m_bottom - m_contentTop) * (repeated ? 0.5 : 1.0);
        BandOps made;
        for (const double grownSize : {0.0, minimumFontSize, 6.0, 5.0, 4.0}) {
            made = makeBandAt(band, true, grownSize);
            if (made.height <= room + 1e-6)
                break;
        }
        return made;
    }

    // A text is never cut: it wraps or shrinks within its cell, and where it can do neither the
    // cell grows and the band makes room for it (when it may: bands of the page's head and foot
    // keep their height, and their texts take the smallest size instead).
    BandOps makeBandAt(const ReportBand& band, bool mayGrow, double grownSize)
    {
        BandOps out;
        const double x0 = m_t.page.marginLeft;
        QVector<double> needs;
        for (const Bound& b : m_bound[&band]) {
            const ReportItem& item = *b.item;
            ReportOp op;
            op.rect = item.rect.translated(x0, m_y);
            op.lineWidth = float(item.lineWidth);
            double need = 0;
            switch (item.kind) {
            case ReportItem::Line:
                op.kind = ReportOp::Line;
                break;
            case ReportItem::Box:
                op.kind = ReportOp::Box;
                break;
            case ReportItem::Text:
            case ReportItem::Field: {
                op.kind = ReportOp::Text;
                op.font = b.font;
                op.flags = item.align | (item.wrap ? Qt::TextWordWrap : 0);
                op.frame = item.frame;
                if (item.kind == ReportItem::Text)
                    op.text = item.text;
                else
                    op.text = valueText(b, &op.numeric);
                // The pages total is known only at the end, so its op index within this band is
                // recorded.
                if (item.kind == ReportItem::Field && !b.dataset && item.field == QLatin1String("pages"))
                    out.totals.push_back(int(out.ops.size()));
                TextFit fit = fitReportText(op.text, item.font, item.rect.size(), item.align, grownSize);
                // When growth is not allowed and the text needs more than its cell, the font drops
                // to the smaller of its own size and minimumFontSize. The need is capped at the
                // cell's height, so the band keeps its height.
                if (!mayGrow && fit.height > item.rect.height()) {
                    fit.fontSize = std::min(item.font.size, minimumFontSize);
                    fit.height = item.rect.height();
                }
                // A changed size gets its own entry in the font table, or reuses a matching one.
                if (fit.fontSize != item.font.size) {
                    ReportFont smaller = item.font;
                    smaller.size = fit.fontSize;
                    op.font = fontIndex(smaller);
                }
                // Wrap flags from the fit replace the item's word-wrap bit.
                if (fit.wrapFlags)
                    op.flags = (op.flags & ~Qt::TextWordWrap) | fit.wrapFlags;
                need = fit.height;
                break;
            }
            }
            needs.push_back(need);
            out.ops.push_back(std::move(op));
        }
        out.height = growBand(out.ops, needs, m_y, band.height);
        return out;
    }

    void layout()
    {
        m_master = m_t.band(ReportBand::Master);
        const ReportBand* detail = m_t.band(ReportBand::Detail);
        const ReportBand* masterFooter = m_t.band(ReportBand::MasterFooter);
        startPage(false);
        if (const ReportBand* title = m_t.band(ReportBand::Title))
            place(*title);
        Dataset* masterData = m_master ? datasetOf(m_master->dataset) : nullptr;
        Dataset* detailData = detail ? datasetOf(detail->dataset) : nullptr;
        // Detail rows by their link value, in their dataset's order.
        QHash<QString, QVector<int>> linked;
        QString masterLink;
        bool isLinked = false;
        if (detail && m_master) {
            const ReportSource& src = m_sources[detail->dataset];
            // Without a link, every master row prints all detail rows.
            isLinked = src.master == m_master->dataset && !src.linkField.isEmpty();
            if (isLinked) {
                const int dc = detailData->fieldIndex(src.linkField);
                const int mc = masterData->fieldIndex(src.linkField);
                if (dc < 0 || mc < 0)
                    throw UserError(QStringLiteral("数据集“%1”与“%2”之间没有连接字段“%3”。").arg(m_master->dataset, detail->dataset, src.linkField));
                for (int r = 0; r < detailData->recordCount(); ++r)
                    linked[detailData->valueRef(r, dc).toString()].push_back(r);
                masterLink = src.linkField;
            }
        }
        // The line number restarts at each master row, so line counts from 1 within each group.
        // The true flag lets a spilled page repeat the master.
        auto printDetails = [&](const QVector<int>& rows) {
            m_line = 0;
            for (int r : rows) {
                m_row[detailData] = r;
                ++m_line;
                place(*detail, true);
            }
        };
        auto allRows = [](Dataset* ds) {
            QVector<int> rows(ds->recordCount());
            for (int r = 0; r < rows.size(); ++r)
                rows[r] = r;
            return rows;
        };
        if (m_master) {
            const int mc = isLinked ? masterData->fieldIndex(masterLink) : -1;
            for (int r = 0; r < masterData->recordCount(); ++r) {
                m_row[masterData] = r;
                // The master band, the first of its details and its footer's room together,
                // so a head is never left alone at the bottom of a page.
                double need = m_master->height + (detail ? detail->height : 0);
                // The designed heights are used here, for example a master of 8 mm plus a detail
                // of 6 mm needs 14 mm. The second test keeps a page whose m_y is still at the top
                // margin from being broken.
                if (m_y + need > m_bottom + 1e-6 && m_y > m_t.page.marginTop + 1e-6) {
                    endPage();
                    startPage(false);
                }
                place(*m_master);
                // A master row with no linked rows gets an empty list, so it prints no details but
                // still prints its footer.
                if (detail)
                    printDetails(isLinked ? linked.value(masterData->valueRef(r, mc).toString()) : allRows(detailData));
                if (masterFooter)
                    place(*masterFooter, true);
            }
        } else if (detail) {
            printDetails(allRows(detailData));
        }
        if (const ReportBand* summary = m_t.band(ReportBand::Summary))
            place(*summary);
        // This closes the last page, and after that the page count is final.
        endPage();
        const QString total = QString::number(m_out.pages.size());
        // Each recorded pair is a page and an op index on that page.
        for (const auto& [page, op] : m_totals)
            m_out.pages[page][op].text = total;
    }

    const ReportTemplate& m_t;
    const ReportSources& m_sources;
    PreparedReport m_out;
    QHash<const ReportBand*, QVector<Bound>> m_bound;
    QHash<Dataset*, int> m_row;
    const ReportBand* m_master = nullptr;
    QVector<std::pair<int, int>> m_totals;
    double m_y = 0;
    double m_bottom = 0;
    double m_contentTop = 0; // where a page's own bands start, below its head
    int m_line = 0;
};

} // namespace

QString formatReportValue(const QVariant& value, int fieldKind, const QString& format)
{
    const auto kind = FieldKind(fieldKind);
    if (format.isEmpty() || value.isNull())
        return fieldText(value, kind);
    if (isNumberFormat(format)) {
        bool ok = false;
        double v = value.toDouble(&ok);
        if (!ok || value.metaType().id() == QMetaType::QString) {
            const auto parsed = parseNumber(value.toString());
            if (!parsed)
                return fieldText(value, kind);
            v = *parsed;
        }
        return formatNumber(v, format);
    }
    QDateTime moment;
    if (value.metaType().id() == QMetaType::QDate)
        moment = QDateTime(value.toDate(), QTime(0, 0));
    else if (value.metaType().id() == QMetaType::QDateTime)
        moment = value.toDateTime();
    else
        moment = parseStoredDateTime(value.toString());
    if (!moment.isValid())
        return fieldText(value, kind);
    return moment.toString(format);
}

std::optional<PreparedReport> buildReportPages(const ReportTemplate& report, const ReportSources& sources, QString* error)
{
    // Each call uses a new Builder, so no layout state carries over between reports.
    return Builder(report, sources).run(error);
}

QVector<QFont> reportQFonts(const PreparedReport& report)
{
    // There is one QFont per table entry, in the same order, so an op's font index selects its
    // QFont directly.
    QVector<QFont> fonts;
    fonts.reserve(report.fonts.size());
    for (const auto& f : report.fonts) {
        QFont font(f.family);
        font.setPointSizeF(f.size);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        fonts.push_back(font);
    }
    return fonts;
}

void paintReportPage(QPainter& painter, const PreparedReport& report, int page, double dotsPerMm)
{
    // A page number outside the report draws nothing.
    if (page < 0 || page >= report.pageCount())
        return;
    const QVector<QFont> fonts = reportQFonts(report);
    const double k = dotsPerMm;
    const double inset = reportTextInset * k;
    int currentFont = -1;
    float currentWidth = -1;
    painter.setBrush(Qt::NoBrush);
    // The pen is rebuilt only when the width changes and is never thinner than one device pixel.
    // For example, a 0.1 mm line at 3 dots per mm is 0.3, which becomes 1.
    auto pen = [&](float width) {
        if (width != currentWidth) {
            currentWidth = width;
            QPen p(Qt::black);
            p.setWidthF(std::max(1.0, width * k));
            painter.setPen(p);
        }
    };
    for (const ReportOp& op : report.pages[page]) {
        const QRectF r(op.rect.x() * k, op.rect.y() * k, op.rect.width() * k, op.rect.height() * k);
        switch (op.kind) {
        case ReportOp::Line:
            pen(op.lineWidth);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportOp::Box:
            pen(op.lineWidth);
            painter.drawRect(r);
            break;
        case ReportOp::Text:
            // A full frame is drawn as one rectangle, and a partial frame edge by edge.
            if (op.frame == FrameAll) {
                pen(op.lineWidth);
                painter.drawRect(r);
            } else if (op.frame) {
                pen(op.lineWidth);
                if (op.frame & FrameLeft)
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                if (op.frame & FrameTop)
                    painter.drawLine(r.topLeft(), r.topRight());
                if (op.frame & FrameRight)
                    painter.drawLine(r.topRight(), r.bottomRight());
                if (op.frame & FrameBottom)
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
            // An empty text still gets its frame, but no font is set for it.
            if (op.text.isEmpty())
                break;
            if (op.font != currentFont) {
                currentFont = op.font;
                painter.setFont(fonts[op.font]);
            }
            // The text is inset by reportTextInset mm on the left and right. Because of
            // TextDontClip, the text is not clipped to its rectangle.
            painter.drawText(r.adjusted(inset, 0, -inset, 0), op.flags | Qt::TextDontClip, op.text);
            break;
        }
    }
}

} // namespace plat

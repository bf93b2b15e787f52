#include "reporttextfit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <memory>
#include <vector>

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// Texts are measured as the PDF writer lays them out (600 dpi), where a pixel more or less of
// hinting weighs nothing; a cell keeps a little room spare for devices that round otherwise.
constexpr double measureDpi = 600;
constexpr double spare = 0.97;

const QPaintDevice* measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dpm = int(measureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return &device;
}

const QFontMetricsF& metricsOf(const ReportFont& font, double size)
{
    // Reports use few fonts in few sizes; their metrics are kept for the process and looked up
    // in a short list, which costs less than hashing a key for every cell.
    struct Entry {
        ReportFont font;
        std::unique_ptr<QFontMetricsF> metrics;
    };
    static std::vector<Entry> cache;
    ReportFont sized = font;
    sized.size = size;
    for (const Entry& e : cache)
        if (e.font == sized)
            return *e.metrics;
    QFont f(font.family);
    f.setPointSizeF(size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    cache.push_back({sized, std::make_unique<QFontMetricsF>(f, measureDevice())});
    return *cache.back().metrics;
}

constexpr double pixelsPerMm = measureDpi / 25.4;

// The size the text takes at a size with the given wrapping, in pixels of the measuring device.
QSizeF needed(const QString& text, const ReportFont& font, double size, double width, int alignment, int wrap)
{
    const QFontMetricsF& fm = metricsOf(font, size);
    if (!wrap && !text.contains(QLatin1Char('\n')))
        return {fm.horizontalAdvance(text), fm.height()};
    return fm.boundingRect(QRectF(0, 0, width, 1e9), alignment | wrap, text).size();
}

} // namespace

TextFit fitReportText(const QString& text, const ReportFont& font, const QSizeF& cell, int alignment, double grownSize)
{
    alignment &= Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
    const double width = std::max(0.0, cell.width() - 2 * reportTextInset) * pixelsPerMm * spare;
    const double height = cell.height() * pixelsPerMm;
    TextFit fit{font.size, 0, cell.height()};
    if (text.isEmpty())
        return fit;
    // Most cells hold a short text: one that fits even if every character took a full square
    // (no glyph of a report's fonts is wider) needs no laying out.
    const QFontMetricsF& fm = metricsOf(font, font.size);
    if (!text.contains(QLatin1Char('\n')) && fm.height() <= height && text.size() * fm.height() <= width)
        return fit;
    // The wrapping that keeps every word whole where it can.
    auto wrapping = [&](double size) {
        const QSizeF s = needed(text, font, size, width, alignment, Qt::TextWordWrap);
        return s.width() <= width ? int(Qt::TextWordWrap) : int(Qt::TextWrapAnywhere);
    };
    auto fits = [&](double size, int wrap) {
        const QSizeF s = needed(text, font, size, width, alignment, wrap);
        return s.width() <= width && s.height() <= height;
    };
    const double smallest = std::min(font.size, minimumFontSize);
    for (double size = font.size; size >= smallest - 1e-9; size -= 0.5) {
        if (fits(size, 0))
            return {size, 0, cell.height()};
        const int wrap = wrapping(size);
        if (fits(size, wrap))
            return {size, wrap, cell.height()};
    }
    const double size = grownSize > 0 ? std::min(grownSize, font.size) : font.size;
    const int wrap = wrapping(size);
    // A screen rounds each line up to whole pixels: a grown cell keeps a pixel of 96 dpi per line.
    const QFontMetricsF& at = metricsOf(font, size);
    const double tall = needed(text, font, size, width, alignment, wrap).height();
    const double lines = std::ceil(tall / at.lineSpacing());
    const double grown = tall / pixelsPerMm + 0.4 + lines * 25.4 / 96;
    return {size, wrap, std::max(cell.height(), grown)};
}

} // namespace plat

#pragma once
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <QtGlobal>

class QRawFont;

namespace plat {

// A glyph's outline in the font's pixels: its advance, its bounds, the area, centre and spread
// of what it fills (integrated exactly along its curves), the points where its segments meet,
// and its contours as fine straight pieces. A writer that converts the curves to another kind
// moves the measures only a little and keeps every point on the outline.
struct GlyphOutline {
    double advance = 0;
    QRectF bounds;
    double size = 0;             // square root of the filled area
    double centreX = 0, centreY = 0;
    double spreadX = 0, spreadY = 0, skew = 0;
    int contours = 0;
    QVector<QPointF> corners;
    QVector<QLineF> edges;

    bool blank() const { return bounds.isEmpty(); }
};

GlyphOutline glyphOutline(const QRawFont& font, quint32 glyph);

// How far apart two outlines are: the largest difference of any of their measures, in pixels.
double outlineDistance(const GlyphOutline& a, const GlyphOutline& b);

// Whether two outlines are one drawing, one of them perhaps with its curves converted: the
// same contours, and every point where the segments of either meet lies on the other's
// outline. Glyphs that mirror, turn or only resemble each other (b and d, 6 and 9, 未 and 末)
// are never one drawing.
bool sameDrawing(const GlyphOutline& a, const GlyphOutline& b);

} // namespace plat

#include "glyphoutline.h"

#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// Six-point Gauss-Legendre on [0, 1]: exact for the polynomials of degree 11 that the moments
// of a cubic curve integrate.
constexpr double nodes[6] = {0.0337652428984240, 0.1693953067668677, 0.3806904069584015,
                             0.6193095930415985, 0.8306046932331323, 0.9662347571015760};
constexpr double weights[6] = {0.0856622461895852, 0.1803807865240693, 0.2339569672863455,
                               0.2339569672863455, 0.1803807865240693, 0.0856622461895852};

// Integrals over the filled area by Green's theorem, each as a line integral of G dy with
// dG/dx the integrand: 1, x, y, x², y², xy.
struct Moments {
    double s0 = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;

    void add(double x, double y, double dy, double w)
    {
        const double f = w * dy;
        s0 += f * x;
        sx += f * x * x / 2;
        sy += f * x * y;
        sxx += f * x * x * x / 3;
        syy += f * x * y * y;
        sxy += f * x * x * y / 2;
    }
    void line(QPointF a, QPointF b)
    {
        if (a == b)
            return;
        for (int k = 0; k < 6; ++k) {
            const QPointF p = a + (b - a) * nodes[k];
            add(p.x(), p.y(), b.y() - a.y(), weights[k]);
        }
    }
    void cubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
    {
        for (int k = 0; k < 6; ++k) {
            const double t = nodes[k], u = 1 - t;
            const QPointF p = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
            const QPointF d = 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
            add(p.x(), p.y(), d.y(), weights[k]);
        }
    }
};

// Straight pieces a curve is followed by, fine enough at glyph sizes for the distance below.
constexpr int curvePieces = 8;
// How far a point may lie off the other outline, at the 48 pixels glyphs are compared at: a
// writer's conversion of curves and its rounding move points by up to 0.2, while glyphs that
// only resemble each other (未 and 末, 土 and 士) have points 2.5 and more off.
constexpr double pointOff = 0.5;

} // namespace

GlyphOutline glyphOutline(const QRawFont& font, quint32 glyph)
{
    GlyphOutline o;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{glyph});
    o.advance = advances.isEmpty() ? 0 : advances.first().x();
    const QPainterPath path = font.pathForGlyph(glyph);
    o.bounds = path.boundingRect();
    if (o.blank())
        return o;
    Moments m;
    QPointF start, at;
    auto edge = [&](QPointF from, QPointF to) {
        if (from != to)
            o.edges.push_back(QLineF(from, to));
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            m.line(at, start); // every contour closed, whether or not the path says so
            edge(at, start);
            start = at = e;
            ++o.contours;
        } else if (e.isLineTo()) {
            m.line(at, e);
            edge(at, e);
            at = e;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c1 = e, c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            m.cubic(at, c1, c2, end);
            QPointF from = at;
            for (int k = 1; k <= curvePieces; ++k) {
                const double t = double(k) / curvePieces, u = 1 - t;
                const QPointF p = u * u * u * at + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * end;
                edge(from, p);
                from = p;
            }
            at = end;
            i += 2;
        } else {
            continue;
        }
        o.corners.push_back(at);
    }
    m.line(at, start);
    edge(at, start);
    // Contours may run either way round; what counts is the same for both writers.
    const double sign = m.s0 < 0 ? -1 : 1;
    const double area = sign * m.s0;
    if (area <= 1e-9)
        return o;
    o.size = std::sqrt(area);
    o.centreX = sign * m.sx / area;
    o.centreY = sign * m.sy / area;
    const double varX = sign * m.sxx / area - o.centreX * o.centreX;
    const double varY = sign * m.syy / area - o.centreY * o.centreY;
    const double cov = sign * m.sxy / area - o.centreX * o.centreY;
    o.spreadX = std::sqrt(std::max(0.0, varX));
    o.spreadY = std::sqrt(std::max(0.0, varY));
    o.skew = cov / std::max(1.0, o.spreadX + o.spreadY); // pixels, and steady where it is near 0
    return o;
}

double outlineDistance(const GlyphOutline& a, const GlyphOutline& b)
{
    if (a.blank() != b.blank())
        return HUGE_VAL;
    double d = std::abs(a.advance - b.advance);
    if (a.blank())
        return d;
    for (double x : {a.bounds.left() - b.bounds.left(), a.bounds.right() - b.bounds.right(), a.bounds.top() - b.bounds.top(),
                     a.bounds.bottom() - b.bounds.bottom(), a.size - b.size, a.centreX - b.centreX, a.centreY - b.centreY,
                     a.spreadX - b.spreadX, a.spreadY - b.spreadY, a.skew - b.skew})
        d = std::max(d, std::abs(x));
    return d;
}

bool sameDrawing(const GlyphOutline& a, const GlyphOutline& b)
{
    if (a.contours != b.contours)
        return false;
    auto onOutline = [](const QVector<QPointF>& points, const QVector<QLineF>& edges) {
        for (const QPointF& p : points) {
            bool on = false;
            for (const QLineF& e : edges) {
                if (std::min(e.x1(), e.x2()) - pointOff > p.x() || std::max(e.x1(), e.x2()) + pointOff < p.x()
                    || std::min(e.y1(), e.y2()) - pointOff > p.y() || std::max(e.y1(), e.y2()) + pointOff < p.y())
                    continue;
                const QPointF d = e.p2() - e.p1();
                const double length2 = d.x() * d.x() + d.y() * d.y();
                const double t = std::clamp(QPointF::dotProduct(p - e.p1(), d) / length2, 0.0, 1.0);
                const QPointF off = p - (e.p1() + t * d);
                if (off.x() * off.x() + off.y() * off.y() <= pointOff * pointOff) {
                    on = true;
                    break;
                }
            }
            if (!on)
                return false;
        }
        return true;
    };
    return onOutline(a.corners, b.edges) && onOutline(b.corners, a.edges);
}

} // namespace plat

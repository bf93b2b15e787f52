#include "bandgrowth.h"

#include <algorithm>

namespace plat {
namespace {

// Edges closer than this are one line of the layout (templates place cells to a tenth of a mm).
constexpr double sameEdge = 0.01;

// The lines the items start and end on, top to bottom, each with how far it moves down.
class Edges {
public:
    void add(double y) { m_edges.push_back({y, 0}); }

    void sort()
    {
        std::sort(m_edges.begin(), m_edges.end(), [](const Edge& a, const Edge& b) { return a.y < b.y; });
        QVector<Edge> merged;
        for (const Edge& e : m_edges)
            if (merged.isEmpty() || e.y - merged.last().y > sameEdge)
                merged.push_back(e);
        m_edges = std::move(merged);
    }

    // The edge at or nearest above y.
    int at(double y) const
    {
        const auto it = std::upper_bound(m_edges.begin(), m_edges.end(), y + sameEdge, [](double v, const Edge& e) { return v < e.y; });
        return int(it - m_edges.begin()) - 1;
    }

    double shift(double y) const
    {
        const int i = at(y);
        return i < 0 ? 0 : m_edges[i].shift;
    }

    int size() const { return int(m_edges.size()); }
    double y(int i) const { return m_edges[i].y; }
    double& shiftOf(int i) { return m_edges[i].shift; }

private:
    struct Edge {
        double y;
        double shift;
    };
    QVector<Edge> m_edges;
};

} // namespace

double growBand(QVector<ReportOp>& ops, const QVector<double>& needs, double bandTop, double bandHeight)
{
    struct Growth {
        double top;
        double bottom;
        double by;
    };
    QVector<Growth> growths;
    for (int i = 0; i < ops.size(); ++i) {
        const QRectF& r = ops[i].rect;
        if (needs[i] > r.height() + 1e-9)
            growths.push_back({r.top(), r.bottom(), needs[i] - r.height()});
    }
    double lowest = bandTop + bandHeight;
    for (const ReportOp& op : ops)
        if (op.kind == ReportOp::Text)
            lowest = std::max(lowest, op.rect.bottom());
    if (growths.isEmpty())
        return lowest - bandTop;

    Edges edges;
    edges.add(bandTop + bandHeight);
    for (const ReportOp& op : ops) {
        edges.add(op.rect.top());
        edges.add(op.rect.bottom());
    }
    edges.sort();
    // An edge moves as far as the one above it, or further where a cell ending on it grows.
    for (int i = 0; i < edges.size(); ++i) {
        const double above = i > 0 ? edges.shiftOf(i - 1) : 0;
        double shift = above;
        for (const Growth& g : growths) {
            if (edges.at(g.bottom) != i)
                continue;
            const int top = edges.at(g.top);
            shift = std::max(shift, (top < i ? edges.shiftOf(top) : above) + g.by);
        }
        edges.shiftOf(i) = shift;
    }
    for (ReportOp& op : ops) {
        const double top = op.rect.top() + edges.shift(op.rect.top());
        const double bottom = op.rect.bottom() + edges.shift(op.rect.bottom());
        op.rect = QRectF(op.rect.left(), top, op.rect.width(), bottom - top);
    }
    lowest = bandTop + bandHeight + edges.shift(bandTop + bandHeight);
    for (const ReportOp& op : ops)
        if (op.kind == ReportOp::Text)
            lowest = std::max(lowest, op.rect.bottom());
    return lowest - bandTop;
}

} // namespace plat

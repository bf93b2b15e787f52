#pragma once
#include "reportpages.h"

#include <QVector>

namespace plat {

// Makes room in a band for the cells that must grow to show their whole text. Every line the
// band's items start or end on moves down by the growth of the cells above it: the cells beside
// a grown one in its row grow with it (a table's rows stay square), whatever lies below moves
// down, and the band grows by as much as its lower edge moved.
// ops: the band's items placed with the band's top at bandTop; needs[i]: the height op i needs
// (no more than its own when it need not grow). Returns the band's printed height.
double growBand(QVector<ReportOp>& ops, const QVector<double>& needs, double bandTop, double bandHeight);

} // namespace plat

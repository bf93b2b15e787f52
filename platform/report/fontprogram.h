#pragma once
#include <QByteArray>
#include <QVector>

namespace plat {

// Each glyph of a TrueType font program as the program holds it, glyph 0 first: its advance
// and its outline data, so that two glyphs are the same drawing exactly when their bytes are
// equal. Empty when the program is no TrueType font or its tables do not hold together.
QVector<QByteArray> trueTypeGlyphDrawings(const QByteArray& program);

} // namespace plat

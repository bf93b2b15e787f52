#pragma once
#include <QString>

class QFontMetrics;

namespace plat {

// The title a grid shows over a column whose content takes contentWidth pixels: a caption that
// needs more (its text plus `room` pixels of frame and markers) and is longer than three
// characters breaks into two lines where the wider line is narrowest; a bracketed part goes whole
// onto the second line when that is no wider. Any other caption as it stands. Every grid of the
// program fits its titles by this one rule.
QString fittedTitle(const QString& caption, int contentWidth, int room, const QFontMetrics& metrics);
// Pixels of the widest line of a title.
int widestLine(const QString& title, const QFontMetrics& metrics);

} // namespace plat

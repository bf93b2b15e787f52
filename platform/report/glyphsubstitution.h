#pragma once
#include <QHash>
#include <QString>

class QRawFont;

namespace plat {

// The glyphs a font may draw for characters besides those its character table gives: the
// forms its substitutions put in their place by context or feature (a digit after a letter,
// a width, a locale), and its ligatures of them. Starts from known, the glyphs of the
// characters (each with the text it stands for), and returns them with every glyph reached
// from them, each standing for the text it came from. A glyph of known keeps its text.
QHash<quint32, QString> withSubstitutes(const QRawFont& font, QHash<quint32, QString> known);

} // namespace plat

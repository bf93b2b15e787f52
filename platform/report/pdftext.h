#pragma once
#include <QFont>
#include <QString>
#include <QVector>

namespace plat {

// Makes the text of a PDF that Qt's writer has just written read as it was printed: the
// writer's map from glyphs back to characters drops runs of glyphs whose characters follow
// each other in the character table (the digits of "粤B11111") and gives some shared glyphs a
// look-alike character (a radical for "青"), and knows no character at all for the forms that a
// font substitutes in context (the "7" of "粤B77777"). Each embedded glyph is matched by its
// outline against every glyph the fonts printed with may draw for the printed characters, and
// the map is replaced by an update appended to the file's bytes. What each glyph was found to
// draw is kept for the process, so the next export of glyphs met before compares no outlines. A
// font whose map already reads as printed, and a file that is not as the writer makes them, are
// left as they are.
QByteArray mendPdfTextMap(QByteArray pdf, const QString& printedText, const QVector<QFont>& fonts);

} // namespace plat

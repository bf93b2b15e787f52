#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace plat {

// Code page 936: every text file the program reads or writes uses it. Characters that GBK
// cannot hold become "?".
QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);
// The same bytes wherever GBK holds the text, and the characters it cannot hold (emoji, 𠮷,
// ë) kept all the same: as their GB18030 codes, which makes the whole GB18030 text; or as the
// caller's outside(c) writes them (a page's character references), "?" where that is empty.
QByteArray toGb18030(const QString& text);
QByteArray toGbk(const QString& text, const std::function<QByteArray(char32_t)>& outside);
// The characters of text that GBK cannot hold (each once, in the order they first stand
// there): written to a GBK file they would come back as "?".
QString outsideGbk(const QString& text);
// Byte length of the GBK form, and the longest prefix that fits in maxBytes without cutting a
// two-byte character; *whole tells whether that is the whole text with every character kept.
int gbkLength(const QString& text);
QByteArray gbkPrefix(const QString& text, int maxBytes, bool* whole = nullptr);

// Text that an older file stores in a Windows code page (936, 1252, 950 ...), the way Excel 95
// workbooks store theirs. Code page 936 is GBK; one ICU does not know reads as code page 1252.
QString fromCodePage(QByteArrayView bytes, int codePage);

// Calls visit with the Chinese character of every double-byte GBK code that decodes to one, in
// the order of the codes. False when ICU has no GBK converter.
bool forEachGbkHan(const std::function<void(char32_t)>& visit);

} // namespace plat

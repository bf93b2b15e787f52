#pragma once
#include <QByteArray>
#include <QString>

namespace plat {

// Code page 936: every text file the program reads or writes uses it. Characters that GBK
// cannot hold become "?".
QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);
// Byte length of the GBK form, and the longest prefix that fits in maxBytes without cutting a
// two-byte character.
int gbkLength(const QString& text);
QByteArray gbkPrefix(const QString& text, int maxBytes);

} // namespace plat

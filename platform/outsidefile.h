#pragma once
#include <QByteArray>
#include <QString>

namespace plat {

// Reads a file that came from outside the program (a template, a saved report) whole, without
// ever waiting on it: the file is opened without blocking and refused unless it is an ordinary
// file, so a pipe, a device or a folder named as a file is refused at once. A file larger than
// maxBytes is refused without being read. False with a Chinese reason naming the file.
bool readOutsideFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error);

} // namespace plat

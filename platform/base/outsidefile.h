#pragma once
#include <QByteArray>
#include <QString>

namespace plat {

enum class OutsideFile {
    Read,     // the bytes of the whole file
    Missing,  // no such file, or it cannot be opened
    NotAFile, // a folder, pipe, socket or device: something that may never end, or never start
    TooLarge, // larger than the caller takes
};

// Reads a file that comes from outside the program (a clerk's workbook, say) whole, without
// ever waiting: its kind is checked on the opened file itself, before a byte is read, so that
// a pipe put in the file's place cannot hold the program, and no more than largest bytes are
// read even when the file grows meanwhile.
OutsideFile readOutsideFile(const QString& path, qint64 largest, QByteArray& bytes);
// Why a file was not read, for a clerk: "无法读取文件“…”：不是普通文件" and the like.
QString outsideFileRefusal(OutsideFile outcome, const QString& path);

} // namespace plat

#pragma once
#include <QByteArray>
#include <QString>

namespace plat {

// Every file the program writes (exports, the preview's files, saved reports and templates) goes
// through here first. A name under which nothing stands yet, or a plain file (a link is
// followed), may be written; a folder, pipe, socket or device is refused at once: opening a pipe
// to write waits for a reader that may never come. The reason for a clerk ("这是一个文件夹",
// "不是普通文件"), or "" when the name may be written; the caller's message names the file.
QString writeTargetRefusal(const QString& path);

// Opens a file to be written in place, without ever waiting: the kind is checked again on the
// opened file itself, so that a pipe put there meanwhile cannot hold the program. Creates a
// missing file and empties an existing one. The descriptor, or -1 with the reason in *reason.
int openWriteTarget(const QString& path, QString* reason);

// Writes bytes as the whole new content of a file, put in place at once (what was there stays
// until the new content is complete). False with the reason in *reason.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason);

} // namespace plat

#pragma once
#include <QString>
#include <QTemporaryFile>

namespace plat {

// A file the program makes from what it holds (a list or report export), written completely or
// not at all: the bytes go to a new file beside the target, which takes the target's name only
// once all of them are written, so a failure never leaves a cut-off file nor spoils the file it
// was to replace. Unlike a document or a setting it is not forced onto the disk before that: an
// export is made again in a moment, and waiting for the disk would take as long as the writing.
class ExportFile {
public:
    explicit ExportFile(QString path);
    bool open();
    QIODevice* device() { return &m_file; }
    // Gives the written file the target's name (and an existing target's permissions).
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

private:
    QString m_path;
    QTemporaryFile m_file;
    QString m_error;
};

} // namespace plat

#pragma once
#include <QFile>
#include <QString>

namespace plat {

// A file the program makes from what it holds (a list or report export), written in place once
// the clerk has agreed to replace what was there, as any plain write of the file would be. A
// write that fails removes what it wrote and says why, so that a cut-off file is never left
// behind to be opened as if it were whole. Only a plain file is ever removed: a link named as
// the target stays where it is. A folder, pipe or device is refused at once (writetarget.h).
class ExportFile {
public:
    explicit ExportFile(const QString& path);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool open();
    QIODevice* device() { return &m_file; }
    // Finishes the file; false (and the file removed) when any of it could not be written.
    bool commit();
    // Removes what was written.
    void cancel();
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

private:
    QString m_path;
    QFile m_file;
    QString m_error;
    bool m_done = false;
    bool m_removable = false;
};

} // namespace plat

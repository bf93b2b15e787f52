/*
 * Writes an export through a descriptor from openWriteTarget wrapped in a QFile: call open(), then
 * write through device(), then call commit() or cancel(). Each of these paths ends with m_done
 * set, so the destructor cancels only a file that was left open and unfinished.
 */
#include "exportfile.h"

#include "writetarget.h"

#include <QFileInfo>

#include <unistd.h>

namespace plat {

ExportFile::ExportFile(const QString& path) : m_path(path) {}

ExportFile::~ExportFile()
{
    if (m_file.isOpen() && !m_done)
        cancel();
}

bool ExportFile::open()
{
    const QFileInfo target(m_path);
    // Read before the open can create the file; a dangling link counts as existing.
    const bool existed = target.exists() || target.isSymLink();
    const int fd = openWriteTarget(m_path, &m_error);
    if (fd < 0)
        return false;
    // Only what this export made or replaced as a plain file is removed when it is given up.
    m_removable = !target.isSymLink() && (!existed || target.isFile());
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool ExportFile::commit()
{
    const bool written = m_file.isOpen() && m_file.flush() && m_file.error() == QFileDevice::NoError;
    if (!written) {
        m_error = m_file.errorString();
        cancel();
        return false;
    }
    m_file.close();
    m_done = true;
    if (m_file.error() != QFileDevice::NoError) {
        m_error = m_file.errorString();
        if (m_removable)
            QFile::remove(m_path);
        return false;
    }
    return true;
}

void ExportFile::cancel()
{
    m_done = true;
    m_file.close();
    if (m_removable)
        QFile::remove(m_path);
}

} // namespace plat

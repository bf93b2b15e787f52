/*
 * Writes an export into a hidden temporary file in the target's folder and moves it onto the
 * target's name only on commit. The constructor only sets the name template; open creates the
 * temporary file, the caller writes through device, and commit or cancel ends the write. Until a
 * commit succeeds, the QTemporaryFile removes its file when it is closed by cancel or destroyed.
 */
#include "exportfile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

ExportFile::ExportFile(QString path) : m_path(std::move(path))
{
    const QFileInfo target(m_path);
    // The temporary file sits in the target's own folder as a dot-file, so the rename stays on one
    // filesystem; QTemporaryFile replaces XXXXXX with a unique suffix.
    m_file.setFileTemplate(target.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX"));
}

bool ExportFile::open()
{
    // A folder at the target path is refused before any bytes are written, with a message of its
    // own that errorString returns.
    if (QFileInfo(m_path).isDir()) {
        m_error = QStringLiteral("这是一个文件夹");
        return false;
    }
    return m_file.open();
}

bool ExportFile::commit()
{
    // Buffered bytes are flushed and any earlier write error is checked before the rename, so a
    // short write never takes the target's name.
    if (!m_file.isOpen() || !m_file.flush() || m_file.error() != QFileDevice::NoError)
        return false;
    const QFileInfo target(m_path);
    // A target that does not exist yet gets owner read/write and read for group and others.
    m_file.setPermissions(target.exists() ? target.permissions()
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther);
    m_file.close();
    // rename() puts the new file in the old one's place in one step.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Auto-removal is switched off only after a successful rename; on any earlier return the
    // temporary file is deleted with this object.
    m_file.setAutoRemove(false);
    return true;
}

void ExportFile::cancel()
{
    m_file.close();
    m_file.remove();
}

} // namespace plat

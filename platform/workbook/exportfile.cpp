#include "exportfile.h"

#include <QFileInfo>

namespace plat {

ExportFile::ExportFile(const QString& path) : m_file(path) {}

ExportFile::~ExportFile()
{
    if (m_file.isOpen() && !m_done)
        cancel();
}

bool ExportFile::open()
{
    const QFileInfo target(m_file.fileName());
    if (target.isDir()) {
        m_error = QStringLiteral("这是一个文件夹");
        return false;
    }
    m_removable = !target.isSymLink() && (!target.exists() || target.isFile());
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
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
            QFile::remove(m_file.fileName());
        return false;
    }
    return true;
}

void ExportFile::cancel()
{
    m_done = true;
    m_file.close();
    if (m_removable)
        QFile::remove(m_file.fileName());
}

} // namespace plat

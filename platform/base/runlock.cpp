#include "runlock.h"

#include "apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat {

QString dataFolderLockPath()
{
    return dataFolderLockPath(programDir() + QStringLiteral("/dat"));
}

QString dataFolderLockPath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/qcfleet.lock");
}

DataFolderLock::~DataFolderLock()
{
    release();
}

bool DataFolderLock::acquire(const QString& lockFile, Mode mode, QString* error)
{
    release();
    QDir().mkpath(QFileInfo(lockFile).absolutePath());
    // The file holds nothing: read access is enough for the lock, so clerks whose accounts
    // share the folder can all take it.
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("无法打开锁文件 %1：%2").arg(lockFile, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int rc;
    do
        rc = ::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        if (error)
            *error = mode == Mode::Shared
                         ? QStringLiteral("管理员正在恢复或升级数据（锁文件 %1 被占用）：请稍后再启动程序。").arg(lockFile)
                         : QStringLiteral("程序正在使用这个数据文件夹（锁文件 %1 被占用）：请先关闭所有打开它的程序"
                                          "（fuser -v %1 列出它们）。")
                               .arg(lockFile);
        return false;
    }
    m_fd = fd;
    return true;
}

void DataFolderLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace plat

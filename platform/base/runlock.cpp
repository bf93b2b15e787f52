/*
 * Finds the data folder and guards it with non-blocking flock locks. DataFolderLock locks both the
 * folder and an empty lock file in it, shared or exclusive, and holds the two descriptors until
 * release. LocalDatabaseLock takes an exclusive lock on the local database file itself.
 */
#include "runlock.h"

#include "apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

QString systemText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// flock without waiting; false when another process holds it in a conflicting way.
bool lockNow(int fd, int how)
{
    int rc;
    do
        rc = ::flock(fd, how | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

QString dataFolder()
{
    return programDir() + QStringLiteral("/dat");
}

// When the folder belongs to the effective user and others may write in it, those write bits are
// cleared: 0777 becomes 0755. A chmod that fails is not reported.
bool makeDataFolder(const QString& dataFolder)
{
    if (!QDir().mkpath(dataFolder))
        return false;
    struct stat st{};
    const QByteArray path = QFile::encodeName(dataFolder);
    if (::stat(path.constData(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)))
        ::chmod(path.constData(), st.st_mode & 07755);
    return true;
}

QString dataFolderLockPath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/qcfleet.lock");
}

DataFolderLock::~DataFolderLock()
{
    release();
}

// Any lock already held is dropped first. Both locks must be taken; if either is refused, both
// descriptors are closed and the error text depends on the mode asked for.
bool DataFolderLock::acquire(const QString& folder, Mode mode, QString* error)
{
    release();
    makeDataFolder(folder);
    const QString lockFile = dataFolderLockPath(folder);
    const int how = mode == Mode::Shared ? LOCK_SH : LOCK_EX;
    m_folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0) {
        if (error)
            *error = QStringLiteral("无法打开数据文件夹 %1：%2").arg(folder, systemText());
        return false;
    }
    // The file holds nothing: read access is enough for the lock, so clerks whose accounts
    // share the folder can all take it.
    m_fileFd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_fileFd < 0) {
        if (error)
            *error = QStringLiteral("无法打开锁文件 %1：%2").arg(lockFile, systemText());
        release();
        return false;
    }
    if (lockNow(m_folderFd, how) && lockNow(m_fileFd, how))
        return true;
    release();
    if (error)
        *error = mode == Mode::Shared
                     ? QStringLiteral("管理员正在恢复或升级数据（数据文件夹 %1 的锁 %2 被占用）：请稍后再启动程序。")
                           .arg(folder, lockFile)
                     : QStringLiteral("程序正在使用这个数据文件夹 %1（它的锁 %2 被占用）：请先关闭所有打开它的程序"
                                      "（fuser -v %1 %2 列出它们）。")
                           .arg(folder, lockFile);
    return false;
}

void DataFolderLock::release()
{
    closeFd(m_fileFd);
    closeFd(m_folderFd);
}

LocalDatabaseLock::~LocalDatabaseLock()
{
    release();
}

// A database file that cannot be opened, for instance one not yet created, counts as success with
// no lock held.
bool LocalDatabaseLock::acquire(const QString& localDatabase, QString* error)
{
    release();
    const int fd = ::open(QFile::encodeName(localDatabase).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (!lockNow(fd, LOCK_EX)) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("这个程序已经在运行：另一个程序正在使用同一个数据文件夹（本地数据库 %1）。"
                                    "请切换到已打开的程序窗口。同一个程序文件夹只能同时运行一个程序，"
                                    "否则它们会互相清掉正在录入的明细；几个人同时录入时，每人用自己的程序文件夹。")
                         .arg(localDatabase);
        return false;
    }
    m_fd = fd;
    return true;
}

void LocalDatabaseLock::release()
{
    closeFd(m_fd);
}

} // namespace plat

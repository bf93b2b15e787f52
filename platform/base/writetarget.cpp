#include "writetarget.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

QString refusalOf(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("这是一个文件夹");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("不是普通文件");
    return QString();
}

void setReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

} // namespace

QString writeTargetRefusal(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString(); // nothing there yet: the writer's own open says what else is wrong
    return refusalOf(status);
}

int openWriteTarget(const QString& path, QString* reason)
{
    if (const QString refusal = writeTargetRefusal(path); !refusal.isEmpty()) {
        setReason(reason, refusal);
        return -1;
    }
    // Without O_TRUNC: a device or pipe is left as it is until its kind is known.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A pipe without a reader refuses a writer that does not wait.
        setReason(reason, errno == ENXIO ? QStringLiteral("不是普通文件") : qt_error_string(errno));
        return -1;
    }
    struct stat status {};
    QString refusal = ::fstat(fd, &status) != 0 ? qt_error_string(errno) : refusalOf(status);
    if (refusal.isEmpty() && ::ftruncate(fd, 0) != 0)
        refusal = qt_error_string(errno);
    if (!refusal.isEmpty()) {
        ::close(fd);
        setReason(reason, refusal);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    if (const QString refusal = writeTargetRefusal(path); !refusal.isEmpty()) {
        setReason(reason, refusal);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        setReason(reason, file.errorString());
        return false;
    }
    return true;
}

} // namespace plat

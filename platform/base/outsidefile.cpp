/*
 * Opens an outside file without blocking, checks through fstat on that same descriptor that it is
 * a regular file no larger than the limit, and only then reads it.
 */
#include "outsidefile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

OutsideFile readOutsideFile(const QString& path, qint64 largest, QByteArray& bytes)
{
    bytes.clear();
    // Opening a pipe for reading waits for its writer; without waiting it opens at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return OutsideFile::Missing;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return OutsideFile::NotAFile;
    }
    if (status.st_size > largest) {
        ::close(fd);
        return OutsideFile::TooLarge;
    }
    QFile file;
    // With AutoCloseHandle the QFile owns the descriptor from here on; only when this open fails
    // must it be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return OutsideFile::Missing;
    }
    // Asking for one byte more than the limit shows whether the file grew after the size check.
    bytes = file.read(largest + 1);
    if (bytes.size() > largest) {
        bytes.clear();
        return OutsideFile::TooLarge;
    }
    return OutsideFile::Read;
}

QString outsideFileRefusal(OutsideFile outcome, const QString& path)
{
    QString why;
    switch (outcome) {
    case OutsideFile::Read: return QString();
    case OutsideFile::Missing: why = QStringLiteral("文件不存在或无法打开"); break;
    case OutsideFile::NotAFile: why = QStringLiteral("不是普通文件"); break;
    case OutsideFile::TooLarge: why = QStringLiteral("文件太大"); break;
    }
    return QStringLiteral("无法读取文件“%1”：%2").arg(path, why);
}

} // namespace plat

#include "outsidefile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool readOutsideFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(path, why);
        return false;
    };
    // The kind is taken from the opened file itself, so nothing can be put in its place between
    // the check and the read; O_NONBLOCK keeps the open of a pipe without writer from waiting.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(errno == ENOENT ? QStringLiteral("文件不存在") : QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("不是普通文件"));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(QStringLiteral("文件太大"));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    // The size may have grown since it was taken: never more than the bound is read.
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes)
        return fail(QStringLiteral("文件太大"));
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    *bytes = std::move(data);
    return true;
}

} // namespace plat

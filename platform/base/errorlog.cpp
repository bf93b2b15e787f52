#include "errorlog.h"

#include "apppaths.h"
#include "clock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace plat {
namespace {
std::function<QString()>& operatorSource()
{
    static std::function<QString()> source;
    return source;
}

// A text as one tab-separated field of one line, whatever breaks and tabs it holds.
QString field(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return out.simplified();
}
} // namespace

QString errorLogPath()
{
    return programDir() + QStringLiteral("/qcfleet.log");
}

void setLogOperatorSource(std::function<QString()> source)
{
    operatorSource() = std::move(source);
}

void logFailure(const QString& action, const QString& driverText)
{
    const QString path = errorLogPath();
    const QByteArray name = QFile::encodeName(path);
    if (QFileInfo(path).size() >= kErrorLogLimitBytes)
        std::rename(name.constData(), QFile::encodeName(path + QStringLiteral(".1")).constData());
    const QString who = operatorSource() ? operatorSource()() : QString();
    const QString line = QLocale::c().toString(now(), QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\t')
                         + QStringLiteral("操作员 ") + field(who.isEmpty() ? QStringLiteral("(未登录)") : who) + QLatin1Char('\t')
                         + QStringLiteral("工作站 ") + field(QSysInfo::machineHostName()) + QLatin1Char('\t') + field(action)
                         + QLatin1Char('\t') + field(driverText) + QLatin1Char('\n');
    // Owner-only from its creation: the driver's texts may quote the company's data.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray bytes = line.toUtf8();
    // One write of the whole line: two programs appending at once never mix their lines.
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}

} // namespace plat

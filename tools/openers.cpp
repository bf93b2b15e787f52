/*
 * Finds the other processes that hold any of the given files open by comparing device and inode
 * numbers. Each file is stat'ed once, then each numeric /proc entry's fd links are stat'ed through
 * to the files they point at. Each matching process is reported once, with its owner and its comm
 * name.
 */
#include "openers.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbsetup {
namespace {
// Identity by device and inode, so a different path to the same file still matches.
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};

bool idOf(const QString& path, FileId& id)
{
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return false;
    id = {s.st_dev, s.st_ino};
    return true;
}

// The owner of /proc/PID is taken as the account; "?" when the process has gone, the bare uid when
// no name is known.
QString accountOf(const QString& procDir)
{
    struct stat s {};
    if (::stat(QFile::encodeName(procDir).constData(), &s) != 0)
        return QStringLiteral("?");
    if (const passwd* pw = ::getpwuid(s.st_uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(s.st_uid);
}
} // namespace

QList<Opener> processesWithOpen(const QStringList& files)
{
    QList<FileId> wanted;
    for (const QString& f : files)
        if (FileId id{}; idOf(f, id))
            wanted << id;
    QList<Opener> out;
    // When no given file exists, /proc is never walked.
    if (wanted.isEmpty())
        return out;
    const qint64 self = ::getpid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QString dir = proc.filePath(entry);
        const QDir fds(dir + QStringLiteral("/fd"));
        for (const QString& fd : fds.entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
            FileId id{};
            if (!idOf(fds.filePath(fd), id) || !wanted.contains(id))
                continue;
            QFile comm(dir + QStringLiteral("/comm"));
            const QString program = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
            out << Opener{pid, accountOf(dir), program};
            // One entry per process, however many of its descriptors match.
            break;
        }
    }
    return out;
}

QString describeOpeners(const QList<Opener>& openers)
{
    QStringList lines;
    for (const Opener& o : openers)
        lines << QStringLiteral("  账户 %1，进程 %2，程序 %3").arg(o.account).arg(o.pid).arg(o.program);
    return lines.join(QLatin1Char('\n'));
}

} // namespace dbsetup

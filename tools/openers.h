#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace dbsetup {

// A process that has a file open: who runs it and which program it is.
struct Opener {
    qint64 pid = 0;
    QString account;
    QString program;
};

// The other processes that have any of the files open, as far as this account may see them
// (its own processes always; every one when run as root). Files that do not exist are skipped.
QList<Opener> processesWithOpen(const QStringList& files);
// One line per process, for a refusal: "账户 qcfleet，进程 1234，程序 qcfleet".
QString describeOpeners(const QList<Opener>& openers);

} // namespace dbsetup

#pragma once
#include <QString>

// The lock that says a program works on the data folder (dat/ beside the program). Every
// running program holds it shared; a restore or an upgrade that replaces a database file
// holds it alone, so that no program saves into a file being replaced, and no program starts
// while it is replaced. The administrator's scripts take the same lock with flock(1).
namespace plat {

QString dataFolderLockPath(); // dat/qcfleet.lock beside the program
QString dataFolderLockPath(const QString& dataFolder); // qcfleet.lock in that folder

class DataFolderLock {
public:
    enum class Mode { Shared, Exclusive };
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock without waiting; false when another process holds it in a way that
    // excludes this mode (error: which lock, in the clerk's words).
    bool acquire(const QString& lockFile, Mode mode, QString* error);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace plat

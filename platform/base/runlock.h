#pragma once
#include <QString>

// The locks that say a program works on the data folder (dat/ beside the program).
namespace plat {

QString dataFolder(); // dat/ beside the program
// Makes the data folder when it is missing. Whatever the umask, no account but its owner may
// write in it (one that could would replace the databases); a folder of this account's found
// writable by others is closed to them. False when it cannot be made.
bool makeDataFolder(const QString& dataFolder);
// qcfleet.lock in that folder: the lock of the earlier releases' programs and set-up program,
// still taken beside the folder's own lock so that those keep seeing the running programs.
QString dataFolderLockPath(const QString& dataFolder);

// Every running program and a backup hold it shared; a restore or an upgrade that replaces a
// database file holds it alone, so that no program saves into a file being replaced, and no
// program starts while it is replaced. It is taken on the folder itself, which nobody deletes
// while programs work in it, and on qcfleet.lock in it: a deleted lock file never lets a
// restore past a running program. The administrator's scripts take the same locks with flock(1).
class DataFolderLock {
public:
    enum class Mode { Shared, Exclusive };
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock without waiting; false when another process holds it in a way that
    // excludes this mode (error: which lock, in the clerk's words).
    bool acquire(const QString& dataFolder, Mode mode, QString* error);
    void release();
    bool held() const { return m_folderFd >= 0; }

private:
    int m_folderFd = -1;
    int m_fileFd = -1;
};

// The local database (edit buffers, working copies, print tables) belongs to one running
// program: an editor opened in a second program on the same folder would empty the lines a
// clerk is typing in the first. Taken on the local database file itself, held while the
// program runs.
class LocalDatabaseLock {
public:
    LocalDatabaseLock() = default;
    ~LocalDatabaseLock();
    LocalDatabaseLock(const LocalDatabaseLock&) = delete;
    LocalDatabaseLock& operator=(const LocalDatabaseLock&) = delete;

    // False when another program holds it (error: what to do, in the clerk's words). A missing
    // file is no refusal here: opening the local database then says that it is missing.
    bool acquire(const QString& localDatabase, QString* error);
    void release();

private:
    int m_fd = -1;
};

} // namespace plat

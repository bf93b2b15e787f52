#pragma once
#include "runlock.h"

#include <QString>

// The locks a program holds for its whole run: its data folder, shared with the administrator's
// backups and kept from restores and upgrades, and its local database, held alone. False with
// the clerk's message when another program or the administrator holds them.
class RunningProgramLocks {
public:
    bool acquire(QString* error);

private:
    plat::DataFolderLock m_folder;
    plat::LocalDatabaseLock m_local;
};

// The whole run of the program: settings, main window, data module, message loop, and the
// settings written back however the loop ends. Returns the exit code.
int runProgram();

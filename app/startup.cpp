#include "startup.h"

#include "apppaths.h"
#include "dbcause.h"
#include "dbware.h"
#include "errorlog.h"
#include "global.h"
#include "main.h"
#include "messages.h"
#include "windows.h"

#include <QApplication>
#include <QScreen>

#include <memory>

bool RunningProgramLocks::acquire(QString* error)
{
    return m_folder.acquire(plat::dataFolder(), plat::DataFolderLock::Mode::Shared, error) &&
           m_local.acquire(Tdbhouse::localDatabasePath(), error);
}

int runProgram()
{
    QApplication::setQuitOnLastWindowClosed(false); // the main window's close ends the program
    auto settings = std::make_unique<TGlobal>();
    GlobalSettings = settings.get();
    QApplication::setApplicationName(kApplicationTitle);
    // Defaults in place of an unreadable file would quietly put this workstation on the
    // embedded database instead of its server.
    if (!settings->loadError().isEmpty()) {
        plat::showError(nullptr, settings->loadError() + QStringLiteral("\n程序不会改用默认设置：请修复或从备份恢复这个文件后再启动。"),
                        kApplicationTitle);
        GlobalSettings = nullptr;
        return 1;
    }

    // Held while the program runs: a restore or an upgrade of the data folder waits for the
    // program to close, and the program does not start while one is under way. A second
    // program on the same folder does not start at all: opening an editor empties the local
    // buffer that the first one's clerk may be typing into.
    RunningProgramLocks running;
    QString lockError;
    if (!running.acquire(&lockError)) {
        plat::showError(nullptr, lockError, kApplicationTitle);
        GlobalSettings = nullptr;
        return 1;
    }
    // The code in the login box is no operator until its password was right: before that the
    // log says nobody has logged in.
    plat::setLogOperatorSource([] { return LoginSucceeded ? OperatorCode : QString(); });

    registerAllWindows();
    int rc = 0;
    {
        TFormmain formmain;
        Tdbhouse module;
        dbhouse = &module;
        Tdbhouse::setServerRefusalShown(plat::reportReconnectRefusal);
        // Maximised by the desktop's window manager, and as large by itself where none runs:
        // a frame smaller than the screen shows its status bar below the centred dialogs.
        formmain.setGeometry(formmain.screen()->availableGeometry());
        formmain.showMaximized();
        rc = QApplication::exec();
        dbhouse = nullptr;
    }
    plat::setLogOperatorSource({});
    GlobalSettings = nullptr;
    settings.reset(); // writes the settings file
    return rc;
}

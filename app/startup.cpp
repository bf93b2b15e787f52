#include "startup.h"

#include "dbware.h"
#include "global.h"
#include "main.h"
#include "windows.h"

#include <QApplication>

#include <memory>

int runProgram()
{
    QApplication::setQuitOnLastWindowClosed(false); // the main window's close ends the program
    auto settings = std::make_unique<TGlobal>();
    GlobalSettings = settings.get();
    QApplication::setApplicationName(kApplicationTitle);

    registerAllWindows();
    int rc = 0;
    {
        TFormmain formmain;
        Tdbhouse module;
        dbhouse = &module;
        formmain.showMaximized();
        rc = QApplication::exec();
        dbhouse = nullptr;
    }
    GlobalSettings = nullptr;
    settings.reset(); // writes the settings file
    return rc;
}

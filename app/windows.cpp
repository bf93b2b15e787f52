#include "windows.h"

#include "adminwindows.h"
#include "mainframe.h"

void registerAllWindows()
{
    // Each layer adds its windows here as it is built.
    registerAdminWindows();
}

#include "windows.h"

#include "mainframe.h"
#include "registration.h"

void registerAllWindows()
{
    // Each layer adds its windows here as it is built.
    registerMasterdataWindows();
}

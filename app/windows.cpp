#include "windows.h"

#include "adminwindows.h"
#include "financewindows.h"
#include "mainframe.h"
#include "registration.h"
#include "transportwindows.h"

void registerAllWindows()
{
    // Each layer adds its windows here as it is built.
    registerAdminWindows();
    registerMasterdataWindows();
    registerTransportWindows();
    registerFinanceWindows();
}

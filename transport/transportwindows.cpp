#include "transportwindows.h"

#include "mainframe.h"
#include "xzclys.h"

void registerTransportWindows()
{
    plat::WindowRegistry::instance().add<TFormxzclys>();
}

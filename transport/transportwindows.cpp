#include "transportwindows.h"

#include "mainframe.h"
#include "pcdgl.h"
#include "querywindow.h"
#include "xzclys.h"

void registerTransportWindows()
{
    plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    registry.add<TFormxzclys>();
    registry.add<TFormpcdgl>();
    registry.add<TFormclwxcx>();
    registry.add<TFormclwxcxgys>();
    registry.add<TFormwdhcmx>();
}

#include "transportregistration.h"

#include "mainframe.h"
#include "pcdgl.h"

void registerTransportWindows()
{
    plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    registry.add<TFormpcdgl>();
}

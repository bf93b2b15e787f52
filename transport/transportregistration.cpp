/*
 * Registers TFormpcdgl, TFormclwxcx, TFormclwxcxgys and TFormwdhcmx with the registry from
 * plat::WindowRegistry::instance().
 */
#include "transportregistration.h"

#include "mainframe.h"
#include "pcdgl.h"
#include "querywindow.h"

void registerTransportWindows()
{
    plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    registry.add<TFormpcdgl>();
    registry.add<TFormclwxcx>();
    registry.add<TFormclwxcxgys>();
    registry.add<TFormwdhcmx>();
}

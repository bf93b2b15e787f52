/*
 * Registers eleven transport window types, one add call each, with the registry returned by
 * plat::WindowRegistry::instance(); the window headers are included only so that each type is
 * complete at its add.
 */
#include "transportwindows.h"

#include "clllcx.h"
#include "clmttj.h"
#include "clyscx.h"
#include "clysgl.h"
#include "mainframe.h"
#include "pcdgl.h"
#include "querywindow.h"
#include "sjgzcx.h"
#include "wxdjgl.h"
#include "xzclys.h"

void registerTransportWindows()
{
    plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    // Each add names the window type by template argument, and types are registered in call order.
    registry.add<TFormxzclys>();
    registry.add<TFormclysgl>();
    registry.add<TFormclyscx>();
    registry.add<TFormclllcx>();
    registry.add<TFormclmttj>();
    registry.add<TFormsjgzcx>();
    registry.add<TFormwxdjgl>();
    registry.add<TFormpcdgl>();
    registry.add<TFormclwxcx>();
    registry.add<TFormclwxcxgys>();
    registry.add<TFormwdhcmx>();
}

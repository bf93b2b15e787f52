/*
 * Registers the master-data list windows with the process-wide window registry, one add per window
 * class, then calls registerImportAndFuelWindows for the workbook import and fuel-card windows.
 */
#include "registration.h"

#include "clxxgl.h"
#include "importregistration.h"
#include "jsaddrgl.h"
#include "jsygl.h"
#include "jyzgl.h"
#include "khzlcx.h"
#include "ksaddrgl.h"
#include "mainframe.h"
#include "pjgys.h"
#include "sfxmgl.h"
#include "spcx.h"
#include "spxxcx.h"
#include "wdclgl.h"
#include "wxcgl.h"
#include "ygcx.h"

void registerMasterdataWindows()
{
    // The registry is a single shared instance, so every add here lands in the same registry.
    plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    registry.add<TFormclxxgl>();
    registry.add<TFormwdclgl>();
    registry.add<TFormjsygl>();
    registry.add<TFormkhzlcx>();
    registry.add<TFormspxxcx>();
    registry.add<TFormksaddrgl>();
    registry.add<TFormjsaddrgl>();
    registry.add<TFormjyzgl>();
    registry.add<TFormwxcgl>();
    registry.add<TFormpjgys>();
    registry.add<TFormsfxmgl>();
    registry.add<TFormspcx>();
    registry.add<TFormygcx>();
    // The workbook imports and the fuel-card windows.
    registerImportAndFuelWindows();
}

#include "importregistration.h"

#include "cljygl.h"
#include "drjsy.h"
#include "drpjxx.h"
#include "drwdcl.h"
#include "dyzl.h"
#include "kjygl.h"
#include "mainframe.h"
#include "ykxxgl.h"

void registerImportAndFuelWindows()
{
    plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    registry.add<TFormykxxgl>();
    registry.add<TFormkjygl>();
    registry.add<TFormcljygl>();
    // Shown modally: the main window's N2, and the 导入数据 buttons of the reference lists.
    registry.add<TFormdyzl>();
    registry.add<TFormdrwdcl>();
    registry.add<TFormdrjsy>();
    registry.add<TFormdrpjxx>();
}

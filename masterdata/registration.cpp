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

namespace {
template <class Window>
void add(const char* className)
{
    plat::WindowRegistry::instance().addWindow(QString::fromLatin1(className), [] { return new Window; });
}
} // namespace

void registerMasterdataWindows()
{
    add<TFormclxxgl>("TFormclxxgl");
    add<TFormwdclgl>("TFormwdclgl");
    add<TFormjsygl>("TFormjsygl");
    add<TFormkhzlcx>("TFormkhzlcx");
    add<TFormspxxcx>("TFormspxxcx");
    add<TFormksaddrgl>("TFormksaddrgl");
    add<TFormjsaddrgl>("TFormjsaddrgl");
    add<TFormjyzgl>("TFormjyzgl");
    add<TFormwxcgl>("TFormwxcgl");
    add<TFormpjgys>("TFormpjgys");
    add<TFormsfxmgl>("TFormsfxmgl");
    add<TFormspcx>("TFormspcx");
    add<TFormygcx>("TFormygcx");
    // The workbook imports and the fuel-card windows.
    registerImportAndFuelWindows();
}

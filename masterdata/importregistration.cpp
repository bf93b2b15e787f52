#include "importregistration.h"

#include "cljygl.h"
#include "drjsy.h"
#include "drpjxx.h"
#include "drwdcl.h"
#include "dyzl.h"
#include "kjygl.h"
#include "mainframe.h"
#include "ykxxgl.h"

namespace {

template <class Window>
void addWindow(const char* className)
{
    plat::WindowRegistry::instance().addWindow(QString::fromLatin1(className), [] { return new Window; });
}

template <class Dialog>
void addDialog(const char* className)
{
    plat::WindowRegistry::instance().addDialog(QString::fromLatin1(className),
                                               [](QWidget* owner) { return new Dialog(owner); });
}

} // namespace

void registerImportAndFuelWindows()
{
    addWindow<TFormykxxgl>("TFormykxxgl");
    addWindow<TFormkjygl>("TFormkjygl");
    addWindow<TFormcljygl>("TFormcljygl");
    // Shown modally: the main window's N2, and the 导入数据 buttons of the reference lists.
    addDialog<TFormdyzl>("TFormdyzl");
    addDialog<TFormdrwdcl>("TFormdrwdcl");
    addDialog<TFormdrjsy>("TFormdrjsy");
    addDialog<TFormdrpjxx>("TFormdrpjxx");
}

#include "adminwindows.h"

#include "login.h"
#include "mainframe.h"
#include "qtcs.h"
#include "user.h"
#include "xtcsh.h"
#include "yhsqgl.h"
#include "zxbz.h"

void registerAdminWindows()
{
    plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    registry.setLogin([](QWidget* owner, plat::MainFrame& frame) {
        Tloginfm form(owner, frame);
        form.exec();
    });
    registry.addWindow(QStringLiteral("Tuserfm"), [] { return new Tuserfm; });
    registry.addWindow(QStringLiteral("Tyhsqglfm"), [] { return new Tyhsqglfm; });
    registry.addWindow(QStringLiteral("TFormqtcs"), [] { return new TFormqtcs; });
    registry.addWindow(QStringLiteral("TFormxtcsh"), [] { return new TFormxtcsh; });
    registry.addWindow(QStringLiteral("TFormzxbz"), [] { return new TFormzxbz; });
}

/*
 * Registers with the window registry a login callback that runs the login box modally, and five
 * window types for the main window to open.
 */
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
    // The login form lives on the stack only for the exec call, so its outcome reaches the rest of
    // the program through the globals it sets, such as LoginSucceeded and OperatorCode, and not
    // through a return value.
    registry.setLogin([](QWidget* owner, plat::MainFrame& frame) {
        Tloginfm form(owner, frame);
        form.exec();
    });
    registry.add<Tuserfm>();
    registry.add<Tyhsqglfm>();
    registry.add<TFormqtcs>();
    registry.add<TFormxtcsh>();
    registry.add<TFormzxbz>();
}

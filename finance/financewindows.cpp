#include "financewindows.h"

#include "cwskgl.h"
#include "mainframe.h"

void registerFinanceWindows()
{
    plat::WindowRegistry::instance().add<TFormcwskgl>();
}

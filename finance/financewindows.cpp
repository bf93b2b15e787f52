/*
 * Adds each of the four finance window classes to the single shared window registry, with one call
 * per class.
 */
#include "financewindows.h"

#include "cwskgl.h"
#include "cwszgl.h"
#include "fpgl.h"
#include "mainframe.h"
#include "ysyskgl.h"

void registerFinanceWindows()
{
    plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    registry.add<TFormcwskgl>();
    registry.add<TFormfpgl>();
    registry.add<TFormcwszgl>();
    registry.add<TFormysyskgl>();
}

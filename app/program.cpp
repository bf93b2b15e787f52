// 晴川货运公司车辆费用管理软件
#include "appearance.h"
#include "guard.h"
#include "startup.h"

int main(int argc, char** argv)
{
    // The appearance is set up on the application before runProgram opens any window.
    plat::GuardedApplication app(argc, argv);
    plat::setUpAppearance(app);
    return runProgram();
}

// 晴川货运公司车辆费用管理软件
#include "appearance.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    plat::setUpAppearance(app);
    return runProgram();
}

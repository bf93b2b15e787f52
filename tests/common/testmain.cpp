// Every test program runs the real windows on Qt's offscreen platform.
#include "appearance.h"
#include "guard.h"
#include "testsystem.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // a run under a display server may choose its own
    plat::GuardedApplication app(argc, argv);
    plat::setUpAppearance(app); // the windows are measured and read as the clerk sees them
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    TestSystem::releaseTemplates();
    return rc;
}

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/VirtualDisplay.h"

// The entry of the test programs that open windows. Each process runs on an
// X server of its own, started here and kept up between the programs its tests
// start: such test programs run side by side without sharing a keyboard focus,
// and what they see does not depend on the display they were started from.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    VirtualDisplay display;
    if (display.name().empty()) {
        std::fprintf(stderr, "No virtual display: Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", display.name().c_str(), 1);
    return RUN_ALL_TESTS();
}

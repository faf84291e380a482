#include "support/DesktopInput.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/Subprocess.h"

namespace {

using namespace std::chrono_literals;

const char kWindowName[] = "^ZRKXmasdemo$";

}  // namespace

void tapKeys(const std::string& keys) {
    ASSERT_EQ(runProgram({"xdotool", "keydown", keys}), 0) << keys;
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(runProgram({"xdotool", "keyup", keys}), 0) << keys;
    std::this_thread::sleep_for(200ms);
}

bool windowIsOpen() {
    return runProgram({"xdotool", "search", "--name", kWindowName}) == 0;
}

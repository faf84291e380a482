/*
 * Checks that a placeholder keeps its own clock and its child's at zero, whatever its duration,
 * until a key press closes it and leaves the stack empty.
 */
#include <gtest/gtest.h>

#include "input/KeyIndex.h"
#include "screens/ContextPlaceholder.h"
#include "support/ScreenFixture.h"

namespace {

using ContextPlaceholderTest = ScreenFixture;

TEST_F(ContextPlaceholderTest, StandsStillUntilTheStackClosesIt) {
    auto* placeholder = new ContextPlaceholder();
    placeholder->_duration = 0.01;
    auto* child = new Context();
    placeholder->addChild(child);
    stack().pushContext(placeholder);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(top(), placeholder);
    // With the clock held at zero, the short duration set above cannot run out.
    EXPECT_DOUBLE_EQ(placeholder->_time, 0.0);
    EXPECT_DOUBLE_EQ(child->_time, 0.0);
    // Skippable: the fire key closes it.
    pressKey(DIK_SPACE);
    EXPECT_EQ(top(), nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include "screens/ContextCredits.h"
#include "screens/ContextMain.h"
#include "screens/ContextPlayers.h"
#include "support/MenuScreenWindow.h"

namespace {

using MainMenuWindow = MenuScreenWindow;

TEST_F(MainMenuWindow, MainMenuGreetsThePlayerAboveItsButtons) {
    auto* menu = new ContextMain();
    global->_contextManager->pushContext(menu);
    run(1.0, Vec3(0.0f, 40.0f, 0.0f));
    snap("main-menu.png");
    ASSERT_EQ(global->_contextManager->getTopContext(), menu);
    // The greeting, lit under the pointer, and the buttons' captions.
    EXPECT_GT(brightPixels(-100, 64, 100, 36), 40);
    for (float y : {-50.0f, -200.0f}) EXPECT_GT(brightPixels(-60, y + 10, 60, y - 10), 20) << y;

    run(0.1, Vec3(0.0f, 40.0f, 0.0f));
    input->_mouseButtons[0] = 1;
    run(kFrame, Vec3(0.0f, 40.0f, 0.0f));
    input->_mouseButtons[0] = 0;
    run(0.5, Vec3(1000.0f, 1000.0f, 0.0f));
    ASSERT_NE(dynamic_cast<ContextPlayers*>(global->_contextManager->getTopContext()), nullptr);
    snap("player-manager.png");
    // The current player's name, white, in the first row.
    EXPECT_GT(brightPixels(-150, 150, 0, 120), 20);
}

TEST_F(MainMenuWindow, CreditsClimbIntoView) {
    global->_contextManager->pushContext(new ContextCredits());
    run(20.0);
    snap("credits.png");
    // The title and the first lines have climbed to the middle of the view.
    EXPECT_GT(brightPixels(-300, 150, 300, -150), 200);
    // The version in the bottom-right corner, blue.
    bool bBlue = false;
    for (float x = 300; x < 396; x += 1) {
        for (float y = -298; y < -288; y += 1) {
            const UColor c = at(x, y);
            bBlue = bBlue || (c.b > 200 && c.r < 60);
        }
    }
    EXPECT_TRUE(bBlue);
}

}  // namespace

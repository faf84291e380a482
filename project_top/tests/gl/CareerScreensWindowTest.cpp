#include <gtest/gtest.h>

#include "career/ContextCareerMedals.h"
#include "career/ContextCareerStatistics.h"
#include "career/ContextCareerUnlockables.h"
#include "files/Resources.h"
#include "gfx/Texture.h"
#include "support/MenuScreenWindow.h"

namespace {

// The career screens over a profile with a career, the medals texture loaded
// as the program loads it.
class CareerScreensWindow : public MenuScreenWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MenuScreenWindow::SetUp());
        loadTexture("medals", "gfx/medals.tga", 0);
        auto* medals = findResource<Texture>("medals");
        for (auto& skin : medals->skins) skin->setOriginAnchor(5);
        Profile& profile = global->_profiles.getCurrent();
        const int counts[13] = {0, 1, 2, 5, 0, 1, 0, 3, 0, 0, 1, 2, 0};
        for (int k = 0; k < 13; ++k) profile.medals[k].set(counts[k]);
        CareerStats& c = profile.career;
        c.score.set(5);
        c.scoreBillions.set(2);
        c.time = 3725.9;
        c.missionsFlown.set(1234);
        c.shotsFired.set(3);
        c.shotsImpacted.set(2);
        profile.earned[0] = 1;
        profile.switches[0] = 1;
    }
};

TEST_F(CareerScreensWindow, MedalsShowTheirStacksAndTheHoveredName) {
    global->_contextManager->pushContext(new ContextCareerMedals());
    // The superstar trophy at (0, 120), won twice, under the pointer.
    run(1.0, Vec3(0.0f, 120.0f, 0.0f));
    snap("career-medals.png");
    // Its long name at the bottom of the view, clear of the Back button,
    // whose right edge stands at x = -220: left of the name only a star may
    // shine.
    EXPECT_GT(brightPixels(-200, -255, 390, -275), 40);
    EXPECT_LT(brightPixels(-217, -240, -200, -298), 5);
    // A medal never won has darkened: the middle of kind 4 at (-260, 50).
    const UColor dark = at(-260.0f, 50.0f);
    EXPECT_LT(dark.r + dark.g + dark.b, 200);
}

TEST_F(CareerScreensWindow, StatisticsListTheFigures) {
    global->_contextManager->pushContext(new ContextCareerStatistics());
    run(0.5);
    snap("career-statistics.png");
    // Labels left of the middle, values right of it, on every row.
    for (float y = 150.0f; y >= -150.0f; y -= 30.0f) {
        EXPECT_GT(brightPixels(-200, y + 8, -5, y - 8), 10) << y;
        EXPECT_GT(brightPixels(5, y + 8, 200, y - 8), 10) << y;
    }
}

TEST_F(CareerScreensWindow, UnlockablesShowEarnedAndLockedFeatures) {
    global->_contextManager->pushContext(new ContextCareerUnlockables());
    run(0.5, Vec3(64.0f, 100.0f, 0.0f));
    snap("career-unlockables.png");
    // The hovered locked feature's hint at the bottom of the view.
    EXPECT_GT(brightPixels(-250, -270, 250, -298), 20);
}

}  // namespace

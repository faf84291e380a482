/*
 * Checks that the rows of the unlockables screen work directly on the current profile: `earned`
 * decides whether a row can be used, and `switches` holds the value it shows. SetUp adds the
 * profile, and open() then pushes the screen, runs one frame and gathers its rows, so a test
 * writes its flags before it calls open().
 */
#include <gtest/gtest.h>

#include <vector>

#include "career/ContextCareerUnlockables.h"
#include "support/ScreenFixture.h"
#include "widgets/MenuTextChoice.h"

namespace {

// The unlockables screen over a named profile, on top of the stack.
class CareerUnlockablesTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        global->_profiles.add("Ada");
        profile = &global->_profiles.getCurrent();
    }

    void open() {
        screen = new ContextCareerUnlockables();
        stack().pushContext(screen);
        frame();
        // A second open() makes a new screen, so the pointers into the former one are dropped
        // first.
        choices.clear();
        for (BasicLink* node = screen->_firstChild; node; node = node->_next) {
            if (auto* choice = dynamic_cast<MenuTextChoice*>(static_cast<JexBase*>(node)))
                choices.push_back(choice);
        }
    }

    // A click on the right end of the row's frame steps its value up.
    void clickRightEnd(int row) { clickAt(Vec3(104.0f, 150.0f - 50.0f * float(row), 0.0f)); }

    Profile* profile = nullptr;
    ContextCareerUnlockables* screen = nullptr;
    std::vector<MenuTextChoice*> choices;
};

TEST_F(CareerUnlockablesTest, ANewProfileShowsEveryFeatureLockedAndOff) {
    open();
    ASSERT_EQ(choices.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(choices[k]->bDisabled);
        EXPECT_EQ(*choices[k]->_target, 0);
        EXPECT_FLOAT_EQ(choices[k]->position.x, 64.0f);
        EXPECT_FLOAT_EQ(choices[k]->position.y, 150.0f - 50.0f * float(k));
    }
    // Row 2 has its centre at 150 - 50 * 2 = 50, so the pointer rests on it.
    pointer = Vec3(64.0f, 50.0f, 0.0f);
    frame();
    EXPECT_EQ(choices[2]->shownHint(), UString("This feature has not been unlocked yet"));
}

TEST_F(CareerUnlockablesTest, AnEarnedFeatureSwitchesTheProfilesSwitchInPlace) {
    profile->earned[3] = 1;
    open();
    EXPECT_FALSE(choices[3]->bDisabled);
    clickRightEnd(3);
    EXPECT_EQ(profile->switches[3], 1);
    // Back and forth across a return to the screen.
    top()->bFinished = true;
    // This frame lets the finished screen go before open() pushes a new one.
    frame();
    open();
    EXPECT_EQ(*choices[3]->_target, 1);
}

TEST_F(CareerUnlockablesTest, ALockedFeatureKeepsItsSwitch) {
    profile->switches[5] = 1;
    open();
    EXPECT_TRUE(choices[5]->bDisabled);
    clickRightEnd(5);
    // The left end is 40 to the left of the centre at 64, so the locked row is tried in both
    // directions.
    clickAt(Vec3(24.0f, 150.0f - 50.0f * 5, 0.0f));
    EXPECT_EQ(profile->switches[5], 1);
}

}  // namespace

/*
 * Walks the later pages of the network wizard with simulated clicks and keys: the frame rate test,
 * the connection and player limits, and the map on which a location is chosen. A plain context
 * lies under the pages, so a test sees that they have closed when it is on top again. The pages
 * edit the settings in the fixture's global object, which the tests read back beside the pages'
 * own widgets. Next leads from the speed test to the connection page and from there to the map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/MathConstants.h"
#include "input/KeyIndex.h"
#include "screens/ContextNetConfig.h"
#include "screens/ContextNetCountry.h"
#include "screens/ContextNetSpeedTest.h"
#include "shell/ProgressBar.h"
#include "support/ScreenFixture.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuSlider.h"
#include "widgets/MessageLog.h"
#include "widgets/WorldMap.h"

namespace {

// The same spot holds Next on the first two pages and Finish on the map page.
const Vec3 kNext(300, -250, 0);
// The test's map image: 512 x 256 units, centred on the view.
constexpr float kMapWidth = 512.0f;
constexpr float kMapHeight = 256.0f;

// The wizard's later pages on the screen stack, over a plain screen.
class NetWizardPagesTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        textures->add("percentageBar", 256, 32, 2);
        textures->add("explosion", 16, 16, 1);
        textures->add("worldmap", int(kMapWidth), int(kMapHeight), 1);
        textures->add("pushpin", 16, 16, 2);
        textures->add("crosshair", 32, 32, 1);
        // The stack deletes it with the application object, before the engine.
        base = new Context();
        base->bDeleteWhenFinished = true;
        stack().pushContext(base);
        frame();
    }

    HighScoreFile& settings() { return global->_settings; }

    // The location is kept as a direction vector: the centre of the map goes with z = -1 and the
    // north pole with y = 1.
    Vec3 location() const {
        const float* v = global->_settings.location;
        return Vec3(v[0], v[1], v[2]);
    }

    Context* base = nullptr;
};

struct SpeedCase {
    double fps;
    const char* resultLine;
    bool bPasses;
};

TEST_F(NetWizardPagesTest, SpeedTestPassesFromTwentyFramesPerSecond) {
    const SpeedCase cases[] = {
        {60.0, "Average frames per second: 60.0", true},
        {20.0, "Average frames per second: 20.0", true},
        {19.9, "Average frames per second: 19.9", false},
    };
    for (const SpeedCase& c : cases) {
        engine()._fps = c.fps;
        auto* page = openScreen<ContextNetSpeedTest>();
        // Frames of 0.02 s: about 150 of them reach 3 s, and the frame past
        // it still counts.
        int frames = 1;
        // The count starts at 1 for the frame that the page has already counted when openScreen
        // returns, so that it can be compared with _fpsFrames below.
        for (; frames < 200 && page->state == ContextNetSpeedTest::STATE_MEASURING; ++frames) {
            EXPECT_TRUE(page->_nextButton->bDisabled);
            frame();
        }
        EXPECT_EQ(page->state, ContextNetSpeedTest::STATE_RESULT) << c.fps;
        EXPECT_NEAR(page->_fpsFrames, 151, 1) << c.fps;
        EXPECT_EQ(page->_fpsFrames, frames) << c.fps;
        const int32_t counted = page->_fpsFrames;
        // A rate far below the limit, set after the result, must neither add frames nor change the
        // verdict.
        engine()._fps = 1.0;
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_EQ(page->_fpsFrames, counted) << "frames counted after the result";
        EXPECT_TRUE(page->_progressBar->bHidden);
        ASSERT_GE(page->_log->_lines.size(), 3u);
        const auto& lines = page->_log->_lines;
        // A pass ends with the average and the verdict; a failure has two more lines between them,
        // which puts the average fourth from the end.
        const size_t result = c.bPasses ? lines.size() - 2 : lines.size() - 4;
        EXPECT_EQ(lines[result], UString(c.resultLine));
        EXPECT_EQ(lines.back(), UString(c.bPasses ? "Success." : "Failed."));
        EXPECT_EQ(page->_nextButton->bDisabled, !c.bPasses) << c.fps;
        clickAt(kNext);
        EXPECT_EQ(dynamic_cast<ContextNetConfig*>(top()) != nullptr, c.bPasses) << c.fps;
        while (top() != base) pressKey(DIK_ESCAPE);
    }
}

TEST_F(NetWizardPagesTest, ProgressBarEmptiesOverTheMeasuringTime) {
    auto* page = openScreen<ContextNetSpeedTest>();
    EXPECT_NEAR(page->_progressBar->_fraction, 1.0f, 0.02f);
    // With the frame already counted on opening this makes 75 frames of 0.02 s, or 1.5 s out of 3
    // s, so half the bar is left.
    for (int i = 0; i < 74; ++i) frame();
    EXPECT_NEAR(page->_progressBar->_fraction, 0.5f, 0.02f);
}

TEST_F(NetWizardPagesTest, MaximumPlayersFollowTheConnection) {
    const Vec3 connectionUp(128 - 24, 100, 0);
    const Vec3 connectionDown(-128 + 24, 100, 0);
    const Vec3 playersUp(128 - 24, 50, 0);
    const Vec3 playersDown(-128 + 24, 50, 0);
    auto* page = openScreen<ContextNetConfig>();
    EXPECT_EQ(settings().maxPlayers, 2);
    clickAt(playersUp);
    EXPECT_EQ(settings().maxPlayers, 2) << "dial-up allows two";
    // Three steps take the connection from 0 to 3. The player count follows the new bound by
    // itself, from 2 to 4, without a click on its own slider.
    for (int i = 0; i < 3; ++i) clickAt(connectionUp);
    EXPECT_EQ(settings().internetConnection, 3);
    EXPECT_EQ(settings().maxPlayers, 4);
    clickAt(playersDown);
    EXPECT_EQ(settings().maxPlayers, 3);
    // Operating the choice at its end still resets to the bound.
    clickAt(connectionUp);
    EXPECT_EQ(settings().maxPlayers, 4);
    // Back from 3 to 1, where the bound of 2 pulls the count down from 4.
    clickAt(connectionDown);
    clickAt(connectionDown);
    EXPECT_EQ(settings().maxPlayers, 2) << "ISDN";
    EXPECT_EQ(page->_maxPlayersSlider->_max, 2);
    clickAt(connectionUp);
    clickAt(connectionUp);
    clickAt(playersDown);
    clickAt(kNext);
    EXPECT_EQ(settings().maxPlayers, 3) << "Next keeps the lowered value";
    EXPECT_NE(dynamic_cast<ContextNetCountry*>(top()), nullptr);
    EXPECT_EQ(settings().bNetworkConfigured, 0);
    // One Escape reaches the base context, so the connection page is no longer waiting beneath the
    // map page.
    pressKey(DIK_ESCAPE);
    EXPECT_EQ(top(), base);
    openScreen<ContextNetConfig>();
    EXPECT_EQ(settings().maxPlayers, 4) << "reopening sets the bound again";
}

TEST_F(NetWizardPagesTest, PushpinMarksTheStoredLocation) {
    struct PinCase {
        float longitude, latitude;
        Vec3 pin;
    };
    const float pi = kPi;
    const PinCase cases[] = {
        {0, 0, {0, 0, 0}},
        {pi / 2, 0, {kMapWidth / 4, 0, 0}},
        {-pi / 2, pi / 4, {-kMapWidth / 4, kMapHeight / 4, 0}},
        {pi / 4, -pi / 3, {kMapWidth / 8, -kMapHeight / 3, 0}},
    };
    WorldMap full(0, 0, 0, 1.0f, 0);
    WorldMap half(0, -140, 0, 0.5f, 1);
    for (const PinCase& c : cases) {
        const Vec3 v = Global::latLongToVector(c.longitude, c.latitude);
        // The pin's x is longitude / (2 pi) of the map's width and its y is latitude / pi of the
        // height. Longitude pi / 4 and latitude -pi / 3 give (64, -85.3) on the full map and (32,
        // -182.7) on the half-size one, whose centre lies at y = -140.
        full.placePushpin(v);
        half.placePushpin(v);
        EXPECT_NEAR(full._pushpin->position.x, c.pin.x, 0.01f);
        EXPECT_NEAR(full._pushpin->position.y, c.pin.y, 0.01f);
        EXPECT_NEAR(half._pushpin->position.x, c.pin.x / 2, 0.01f);
        EXPECT_NEAR(half._pushpin->position.y, -140 + c.pin.y / 2, 0.01f);
    }
}

TEST_F(NetWizardPagesTest, ClickOnTheMapMovesTheLocationAndEnablesFinish) {
    auto* page = openScreen<ContextNetCountry>();
    EXPECT_TRUE(page->_finishButton->bDisabled);
    EXPECT_NEAR(page->_worldMap->_pushpin->position.x, 0.0f, 0.01f);
    // Outside the map: nothing, and the system pointer shows.
    clickAt(Vec3(300, 0, 0));
    // The map ends at x = 256, so the click at 300 misses it and the initial location stays.
    EXPECT_FLOAT_EQ(location().z, -1.0f);
    EXPECT_TRUE(page->bShowPointer);
    EXPECT_TRUE(page->_crosshair->bHidden);
    // The top edge is the north pole.
    clickAt(Vec3(0, kMapHeight / 2 - 0.01f, 0));
    EXPECT_NEAR(location().y, 1.0f, 1e-4f);
    EXPECT_FALSE(page->bShowPointer);
    EXPECT_FALSE(page->_crosshair->bHidden);
    EXPECT_NEAR(page->_worldMap->_pushpin->position.y, kMapHeight / 2, 0.1f);
    EXPECT_FALSE(page->_finishButton->bDisabled);
    // A click maps back onto the pushpin's place.
    clickAt(Vec3(-100, 40, 0));
    EXPECT_NEAR(page->_worldMap->_pushpin->position.x, -100.0f, 0.05f);
    EXPECT_NEAR(page->_worldMap->_pushpin->position.y, 40.0f, 0.05f);
}

TEST_F(NetWizardPagesTest, ChoosingACountryMovesThePushpinAndNoCountryDisablesFinish) {
    auto* page = openScreen<ContextNetCountry>();
    const Vec3 choice(0, 220, 0);
    pointer = choice;
    // The key is meant for the control under the pointer, so a frame registers the new position
    // first.
    frame();
    pressKey(DIK_A, 'a');
    EXPECT_FALSE(page->_finishButton->bDisabled);
    EXPECT_NE(settings().countryCode[0], '-');
    // The chosen country takes the pin off the centre, where it stood at the start; the minus key
    // below sends it back there.
    EXPECT_GT(std::fabs(page->_worldMap->_pushpin->position.x), 1.0f);
    pressKey(DIK_MINUS, '-');
    frame();
    EXPECT_EQ(settings().countryCode[0], '-');
    EXPECT_TRUE(page->_finishButton->bDisabled);
    EXPECT_NEAR(page->_worldMap->_pushpin->position.x, 0.0f, 0.01f);
    clickAt(kNext);
    EXPECT_EQ(top(), page) << "Finish is disabled";
    EXPECT_EQ(settings().bNetworkConfigured, 0);
}

}  // namespace

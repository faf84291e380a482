/*
 * Plays a solo game in a window, one frame at a time, and follows the story overlays shown between
 * star systems. Each step moves the clocks on by hand and updates the session, which runs both
 * server and client, so waits are counted in frames and not in real time. The test changes the
 * planet on both sides, clicks through scenes and looks at the client's overlay to see what the
 * game made of it. Pictures are drawn only on request, between steps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "campaign/GameController.h"
#include "campaign/MyClient.h"
#include "campaign/MyRootObject.h"
#include "campaign/MyServer.h"
#include "core/RuntimeClassManager.h"
#include "cutscenes/CutsceneFoodDetour.h"
#include "cutscenes/CutsceneStarMap.h"
#include "cutscenes/OverlayStack.h"
#include "gfx/Colours.h"
#include "net/JexNetwork.h"
#include "net/NetHost.h"
#include "session/ContextNetManager.h"
#include "support/InstalledService.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"

namespace {

// A solo game of the program on its loaded resources, in a window: the
// session screen runs the server and the local client and draws the game.
class StoryOverlayWindow : public LoadedNetworkGameWindow {
protected:
    static constexpr double kFrame = 1.0 / 30;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadedNetworkGameWindow::SetUp());
        global->_profiles.add("Pilot");
        session = std::make_unique<ContextNetManager>(NetHost::GAME_SOLO, false, false);
    }

    // The session goes first, while the window and resources of the base fixture still exist.
    void TearDown() override {
        session.reset();
        LoadedNetworkGameWindow::TearDown();
    }

    void step() {
        // 1000 / 30 + 0.5 is 33.83, cut to 33 ms, so this clock falls about a third of a
        // millisecond behind the frame timer with each step.
        FakeClock::ticks += static_cast<uint32_t>(kFrame * 1000.0 + 0.5);
        Jex& jex = engine.engine();
        jex._frameTimer._prevTick = jex._frameTimer._lastTick;
        jex._frameTimer._lastTick += kFrame;
        ++jex._frameCount;
        time += kFrame;
        global->_netManager = session.get();
        session->update(time, kFrame);
        global->_netManager = nullptr;
        // Today's buttons become the previous ones only after the update, so a press differs from
        // the frame before it for exactly one step.
        std::memcpy(input->_prevMouseButtons, input->_mouseButtons, sizeof input->_mouseButtons);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The condition is tested before each step and once more at the end: if it already holds, no
    // frame runs, and it must bear repeated calls.
    bool stepUntil(const std::function<bool()>& condition, int maxFrames) {
        for (int i = 0; i < maxFrames && !condition(); ++i) step();
        return condition();
    }

    // A left click that lasts one frame.
    void click() {
        input->_mouseButtons[0] = 1;
        step();
        input->_mouseButtons[0] = 0;
        step();
    }

    // Null while there is no client, no root of this type or no story overlay. The session keeps
    // ownership and may replace the overlay in any step, so ask again after stepping.
    OverlayStack* clientStory() const {
        auto* root = session->client ? dynamic_cast<MyRootObject*>(session->client->root) : nullptr;
        return root ? dynamic_cast<OverlayStack*>(root->contextOverlay.get()) : nullptr;
    }

    int shoot(const char* fileName) {
        session->render();
        std::unique_ptr<MemoryImageFile> picture = readPixels();
        EXPECT_TRUE(PngFile::save(*picture, inBuildFolder(fileName)));
        return differingPixels(*picture, Vec3(), 800.0f, 600.0f, kBlack);
    }

    std::unique_ptr<ContextNetManager> session;
    double time = 0.0;
};

TEST_F(StoryOverlayWindow, ASoloGamePlaysTheSceneBetweenSystemsAndAClickSkipsIt) {
    ASSERT_TRUE(stepUntil([&] { return session->state == ContextNetManager::STATE_PLAYING; }, 600))
        << session->state;
    // The campaign opens with the story's first overlay. The game is made to
    // believe that star system 1 is behind the player, so that the overlay
    // before system 2 follows; clicks skip the first overlay's three scenes
    // and the game closes it.
    ASSERT_TRUE(stepUntil([&] { return clientStory() != nullptr; }, 300));
    OverlayStack* intro = clientStory();
    EXPECT_EQ(1, intro->_type);
    // Server and client each have their own controller, and both must agree on the planet.
    for (const NetRole* role : {static_cast<NetRole*>(session->server.get()),
                                static_cast<NetRole*>(session->client.get())}) {
        dynamic_cast<MyRootObject*>(role->root)->gameController->planet = 2;
    }
    for (int k = 0; k < 3 && clientStory(); ++k) click();
    // Wait for the first overlay to go before waiting for the next, or the second wait would end
    // at once on the old one. The old pointer is only compared from here on.
    ASSERT_TRUE(stepUntil([&] { return clientStory() != intro; }, 120));
    ASSERT_TRUE(stepUntil([&] { return clientStory() != nullptr; }, 300));
    OverlayStack* story = clientStory();
    EXPECT_EQ(3, story->_type);
    // 90 frames are three seconds of game time, after which the same overlay must still be up.
    for (int i = 0; i < 90; ++i) step();
    ASSERT_EQ(story, clientStory());
    ASSERT_NE(nullptr, story->currentScene());
    EXPECT_NE(nullptr, dynamic_cast<CutsceneStarMap*>(story->currentScene()));
    EXPECT_GT(shoot("story-overlay-starmap.png"), 20000);

    click();
    // The click changes the scene inside the same overlay.
    ASSERT_EQ(story, clientStory());
    EXPECT_NE(nullptr, dynamic_cast<CutsceneFoodDetour*>(story->currentScene()));
    for (int i = 0; i < 180; ++i) step();
    EXPECT_GT(shoot("story-overlay-detour.png"), 20000);

    click();
    EXPECT_TRUE(stepUntil([&] { return clientStory() == nullptr; }, 60))
        << "the finished overlay is closed and the game goes on";
    for (int i = 0; i < 60; ++i) step();
    shoot("story-overlay-back-in-game.png");
}

}  // namespace

/*
 * Checks a client's scrolling background, its HUD and the HUD's bonus pop-ups against worked
 * numbers. Most tests change state on the server's objects, run a counted number of frames to
 * carry it over, then read the fields of the client's copies. The pop-up tests mostly tick the
 * client's HUD directly on a clock of their own, so that times can be hit to the step. The layout
 * tests at the end call static functions and need no session. Frame counts assume 0.05 s a frame:
 * 80 frames are four seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "blend/BlenderCamera.h"
#include "campaign/ContextBackground.h"
#include "campaign/GameController.h"
#include "hud/BonusPopup.h"
#include "hud/ContextHud.h"
#include "players/PlayerObject.h"
#include "support/EngineScope.h"
#include "support/GameSession.h"
#include "widgets/Starfield.h"

namespace {

// A solo game standing still at its start, seen from its one client.
class HudTest : public GameSession {
protected:
    // The client can join only once the server runs, and the campaign is held after the join. A
    // failed join is a fatal failure here, so gtest skips the test body and the accessors below
    // can follow the client's root without null checks.
    void SetUp() override {
        GameSession::SetUp();
        startServer(NetHost::GAME_SOLO, 1);
        solo = addClient("Ann", NetHost::GAME_SOLO);
        ASSERT_TRUE(joinAll());
        holdCampaign();
    }

    GameController* clientController() const { return rootOf(*solo)->gameController; }
    ContextBackground* background() const { return clientController()->background; }
    ContextHud* hud() const { return clientController()->hud; }
    // The server's record of the same player, found by the client's host UID. A change made to it
    // shows in the client's HUD only after a frame.
    PlayerInfo* serverRecord() const {
        return rootOf(*server)->findPlayerInfoByHostUID(solo->hostUID);
    }

    // Calls the server's background in the server's role; a test must run a frame before it looks
    // at the client's background.
    void setVelocity(Vec3 velocity, bool bHyperspace) {
        ContextBackground* onServer = rootOf(*server)->gameController->background;
        as(server.get(), [&] { onServer->setVelocity(velocity, bHyperspace); });
    }

    MyClient* solo = nullptr;
};

TEST_F(HudTest, TheBackgroundEasesToANewVelocityInFourSeconds) {
    setVelocity(Vec3(0.0f, 400.0f, 5.0f), false);
    frame();
    // z is not sent; the ease runs from rest.
    EXPECT_EQ(0.0f, background()->_velocity.to.z);
    // With the frame above this makes 40 of the ease's 80 frames, so half of 400. One frame is
    // worth about 5, which the tolerance of 6 covers.
    frames(39);
    EXPECT_NEAR(200.0f, background()->_velocity.value.y, 6.0f);
    // A new call restarts the ease from the velocity reached so far.
    setVelocity(Vec3(0.0f, 0.0f, 0.0f), false);
    frame();
    EXPECT_NEAR(200.0f, background()->_velocity.from.y, 6.0f);
    // Again 80 frames with the one above: the restarted ease takes its full four seconds, however
    // far the first one got.
    frames(79);
    EXPECT_NEAR(0.0f, background()->_velocity.value.y, 1e-3f);
    // The server's copy never moves.
    EXPECT_EQ(0.0f, rootOf(*server)->gameController->background->_velocity.to.y);
}

TEST_F(HudTest, TheBackgroundRejectsNonFiniteAndClampsLargeVelocities) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A target other than zero comes first, so that a rejected call can be told from one that
    // resets the velocity.
    setVelocity(Vec3(0.0f, 100.0f, 0.0f), false);
    frame();
    for (const Vec3& bad : {Vec3(nan, 5.0f, 0.0f), Vec3(0.0f, inf, 0.0f), Vec3(0.0f, 1.0f, -inf)}) {
        // Hyperspace is asked for along with the bad vector: its target staying at 0 shows that
        // the whole call is dropped, not just the bad component.
        setVelocity(bad, true);
        frame();
        EXPECT_EQ(100.0f, background()->_velocity.to.y);
        EXPECT_EQ(0.0f, background()->_hyperspaceLevel.to);
    }
    setVelocity(Vec3(-1e9f, 1e9f, 0.0f), false);
    frame();
    EXPECT_EQ(-ContextBackground::MAX_SPEED, background()->_velocity.to.x);
    EXPECT_EQ(ContextBackground::MAX_SPEED, background()->_velocity.to.y);
}

TEST_F(HudTest, TheBackgroundCameraWrapsByModulo) {
    ContextBackground* bg = background();
    const struct {
        float speed;
        double step;
    } cases[] = {{3000.0f, 0.05}, {3000.0f, 1.0}, {-3000.0f, 1.0}, {25.0f, 0.05}};
    // The camera's position carries over from case to case. A step moves it from 1.25 units (25 at
    // 0.05 s) to 3000, in either direction, and the bound must hold after each one.
    for (const auto& c : cases) {
        bg->_velocity.setValue(0.0f, c.speed, 0.0f);
        for (int i = 0; i < 20; ++i) {
            as(solo, [&] { bg->tickContents(0.0, c.step); });
            const float y = bg->blenderCamera()->_restPosition.y;
            EXPECT_LE(std::fabs(y), ContextBackground::WRAP_HEIGHT) << c.speed << " " << c.step;
        }
    }
    // The wrap keeps the phase: one tile ahead is the same picture.
    bg->_velocity.setValue(0.0f, 1000.0f, 0.0f);
    // Starting from zero makes the expected value plain: 1000 units in one second, less one wrap
    // height.
    bg->blenderCamera()->_restPosition.y = 0.0f;
    as(solo, [&] { bg->tickContents(0.0, 1.0); });
    EXPECT_NEAR(1000.0f - ContextBackground::WRAP_HEIGHT, bg->blenderCamera()->_restPosition.y,
                1e-3f);
}

TEST_F(HudTest, HyperspaceFadesItsLayerInAndOut) {
    ASSERT_NE(nullptr, background()->_hyperspaceLayer.get());
    EXPECT_EQ(0, background()->_hyperspaceLayer.get()->color.a);
    setVelocity(Vec3(0.0f, 3000.0f, 0.0f), true);
    frames(81);
    EXPECT_EQ(255, background()->_hyperspaceLayer.get()->color.a);
    setVelocity(Vec3(0.0f, 0.0f, 0.0f), false);
    // About half of the 80-frame fade, so alpha has come down from 255 to about 128; the tolerance
    // covers some three frames.
    frames(41);
    EXPECT_NEAR(128, background()->_hyperspaceLayer.get()->color.a, 10);
    // The server builds no hyperspace layer.
    EXPECT_EQ(nullptr, rootOf(*server)->gameController->background->_hyperspaceLayer.get());
}

TEST_F(HudTest, TheScoreRollsLinearlyAndNeverShowsMoreThanTheScore) {
    as(server.get(), [&] { serverRecord()->addScore(1000); });
    frames(30);
    const PlayerInfo* record = nullptr;
    as(solo, [&] { record = rootOf(*solo)->findLocalPlayerInfo(); });
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(1000, record->_score.get());
    // The roll's target lies 3 above the score, so the raw value ends at 1003 and shownScore() has
    // to cap it at the score passed in.
    EXPECT_FLOAT_EQ(1003.0f, hud()->_displayedScore.value);
    EXPECT_EQ(1000, hud()->shownScore(1000));

    as(server.get(), [&] { serverRecord()->addScore(4000); });
    frame();
    int previous = hud()->shownScore(5000);
    // Twenty frames are one second, longer than the roll, so the last value shown must be the full
    // 5000.
    for (int i = 0; i < 20; ++i) {
        frame();
        const int shown = hud()->shownScore(5000);
        EXPECT_GE(shown, previous);
        EXPECT_LE(shown, 5000);
        previous = shown;
    }
    EXPECT_EQ(5000, previous);
    // The roll took 0.8 s: half way it stood half way.
    as(server.get(), [&] { serverRecord()->addScore(4000); });
    // The roll spans 16 frames from 5003 to 9003, some 250 a frame. Its middle, 7003, falls at the
    // eighth frame, and the tolerance leaves room for one frame either way.
    frames(9);
    EXPECT_NEAR(7003.0f, hud()->_displayedScore.value, 300.0f);
}

TEST_F(HudTest, TheServersHudDoesNothing) {
    ContextHud* onServer = rootOf(*server)->gameController->hud;
    as(server.get(), [&] { serverRecord()->addScore(500); });
    frames(10);
    EXPECT_EQ(0.0f, onServer->_displayedScore.value);
    // The client's bar stands at -228 for the same player; zero shows that the server's HUD was
    // not even laid out.
    EXPECT_EQ(0.0f, onServer->_heatBar.position.x);
}

TEST_F(HudTest, PanelsStandOnTheirPlayersSide) {
    EXPECT_EQ(-1, ContextHud::sideSign(0));
    EXPECT_EQ(1, ContextHud::sideSign(1));
    // The two sides are not negatives of each other, so the second value can't be had by flipping
    // the sign of the first.
    EXPECT_EQ(-370.0f, ContextHud::firstCounterX(0));
    EXPECT_EQ(261.0f, ContextHud::firstCounterX(1));
    // The heat bar of the first local player, mirrored for the second.
    EXPECT_EQ(-228.0f, hud()->_heatBar.position.x);
    EXPECT_EQ(286.0f, hud()->_heatBar.position.y);
    EXPECT_EQ(1.0f, hud()->_heatBar.scale.x);
    EXPECT_EQ(0.0f, hud()->_waveProgressBar.position.x);
    EXPECT_EQ(285.0f, hud()->_waveProgressBar.position.y);
}

// The client's HUD ticked alone with steps of its own.
class HudPopupTest : public HudTest {
protected:
    // Steps are added up in floating point; without the small slack, a sum just short of the
    // target would run one step too many. The clock goes on from call to call, so a test's ticks
    // add up.
    void tickHud(double seconds, double step = 0.05) {
        as(solo, [&] {
            for (double done = 0.0; done < seconds - 1e-9; done += step) {
                hudTime += step;
                hud()->tickContents(hudTime, step);
            }
        });
    }

    // Lists the pop-ups in the layer's child order, oldest first. The cast relies on the layer
    // holding nothing but pop-ups. The pointers go stale once a pop-up leaves, so fetch the list
    // again after such a tick.
    std::vector<BonusPopup*> popups() const {
        std::vector<BonusPopup*> list;
        for (BasicLink* node = hud()->_popupLayer._firstChild; node; node = node->_next)
            list.push_back(static_cast<BonusPopup*>(node));
        return list;
    }

    double hudTime = 0.0;
};

TEST_F(HudPopupTest, ABonusOfTheOwnerLandsInItsHudOnly) {
    as(server.get(), [&] { serverRecord()->giveBonus(PlayerInfo::BONUS_EXTRA_MISSILE, 0); });
    frame();
    ASSERT_EQ(1u, popups().size());
    EXPECT_EQ(nullptr, rootOf(*server)->gameController->hud->_popupLayer._firstChild);
}

TEST_F(HudPopupTest, PopupsSlideInStackFiveDeepAndRiseAwayOneByOne) {
    as(solo, [&] {
        for (int k = 0; k < 7; ++k)
            hud()->addPopup(new BonusPopup("Bonus", "100", UColor(255, 0, 0, 255)));
    });
    const float width = popups()[0]->skin->width;
    // A quarter second in, each shown pop-up has done three quarters of its
    // slide from beyond the left edge; the last two wait, untouched.
    tickHud(0.25);
    std::vector<BonusPopup*> list = popups();
    // Rows are 30 apart, from 250 down to 130. The slide covers one width, so with three quarters
    // done a quarter of the width is left.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(-400.0f, list[size_t(i)]->_anchor.x);
        EXPECT_FLOAT_EQ(250.0f - 30.0f * float(i), list[size_t(i)]->_anchor.y);
        EXPECT_NEAR(-400.0f - width / 4, list[size_t(i)]->position.x, 1e-3f);
        EXPECT_EQ(1.0f, list[size_t(i)]->scale.x);
    }
    // A waiting pop-up does not age, so its slide starts from the beginning when a row comes free.
    EXPECT_EQ(0.0, list[5]->timeInState);
    EXPECT_EQ(0.0, list[6]->timeInState);
    // The head holds for a second, then rises one row in the next and goes.
    tickHud(0.7);
    EXPECT_EQ(0.0f, hud()->_popupScroll);
    // The head is now 1.5 s old, half way through its rise: about 15 of the 30 units, near 265.
    tickHud(0.55);
    EXPECT_GT(list[0]->_anchor.y, 255.0f);
    EXPECT_LT(list[0]->_anchor.y, 268.0f);
    // At 2.05 s the head has gone, and the list must be fetched anew: what was sixth is now at
    // index 4, the seventh at 5.
    tickHud(0.55);
    list = popups();
    ASSERT_EQ(6u, list.size());
    // The sixth comes in; the next head, as old as the first was, rises at
    // once.
    tickHud(0.1);
    EXPECT_GT(list[4]->timeInState, 0.0);
    EXPECT_EQ(0.0, list[5]->timeInState);
    EXPECT_GT(hud()->_popupScroll, 0.0f);
}

TEST_F(HudPopupTest, TheSecondLocalPlayersTagComesMirroredFromTheRightEdge) {
    solo->localPlayerIndex = 1;
    as(solo, [&] { hud()->addPopup(new BonusPopup("Bonus", "", UColor(0, 255, 0, 255))); });
    tickHud(0.25);
    BonusPopup* popup = popups()[0];
    EXPECT_FLOAT_EQ(400.0f, popup->_anchor.x);
    EXPECT_NEAR(400.0f + popup->skin->width / 4, popup->position.x, 1e-3f);
    EXPECT_EQ(-1.0f, popup->scale.x);
    solo->localPlayerIndex = 0;
}

TEST_F(HudPopupTest, TheOverheatBeepIsArmedAgainOnlyAboveItsMark) {
    PlayerObject* ship = nullptr;
    as(solo, [&] { ship = rootOf(*solo)->findLocalPlayerInfo()->ship(); });
    ASSERT_NE(nullptr, ship);
    const struct {
        float charge;
        bool bRecharging;
        bool bArmed;
    } steps[] = {{1.0f, false, true},  {0.1f, false, false}, {0.25f, true, false},
                 {0.05f, true, false}, {0.31f, false, true}, {0.14f, false, false}};
    // The order matters, as the armed flag carries over: 0.1 disarms it, 0.25 and 0.05 while
    // recharging leave it so, 0.31 arms it again and 0.14 disarms it once more. The charge is
    // written straight into the client's ship, and no frame runs in between to replace it.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.charge);
        ship->_blaster = step.charge;
        ship->_bBlasterRecharging = step.bRecharging;
        tickHud(0.05);
        EXPECT_EQ(step.bArmed, hud()->_bOverheatBeepArmed);
        EXPECT_FLOAT_EQ(1.0f - step.charge, hud()->_heatBar._fraction);
        EXPECT_EQ(step.bRecharging ? 128 : 255, hud()->_heatBar.color.r);
    }
}

TEST(HudLayout, TheScoreboardFrameGrowsDownWithThePlayers) {
    EngineScope engine;
    const float expected[] = {260.0f, 240.0f, 220.0f, 200.0f};
    // Each further player lowers the frame by 20, from 260 for one to 200 for four.
    for (int players = 1; players <= 4; ++players) {
        const Vec3 at = ContextHud::scoreboardFramePosition(players);
        EXPECT_EQ(190.0f, at.x) << players;
        EXPECT_EQ(expected[players - 1], at.y) << players;
    }
}

TEST(HudLayout, ALongNameIsHalvedOnASymbolBoundary) {
    const std::string thirty(30, 'W');
    EXPECT_EQ(std::string(15, 'W') + "...", ContextHud::halvedName(UString(thirty)).str());
    // An escape (byte 31 and two more) across the half is kept whole or left out.
    const std::string escaped = std::string(4, 'W') + "\x1f\x02\x03" + std::string(3, 'W');
    EXPECT_EQ("WWWW...", ContextHud::halvedName(UString(escaped)).str());
    // Here the escape ends at byte 3, before the cut at five, so it stays with one more letter
    // after it.
    const std::string early = "W\x1f\x02\x03" + std::string(6, 'W');
    EXPECT_EQ("W\x1f\x02\x03W...", ContextHud::halvedName(UString(early)).str());
}

}  // namespace

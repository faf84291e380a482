/*
 * Exercises the cutscene props one at a time, checking their frame choice, motion, lifetime and
 * geometry against worked values. Static rules are tested as plain functions, while tests that
 * build props use the scene fixture. Most of those call tick(time, step) by hand and then read the
 * prop's fields, so no real clock is involved. Some tests first overwrite a field, such as a phase
 * or rate, to start from a known state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/MathConstants.h"
#include "cutscenes/CutsceneGalaxy.h"
#include "cutscenes/PropBoss.h"
#include "cutscenes/PropBurger.h"
#include "cutscenes/PropComet.h"
#include "cutscenes/PropFrames.h"
#include "cutscenes/PropGalaxy.h"
#include "cutscenes/PropGlint.h"
#include "cutscenes/PropLadder.h"
#include "cutscenes/PropSaucer.h"
#include "cutscenes/PropSpaceship.h"
#include "cutscenes/PropYolk.h"
#include "cutscenes/PropYolkBeam.h"
#include "cutscenes/PropYolkStar.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "support/SceneFixture.h"

namespace {

using ScenePropsTest = SceneFixture;

TEST(PropFrameRules, SawSkipsTheLastSkinAndPingPongReachesItOnlyHalfway) {
    const struct {
        float phase;
        int saw;
        int pingPong;
    } cases[] = {{0.0f, 0, 0}, {0.24f, 0, 1}, {0.25f, 1, 2}, {0.49f, 1, 3},
                 {0.5f, 2, 4}, {0.51f, 2, 3}, {0.75f, 3, 2}, {0.99f, 3, 0}};
    // With five skins the saw column equals phase x 4 rounded down, so 0.99 gives 3 and skin 4 is
    // not reached. The ping-pong column climbs to 4 at phase 0.5 and falls back to 0.
    for (const auto& c : cases) {
        EXPECT_EQ(c.saw, PropFrames::saw(c.phase, 5)) << c.phase;
        EXPECT_EQ(c.pingPong, PropFrames::pingPong(c.phase, 5)) << c.phase;
    }
    // 0.75 + 2.0 x 0.25 = 1.25, which wraps to 0.25.
    EXPECT_FLOAT_EQ(0.25f, PropFrames::advance(0.75f, 2.0f, 0.25));
}

TEST(PropFrameRules, TheShipSheetsSeamLiesAtAQuarterTurn) {
    const int n = 16;
    const struct {
        float heading;
        int frame;
        bool bMirrored;
    } cases[] = {
        {kHalfPi + 1e-4f, n - 1, true},   // just past the seam: one end
        {kHalfPi - 1e-4f, n - 2, false},  // just short of it: the other
        {kPi, 8, true},                   // facing -x: mirrored, mid-range
        {0.0f, 7, false},                 // facing +x: unmirrored, mid-range
        {4.8f, 0, true},                  // just past straight down
        {5.0f, 1, false},
    };
    for (const auto& c : cases) {
        // An output argument, reset for each case so that a result left over from the previous one
        // cannot pass.
        bool bMirrored = false;
        EXPECT_EQ(c.frame, PropSpaceship::frameFor(c.heading, n, bMirrored)) << c.heading;
        EXPECT_EQ(c.bMirrored, bMirrored) << c.heading;
    }
}

TEST_F(ScenePropsTest, TheShipWrapsItsHeadingAndMirrorsItsSprite) {
    PropSpaceship ship;
    // The inputs are a quarter turn backwards, twenty turns plus one radian, and about ten turns
    // backwards. The last lands next to the wrap point, where rounding matters, and the upper
    // bound is strict.
    for (float heading : {-kPi / 2.0f, 40.0f * kPi + 1.0f, -62.831852f}) {
        ship.setHeading(heading);
        ship.tick(0.0, 0.01);
        EXPECT_GE(ship._shipHeading, 0.0f) << heading;
        EXPECT_LT(ship._shipHeading, 2.0f * kPi) << heading;
    }
    ship.setHeading(kPi);
    ship.setScale(0.5f);
    ship.tick(0.0, 0.01);
    // Only x is negated, which mirrors the sprite without turning it upside down.
    EXPECT_EQ(-0.5f, ship._sprite.scale.x);
    EXPECT_EQ(0.5f, ship._sprite.scale.y);
    // The flame sits 16 x scale behind the ship, its vertical part flattened.
    ship.setHeading(kPi / 2.0f + 0.5f);
    ship.position = Vec3(100.0f, 100.0f, 0.0f);
    ship.tick(0.0, 0.01);
    // The scale is still 0.5, so the distance is 16 x 0.5 = 8 along x, and three quarters of that,
    // 6, along y.
    EXPECT_NEAR(100.0f - 8.0f * std::cos(kPi / 2.0f + 0.5f), ship._exhaust.position.x, 1e-3f);
    EXPECT_NEAR(100.0f - 6.0f * std::sin(kPi / 2.0f + 0.5f), ship._exhaust.position.y, 1e-3f);
}

TEST_F(ScenePropsTest, TheShipsThrustEasesAtItsRate) {
    PropSpaceship ship;
    EXPECT_EQ(1.0f, ship._thrust.value);
    ship.setThrust(0.0f, 0.0f);
    ship.tick(0.0, 0.125);
    // Half a unit in 0.125 s is a rate of 4 per second, so going from 1 to 0 takes 0.25 s.
    EXPECT_NEAR(0.5f, ship._thrust.value, 1e-5f);
    ship.tick(0.0, 0.125);
    EXPECT_NEAR(0.0f, ship._thrust.value, 1e-5f);
    ship.setThrustNow(0.25f);
    EXPECT_EQ(0.25f, ship._thrust.value);
}

TEST_F(ScenePropsTest, FrameAnimatedPropsNeverShowTheLastSkinOfASawCycle) {
    // A fixed seed makes anything drawn from std::rand repeat from run to run.
    std::srand(5);
    PropSaucer saucer;
    EXPECT_EQ(nullptr, saucer.skin) << "nothing before its first tick";
    Texture* frames = findResource<Texture>("flyingSaucer");
    Skin* last = frames->skins.back().get();
    for (int i = 0; i < 200; ++i) {
        saucer.tick(0.0, 0.013);
        ASSERT_NE(nullptr, saucer.skin);
        EXPECT_NE(last, saucer.skin);
    }
}

TEST_F(ScenePropsTest, TheBossBobsAndSquashesWithItsWingBeat) {
    PropBoss boss;
    boss._basePosition = Vec3(10.0f, 20.0f, 0.0f);
    boss._baseScale = 2.0f;
    boss._flapPhase = 0.0f;
    boss.tick(0.0, 0.0);
    // Wings down (phase 0): 4 units lower, 1/32 wider and flatter.
    EXPECT_EQ(Vec3(10.0f, 16.0f, 0.0f), boss.position);
    // 2 x (1 + 1/32) = 2.0625. The height is divided by the same factor, so width times height
    // stays 4.
    EXPECT_FLOAT_EQ(2.0625f, boss.scale.x);
    EXPECT_FLOAT_EQ(2.0f / 1.03125f, boss.scale.y);
    EXPECT_EQ(boss.position, boss._wings.position);
    Texture* wings = findResource<Texture>("chickenWings");
    EXPECT_EQ(wings->skins[0].get(), boss._wings.skin);
    boss.tick(0.0, 0.5);
    EXPECT_NEAR(24.0f, boss.position.y, 1e-4f);
    EXPECT_EQ(wings->skins.back().get(), boss._wings.skin) << "the top of the beat";
}

TEST_F(ScenePropsTest, TheBurgerSignSwitchesEveryTwoSeconds) {
    PropBurger burger;
    const struct {
        double t;
        bool bFirstShown;
    } cases[] = {{0.0, false}, {1.99, false}, {2.0, true}, {3.99, true}, {4.0, false}, {6.5, true}};
    // The sign follows the absolute time and not the step: 6.5 is 2.5 s into the second
    // four-second cycle, so the first frame shows.
    for (const auto& c : cases) {
        burger.tick(c.t, 0.01);
        EXPECT_EQ(c.bFirstShown, !burger._frame0.bHidden) << c.t;
        EXPECT_EQ(c.bFirstShown, burger._frame1.bHidden) << c.t;
    }
    // Both frames follow the sign.
    const Vec3 at(50.0f, -20.0f, 0.0f);
    burger.set(nullptr, &at, nullptr, nullptr);
    EXPECT_NEAR(50.0f, burger._frame0.local2world(Vec3()).x, 1e-4f);
    EXPECT_NEAR(-20.0f, burger._frame1.local2world(Vec3()).y, 1e-4f);
}

TEST_F(ScenePropsTest, AWobblingEggSettlesWithinFourSeconds) {
    PropYolk egg;
    egg.setWobble(1.0f);
    double t = 0.0;
    bool bQuivered = false;
    // 400 steps of 0.01 s make up the four seconds. The wobble may not drop below zero on the way.
    for (int i = 0; i < 400; ++i) {
        t += 0.01;
        egg.tick(t, 0.01);
        bQuivered = bQuivered || std::fabs(egg.scale.x - 0.5f) > 0.01f;
        EXPECT_GE(egg._wobble, 0.0f);
    }
    EXPECT_TRUE(bQuivered);
    egg.tick(t + 0.5, 0.5);
    EXPECT_EQ(0.0f, egg._wobble);
    EXPECT_FLOAT_EQ(0.5f, egg.scale.x);
    EXPECT_FLOAT_EQ(0.5f, egg.scale.y);
    EXPECT_FLOAT_EQ(0.5f, egg._yolk.scale.x);
}

TEST_F(ScenePropsTest, ACometRemovesItselfOnlyOnceItHasLeftTheViewMovingAway) {
    Context view;
    // The context is a local object, so the global pointer is cleared again at the end of the
    // test, before the object is destroyed.
    JEX->_currentContext = &view;
    // Left of the view, moving right: it stays.
    PropComet entering(-1000.0f, 0.0f, 0.0f, 0.0f, 100.0f);
    entering._tail.bVisible = false;
    entering.tick(0.0, 0.1);
    EXPECT_FALSE(entering.bDead);
    // Right of the view, moving right, tail unseen at its last draw: it goes.
    PropComet leaving(1000.0f, 0.0f, 0.0f, 0.0f, 100.0f);
    // Position and direction already allow removal here, so the tail's visibility alone keeps the
    // comet alive.
    leaving.tick(0.0, 0.1);
    EXPECT_FALSE(leaving.bDead) << "its tail was seen";
    leaving._tail.bVisible = false;
    leaving.tick(0.0, 0.1);
    EXPECT_TRUE(leaving.bDead);
    JEX->_currentContext = nullptr;
}

TEST_F(ScenePropsTest, AYolkBeamRunsBetweenItsEnds) {
    PropYolkBeam beam;
    // A 3-4-5 triangle: the length is 50 and the beam is centred on the midpoint (15, 20).
    beam.setEnds(0.0f, 0.0f, 0.0f, 30.0f, 40.0f, 0.0f);
    EXPECT_FLOAT_EQ(50.0f, beam._length);
    EXPECT_EQ(Vec3(15.0f, 20.0f, 0.0f), beam.position);
    EXPECT_FLOAT_EQ(std::atan2(40.0f, 30.0f), beam.rotation.z);
    EXPECT_EQ(Vec3(30.0f, 40.0f, 0.0f), beam._endFlare.get()->position);
    beam._widthScale = 2.0f;
    // Coinciding ends have no direction, so length and angle must both be exactly 0. The width
    // scale is set beforehand because the widths are checked after this call.
    beam.setEnds(7.0f, 8.0f, 0.0f, 7.0f, 8.0f, 0.0f);
    EXPECT_EQ(0.0f, beam._length);
    EXPECT_EQ(0.0f, beam.rotation.z);
    EXPECT_EQ(32.0f, beam._width);
    EXPECT_EQ(64.0f, beam._bulgeWidth);
    EXPECT_EQ(Vec3(7.0f, 8.0f, 0.0f), beam._startFlare.get()->position);
    EXPECT_EQ(Vec3(7.0f, 8.0f, 0.0f), beam._endFlare.get()->position);
    for (int i = 0; i < 20; ++i) {
        beam.tick(0.0, 0.3);
        EXPECT_GE(beam._startFlare.get()->scale.x, 1.5f);
        EXPECT_LT(beam._startFlare.get()->scale.x, 2.5f);
    }
}

TEST_F(ScenePropsTest, TheYolkStarsEyeGlowsMagenta) {
    PropYolkStar star(2);
    star.tick(0.0, 0.0);
    EXPECT_EQ(kWhite, star._eye.color);
    EXPECT_EQ(Vec3(46.0f, 24.0f, 0.0f), star._eye.position);
    star._eyeGlow.setValue(0.5f);
    star.tick(0.0, 0.0);
    // Half glow lowers only green: 255 x 0.5 = 127.5, cut to 127.
    EXPECT_EQ(UColor(255, 127, 255, 255), star._eye.color);
    // The stage picks its skin, and the members turn with the star.
    Texture* station = findResource<Texture>("introYolkStar");
    EXPECT_EQ(station->skins[4].get(), star._stageOverlay.skin);
    const Vec3 at(100.0f, 0.0f, 0.0f);
    const Vec3 mirrored(-1.0f, 1.0f, 1.0f);
    star.set(nullptr, &at, nullptr, &mirrored);
    // Mirroring turns the eye's offset of 46 into -46, so it lies at 100 - 46 = 54.
    EXPECT_NEAR(54.0f, star._eye.local2world(Vec3()).x, 1e-3f);
}

TEST_F(ScenePropsTest, TwinklesLiveOneToTwoSecondsAtFullSizeHalfway) {
    for (float rate : {0.5f, 1.0f}) {
        PropGlint glint(0.0f, 0.0f, 0.0f);
        glint._rate = rate;
        const double life = 1.0 / rate;
        glint.tick(0.0, life / 2.0);
        EXPECT_NEAR(1.0f, glint.scale.x, 1e-5f);
        EXPECT_FALSE(glint.bDead);
        // Stops 0.01 s short of the full life. The next step of 0.02 s passes the end by 0.01 s.
        glint.tick(0.0, life / 2.0 - 0.01);
        EXPECT_FALSE(glint.bDead);
        glint.tick(0.0, 0.02);
        EXPECT_TRUE(glint.bDead) << rate;
    }
}

TEST_F(ScenePropsTest, TheGalaxyTwinklesWithinNinetyPercentOfTheScreen) {
    std::srand(11);
    PropGalaxy galaxy;
    galaxy.tick(0.01, 0.01);
    EXPECT_EQ(1, galaxy.countChildren()) << "the first tick only schedules";
    double previous = 0.0;
    int twinkles = 0;
    for (double t = 0.02; t < 30.0; t += 0.01) {
        const double scheduled = galaxy._nextTwinkle;
        galaxy.tick(t, 0.01);
        // A changed schedule is the sign that a twinkle was just added, and only then is the last
        // child known to be a glint, as the cast requires.
        if (galaxy._nextTwinkle == scheduled) continue;
        ++twinkles;
        auto* glint = static_cast<PropGlint*>(galaxy._lastChild);
        EXPECT_LE(std::fabs(glint->position.x), 360.0f);
        EXPECT_LE(std::fabs(glint->position.y), 270.0f);
        const double gap = galaxy._nextTwinkle - t;
        EXPECT_GE(gap, 0.1);
        EXPECT_LT(gap, 1.0);
        previous = t;
    }
    // Gaps stay below one second, so 30 s must yield more than 25 twinkles, and the last one must
    // come near the end.
    EXPECT_GT(twinkles, 25);
    EXPECT_GT(previous, 28.0);
}

TEST_F(ScenePropsTest, TheLadderPlacesAPairEveryTwelveUnitsAndOneAtTheEnd) {
    CutsceneGalaxy galaxy;
    PropLadder ladder;
    const struct {
        float length;
        int vertices;
    } cases[] = {{-5.0f, 4}, {0.0f, 4}, {11.9f, 4}, {12.0f, 6}, {734.0f, 126}, {5127.8f, 858}};
    // The count is two vertices for each of floor(length / 12) + 2 pairs: 734 gives 61 + 2 = 63
    // pairs, or 126 vertices. Lengths below 12, negative ones included, still give two pairs.
    for (const auto& c : cases) {
        EXPECT_EQ(c.vertices, PropLadder::vertexCount(c.length)) << c.length;
        ladder.layAlongPath(galaxy._galaxyRoute, c.length);
        EXPECT_EQ(c.vertices, ladder._quad->vertexBuffer.vertexCount) << c.length;
    }
    // L = 734: the last pair, k = 62, is clamped from 744 to 734.
    ladder.layAlongPath(galaxy._galaxyRoute, 734.0f);
    const Vertex* v = ladder._quad->vertexBuffer.vertices.get();
    const Vec3 end = galaxy._galaxyRoute.evaluate(734.0f, nullptr);
    const float half = SceneResources::kLadderHeight / 2.0f;
    EXPECT_NEAR(end.x, (v[124].x + v[125].x) / 2.0f, 1e-3f);
    EXPECT_NEAR(end.y, (v[124].y + v[125].y) / 2.0f, 1e-3f);
    EXPECT_NEAR(2.0f * half, std::hypot(v[124].x - v[125].x, v[124].y - v[125].y), 1e-3f);
    const Texture* texture = ladder._quad->pTexture;
    // The u coordinate is the distance along the route divided by the texture width, so the image
    // repeats instead of stretching.
    EXPECT_NEAR(734.0f / float(texture->realWidth), v[124].u, 1e-4f);
    EXPECT_EQ(0.0f, v[124].v);
    EXPECT_FLOAT_EQ(2.0f * half / float(texture->realHeight), v[125].v);
    // A negative length collapses every pair onto the route's start.
    ladder.layAlongPath(galaxy._galaxyRoute, -3.0f);
    // The pointer is fetched again because the ladder was laid anew with a different vertex count,
    // and the old one may no longer be valid.
    v = ladder._quad->vertexBuffer.vertices.get();
    for (int pair = 0; pair < 2; ++pair) {
        EXPECT_NEAR(312.5f, (v[2 * pair].x + v[2 * pair + 1].x) / 2.0f, 1e-3f);
        EXPECT_NEAR(234.375f, (v[2 * pair].y + v[2 * pair + 1].y) / 2.0f, 1e-3f);
    }
}

}  // namespace

/*
 * Checks the parts drawn on and around a ship by calling them directly and comparing their fields
 * or results with worked values. Pure calculations, the bank frame and the ring radii, run from
 * parameter tables without a fixture, while exhausts, colours and weapons use one that derives
 * from GameSession. Time is passed in as arguments, so a tick of any length gives a result that
 * can be computed by hand. The last two tests also expect fatal reports for indices outside the
 * accepted range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/MathConstants.h"
#include "players/ExhaustSpaceship.h"
#include "players/ExhaustTrail.h"
#include "players/InvincibilityRing.h"
#include "players/PlayerObject.h"
#include "players/PointerHistory.h"
#include "players/Weapon.h"
#include "support/FatalReport.h"
#include "support/GameSession.h"

namespace {

// ---- banking -------------------------------------------------------------------------

struct BankCase {
    // The sign gives the side; the expected frames depend on the magnitude alone.
    float bank;
    int frame;
    bool bMirrored;
};

class BankFrameTest : public testing::TestWithParam<BankCase> {};

// With five frames; an index of 0 takes the mirrored branch.
TEST_P(BankFrameTest, BankPicksAFrameAndMirrorsTowardsMinusX) {
    // Starts false, so a mirrored case passes only if the call writes the flag.
    bool bMirrored = false;
    EXPECT_EQ(GetParam().frame, PlayerObject::bankFrame(GetParam().bank, 5, bMirrored));
    EXPECT_EQ(GetParam().bMirrored, bMirrored);
}

// The expected frames fit the magnitude times 4, truncated and not rounded: 0.3 gives 1.2, hence
// frame 1, and 0.2 gives 0.8, hence frame 0. A full bank of 1.0 must land on 4, the last of the
// five frames.
INSTANTIATE_TEST_SUITE_P(Banks, BankFrameTest,
                         testing::Values(BankCase{0.3f, 1, false}, BankCase{-0.3f, 1, true},
                                         BankCase{0.2f, 0, true}, BankCase{-0.2f, 0, true},
                                         BankCase{1.0f, 4, false}, BankCase{-1.0f, 4, true}));

// ---- exhausts ------------------------------------------------------------------------

// An engine with what a ship finds by name.
class ShipParts : public GameSession {};

struct ThrustCase {
    float thrust;
    float width;
    float travel;
};

// Travel is 60 per unit of thrust, but width never falls below the base of 16: thrust 3 gives 48
// and 180, thrust 0.5 gives 16 and 30. One exhaust serves all cases, so the last also shows that
// the width returns from 48.
TEST_F(ShipParts, ThrustWidensAndLengthensTheFlame) {
    ExhaustSpaceship exhaust;
    for (const ThrustCase& c : {ThrustCase{1.0f, 16.0f, 60.0f}, ThrustCase{3.0f, 48.0f, 180.0f},
                                ThrustCase{0.5f, 16.0f, 30.0f}}) {
        exhaust.setThrust(16.0f, c.thrust);
        EXPECT_FLOAT_EQ(c.width, exhaust._width) << c.thrust;
        EXPECT_FLOAT_EQ(c.travel, exhaust._travel) << c.thrust;
        EXPECT_FLOAT_EQ(c.width / 16.0f, exhaust._widthScale) << c.thrust;
    }
}

// Without detail the flame flickers but no particle ever lives; with it the
// stream fills up and its particles fly away from the flame's direction.
TEST_F(ShipParts, ParticlesStreamOnlyWithDetail) {
    for (int detail : {0, 1}) {
        global->_settings.detail = detail;
        ExhaustSpaceship exhaust;
        // A quarter turn lays the flame's direction along the y axis, so the flight of a particle
        // shows as a fall in y.
        exhaust.rotation.z = kHalfPi;
        exhaust.clearParticles();
        int live = 0;
        // Two seconds in steps of 0.05. At the 1.3 lives per second that the next test implies,
        // that is 2.6 lives, enough for every particle to have started.
        for (int i = 0; i < 40; ++i) exhaust.tick(i * 0.05, 0.05);
        for (const ExhaustSpaceshipParticle& particle : exhaust._particles) {
            if (!particle._bLive) continue;
            ++live;
            EXPECT_LT(particle._end.y, particle._start.y);
            EXPECT_GE(particle._age, 0.0f);
            EXPECT_LT(particle._age, 1.0f);
        }
        EXPECT_EQ(detail ? ExhaustSpaceship::PARTICLES : 0, live) << detail;
        // The flicker changes the scale at either detail setting.
        EXPECT_NE(1.0f, exhaust.scale.x);
    }
}

TEST_F(ShipParts, AStreamParticleKeepsItsOvershootATrailParticleStartsAfresh) {
    global->_settings.detail = 1;
    ExhaustSpaceship exhaust;
    for (ExhaustSpaceshipParticle& particle : exhaust._particles) particle._age = 0.9f;
    exhaust.tick(0.0, 0.5);
    // Half a second adds 0.65 of a life, so 0.9 becomes 1.55 and wraps to 0.55. Keeping the
    // remainder preserves the spacing between particles on a long frame.
    EXPECT_NEAR(0.9f + 0.65f - 1.0f, exhaust._particles[0]._age, 1e-5f);

    ExhaustTrail trail;
    trail._position = Vec3(5.0f, 7.0f, 0.0f);
    for (ExhaustTrailParticle& particle : trail._particles) particle._age = 0.9f;
    trail.tick(0.0, 1.0);
    for (const ExhaustTrailParticle& particle : trail._particles) {
        // The age goes back to exactly 0 with no remainder, and the particle restarts at the
        // trail's position, with up to 4 units of leeway in y.
        EXPECT_FLOAT_EQ(0.0f, particle._age);
        EXPECT_NEAR(5.0f, particle.position.x, 1e-3f);
        EXPECT_NEAR(7.0f, particle.position.y, 4.0f);
    }
}

// ---- the invincibility ring ------------------------------------------------------------

struct RingCase {
    // Counts down, so 3.0 lies in the pulse and 0.0 is the end of the burst.
    double timeLeft;
    float first;
    float second;
};

class RingRadiiTest : public testing::TestWithParam<RingCase> {};

// The burst starts where the pulse ends, at (50, 0), and ends at (850, 400).
TEST_P(RingRadiiTest, PulseThenBurst) {
    float first = 0.0f;
    float second = 0.0f;
    InvincibilityRing::radiiAt(GetParam().timeLeft, first, second);
    EXPECT_NEAR(GetParam().first, first, 0.05f);
    EXPECT_NEAR(GetParam().second, second, 0.05f);
}

// The two middle cases straddle the switch by a nanosecond and expect the same radii, so the ring
// may not jump there.
INSTANTIATE_TEST_SUITE_P(Times, RingRadiiTest,
                         testing::Values(RingCase{3.0, 85.6f, 17.8f},
                                         RingCase{InvincibilityRing::BURST_TIME + 1e-9, 50.0f,
                                                  0.0f},
                                         RingCase{InvincibilityRing::BURST_TIME, 50.0f, 0.0f},
                                         RingCase{0.0, 850.0f, 400.0f}));

// ---- pointer history -------------------------------------------------------------------

TEST(PointerHistoryTest, FollowsTheSamplesAroundTheLagTime) {
    PointerHistory history;
    history.append(1.0, Vec3(0.0f, 0.0f, 0.0f));
    history.append(2.0, Vec3(10.0f, 0.0f, 0.0f));
    const Vec3 current(30.0f, 0.0f, 0.0f);
    // A time before the first sample yields the oldest position; it is not extrapolated.
    EXPECT_FLOAT_EQ(0.0f, history.positionAt(0.5, 3.0, current).x);
    EXPECT_FLOAT_EQ(5.0f, history.positionAt(1.5, 3.0, current).x);
    // Past the last sample the current position acts as the next one: halfway from 10 at time 2 to
    // 30 at time 3 is 20.
    EXPECT_FLOAT_EQ(20.0f, history.positionAt(2.5, 3.0, current).x);
    EXPECT_FLOAT_EQ(30.0f, history.positionAt(3.0, 3.0, current).x);
    // Drops the sample at 1.0 and keeps the one at 2.0.
    history.dropOlderThan(1.5);
    EXPECT_EQ(1, history.size());
}

TEST(PointerHistoryTest, KeepsAtMostItsCapacity) {
    PointerHistory history;
    for (int i = 0; i < PointerHistory::CAPACITY + 10; ++i) {
        history.append(double(i), Vec3(float(i), 0.0f, 0.0f));
    }
    EXPECT_EQ(PointerHistory::CAPACITY, history.size());
    // The ten extra samples pushed out those at times 0 to 9, so the oldest left has x 10.
    EXPECT_FLOAT_EQ(10.0f, history.positionAt(0.0, 100.0, Vec3()).x);
}

// ---- programming faults ------------------------------------------------------------------

TEST_F(ShipParts, PlayerColoursAndTheirLimits) {
    PlayerInfo player;
    const UColor expected[] = {UColor(0, 128, 255, 255), UColor(255, 128, 0, 255),
                               UColor(64, 255, 128, 255), UColor(255, 0, 128, 255)};
    for (int id = 0; id < 4; ++id) {
        player._playerID = id;
        const UColor colour = playerID2color(&player);
        EXPECT_EQ(expected[id].r, colour.r) << id;
        EXPECT_EQ(expected[id].g, colour.g) << id;
        EXPECT_EQ(expected[id].b, colour.b) << id;
    }
    // The first ID past the four colours must be reported as fatal, not wrapped round to a colour.
    player._playerID = 4;
    EXPECT_FATAL(playerID2color(&player), "playerID<4");
    ExhaustSpaceship exhaust;
    EXPECT_FATAL(exhaust.colorizeExhaust(4), "colorIndex<4");
}

TEST_F(ShipParts, OnlySevenWeaponTypesExist) {
    for (int type = 0; type < WEAPON_TYPE_COUNT; ++type) {
        // The caller owns the weapon that the factory returns.
        std::unique_ptr<Weapon> weapon(Weapon::createByType(type));
        EXPECT_EQ(type, weapon->_weaponType);
        EXPECT_EQ(-1, weapon->_powerLevel);
    }
    EXPECT_FATAL(Weapon::createByType(WEAPON_NONE), "Unknown weapon type.");
    EXPECT_FATAL(Weapon::createByType(-1), "Unknown weapon type.");
}

}  // namespace

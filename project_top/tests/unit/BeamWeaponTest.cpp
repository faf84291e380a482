#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RuntimeClassManager.h"
#include "input/JexInput.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/CallHashes.h"
#include "support/EnemySession.h"
#include "weapons/BulletLightning.h"
#include "weapons/BulletPlasma.h"
#include "weapons/WeaponLightningFrier.h"
#include "weapons/WeaponPlasmaRifle.h"
#include "world/Angles.h"
#include "world/HitCircle.h"

namespace {

// One beam as a level builds it.
struct BeamView {
    float x;
    float y;
    float heading;
    int amount;
    float thickness;
};

std::vector<BeamView> beamsOf(const Weapon& weapon) {
    std::vector<BeamView> beams;
    for (BasicLink* node = weapon._firstChild; node; node = node->_next) {
        const auto* beam = dynamic_cast<const BulletBeam*>(node);
        if (!beam || beam->isSkipped()) continue;
        beams.push_back({beam->position.x, beam->position.y, beam->_coneHeading, beam->damageAmount,
                         beam->_thickness});
    }
    return beams;
}

std::vector<int32_t> uidsOf(const Weapon& weapon) {
    std::vector<int32_t> uids;
    for (BasicLink* node = weapon._firstChild; node; node = node->_next) {
        if (!static_cast<JexBase*>(node)->isSkipped()) {
            uids.push_back(static_cast<JexBase*>(node)->objectUID);
        }
    }
    return uids;
}

// A solo game; the session enters the beams' art and sounds.
class BeamWeaponTest : public EnemySession {
protected:
    PlayerObject* ship() const { return player()->ship(); }

    // The ship has flown in and stands still where the beams start.
    Weapon* arm(int type, int level) {
        frames(40);
        as(server.get(), [&] { ship()->setWeapon(type, level); });
        frames(2);
        return ship()->weapon();
    }

    BulletBeam* firstBeam(const Weapon& weapon) const {
        return dynamic_cast<BulletBeam*>(weapon._firstChild);
    }

    static HitCircle* circleOf(const GameObject* holder) {
        return static_cast<HitCircle*>(holder->_hitCircles._firstChild);
    }

    void expectBeams(const std::vector<BeamView>& expected, const Weapon& weapon) {
        const std::vector<BeamView> actual = beamsOf(weapon);
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(expected[i].x, actual[i].x);
            EXPECT_FLOAT_EQ(expected[i].y, actual[i].y);
            EXPECT_NEAR(expected[i].heading, actual[i].heading, 2e-3f);
            EXPECT_EQ(expected[i].amount, actual[i].amount);
            EXPECT_NEAR(expected[i].thickness, actual[i].thickness, 1e-3f);
        }
    }

    void TearDown() override {
        JEX->_input->_mouseButtons[0] = 0;
        EnemySession::TearDown();
    }

    // The local player's fire button, as the client reads and sends it:
    // frames until the server's record holds it; whether it does.
    bool holdFire(bool bDown) {
        JEX->_input->_mouseButtons[0] = bDown;
        for (int i = 0; i < 20 && player()->bFire != bDown; ++i) frame();
        return player()->bFire;
    }
};

// Every level's beams on the server and the client, with the same UIDs on
// both, also after a level change that rebuilds them.
TEST_F(BeamWeaponTest, LevelsBuildTheirBeamsWithTheSameUidsEverywhere) {
    const float lean = kPi / 32.0f;
    auto centre = [](int amount, float thickness) {
        return std::vector<BeamView>{{0, 20, kHeadingUp, amount, thickness}};
    };
    auto split = [&](int amount, float thickness) {
        return std::vector<BeamView>{{10, 10, kHeadingUp - lean, amount, thickness},
                                     {-10, 10, kHeadingUp + lean, amount, thickness}};
    };
    const std::vector<BeamView> three = {{0, 20, kHeadingUp, 500, 1.0f},
                                         {18, -15, kHeadingUp - lean, 500, 1.0f},
                                         {-18, -15, kHeadingUp + lean, 500, 1.0f}};
    struct Case {
        int type;
        int level;
        std::vector<BeamView> beams;
    };
    const std::vector<Case> cases = {
        {LIGHTNING_FRIER, -1, {}},
        {LIGHTNING_FRIER, 0, centre(40, 0.5f)},
        {LIGHTNING_FRIER, 3, centre(220, 0.8f)},
        {LIGHTNING_FRIER, 5, centre(390, 1.0f)},
        {LIGHTNING_FRIER, 6, split(245, 0.6f)},
        {LIGHTNING_FRIER, 9, split(425, 0.9f)},
        {LIGHTNING_FRIER, 10, split(495, 1.0f)},
        {LIGHTNING_FRIER, 19, split(495, 1.0f)},
        {LIGHTNING_FRIER, 20, three},
        {LIGHTNING_FRIER, 33, three},
        {PLASMA_RIFLE, -1, {}},
        {PLASMA_RIFLE, 0, centre(200, 0.3f)},
        {PLASMA_RIFLE, 5, centre(900, 0.75f)},
        {PLASMA_RIFLE, 9, centre(1300, 0.95f)},
        {PLASMA_RIFLE, 10, centre(1400, 1.0f)},
        {PLASMA_RIFLE, 19, centre(1400, 1.0f)},
        {PLASMA_RIFLE, 20, centre(1600, 1.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " level " << c.level);
        Weapon* weapon = arm(c.type, c.level);
        expectBeams(c.beams, *weapon);
        auto* copy = mirror<Weapon>(*client, weapon);
        ASSERT_NE(nullptr, copy);
        expectBeams(c.beams, *copy);
        EXPECT_EQ(uidsOf(*weapon), uidsOf(*copy));
        // A level change on the same weapon rebuilds the beams on both.
        as(server.get(), [&] { weapon->setPowerLevel(c.level + 1); });
        frames(2);
        EXPECT_EQ(uidsOf(*weapon), uidsOf(*copy));
        EXPECT_EQ(beamsOf(*weapon).size(), beamsOf(*copy).size());
    }
    EXPECT_TRUE(dynamic_cast<WeaponLightningFrier*>(arm(LIGHTNING_FRIER, 0)));
    EXPECT_TRUE(dynamic_cast<BulletLightning*>(ship()->weapon()->_firstChild));
    EXPECT_TRUE(dynamic_cast<WeaponPlasmaRifle*>(arm(PLASMA_RIFLE, 0)));
    EXPECT_TRUE(dynamic_cast<BulletPlasma*>(ship()->weapon()->_firstChild));
}

// One pulse of a level-0 lightning beam (cone π/16 up, 40 per pulse) among
// circles placed from its origin (or, for dy, from the view's top edge at
// 300): which circle is locked and struck.
TEST_F(BeamWeaponTest, PulseLocksTheNearestCircleInTheConeWithinReach) {
    struct Circle {
        float dx;
        float dy;
        float radius;
        bool bActive;
        bool bAboveTop = false;
    };
    struct Case {
        const char* name;
        std::vector<Circle> circles;
        int locked;  // index into circles, -1 for none
    };
    const std::vector<Case> cases = {
        {"nearest wins over the earlier listed", {{0, 200, 10, true}, {0, 100, 10, true}}, 1},
        {"a tie goes to the earlier listed", {{0, 100, 10, true}, {0, 100, 10, true}}, 0},
        {"outside the cone", {{80, 100, 10, true}}, -1},
        {"behind the origin", {{0, -60, 10, true}}, -1},
        {"inactive", {{0, 100, 10, false}}, -1},
        {"containing the origin", {{0, 5, 30, true}}, 0},
        // The nearer centre's edge lies beyond the top; the farther, larger
        // circle would reach down into the field but is not tried.
        {"nearest beyond the top edge", {{0, 900, 10, true}, {0, 1000, 800, true}}, -1},
        // A giant whose lowest point lies on the top edge is struck from
        // beside that point too; a small one a little above the edge is
        // still in reach, one further up is not.
        {"hanging from the top edge", {{60, 750, 750, true, true}}, 0},
        {"just above the top edge", {{0, 20, 10, true, true}}, 0},
        {"well above the top edge", {{0, 30, 10, true, true}}, -1},
    };
    Weapon* weapon = arm(LIGHTNING_FRIER, 0);
    BulletBeam* beam = firstBeam(*weapon);
    ASSERT_NE(nullptr, beam);
    auto* beamCopy = mirror<BulletBeam>(*client, beam);
    ASSERT_NE(nullptr, beamCopy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 from = beam->origin();
        std::vector<std::pair<DamageDummy*, DamageDummy*>> dummies;
        for (const Circle& circle : c.circles) {
            const float y = (circle.bAboveTop ? 300.0f : from.y) + circle.dy;
            dummies.push_back(spawnDummy(Vec3(from.x + circle.dx, y, 0.0f), circle.radius));
            circleOf(dummies.back().first)->_bActive = circle.bActive;
            circleOf(dummies.back().second)->_bActive = circle.bActive;
        }
        frame();
        const int firedBefore = controller()->waveStats.shotsFired.get();
        as(server.get(), [&] { beam->pulse(); });
        frames(2);
        EXPECT_EQ(firedBefore + 1, controller()->waveStats.shotsFired.get());
        for (size_t i = 0; i < dummies.size(); ++i) {
            const bool bStruck = int(i) == c.locked;
            EXPECT_EQ(bStruck ? std::vector<int>{40} : std::vector<int>{}, dummies[i].first->hits)
                << i;
            EXPECT_EQ(bStruck ? std::vector<int>{40} : std::vector<int>{}, dummies[i].second->hits)
                << i;
        }
        HitCircle* expected = c.locked < 0 ? nullptr : circleOf(dummies[size_t(c.locked)].first);
        HitCircle* expectedCopy =
            c.locked < 0 ? nullptr : circleOf(dummies[size_t(c.locked)].second);
        EXPECT_EQ(expected, beam->_lockedTarget.get());
        EXPECT_EQ(expectedCopy, beamCopy->_lockedTarget.get());
        EXPECT_EQ(c.locked >= 0, beam->_bFiring);
        // The case's circles leave the game.
        for (auto& pair : dummies) {
            for (DamageDummy* dummy : {pair.first, pair.second}) {
                dummy->bDead = true;
                circleOf(dummy)->_bActive = false;
            }
        }
        as(server.get(), [&] { beam->setFiring(false); });
        frames(2);
    }
}

// The plasma cone is twice as wide: a circle at the side that the lightning's
// centre beam misses is locked by the plasma beam.
TEST_F(BeamWeaponTest, PlasmaConeReachesWhereTheLightningConeDoesNot) {
    for (const auto& [type, bLocks] :
         std::vector<std::pair<int, bool>>{{LIGHTNING_FRIER, false}, {PLASMA_RIFLE, true}}) {
        SCOPED_TRACE(type);
        Weapon* weapon = arm(type, 0);
        BulletBeam* beam = firstBeam(*weapon);
        const Vec3 from = beam->origin();
        // 0.15 rad off the axis: beyond the lightning cone with the radius, within
        // the plasma cone.
        const auto dummy = spawnDummy(
            Vec3(from.x + 200.0f * std::sin(0.15f), from.y + 200.0f * std::cos(0.15f), 0.0f), 5.0f);
        frame();
        as(server.get(), [&] { beam->pulse(); });
        EXPECT_EQ(bLocks, beam->_lockedTarget.get() == circleOf(dummy.first));
        dummy.first->bDead = true;
        dummy.second->bDead = true;
        circleOf(dummy.first)->_bActive = false;
        circleOf(dummy.second)->_bActive = false;
        frames(2);
    }
}

// A strike travels in the beam's own impact call, which every peer of any
// build knows by its registered name, not in the projectile base's.
TEST_F(BeamWeaponTest, StrikeIsSentAsTheBeamsOwnImpactCall) {
    Weapon* weapon = arm(LIGHTNING_FRIER, 0);
    BulletBeam* beam = firstBeam(*weapon);
    ASSERT_NE(nullptr, beam);
    const Vec3 from = beam->origin();
    const auto dummy = spawnDummy(Vec3(from.x, from.y + 100.0f, 0.0f), 10.0f);
    frame();
    RuntimeClassManager* classes = RuntimeClassManager::getInstance();
    const RuntimeClass* beamImpact = classes->findByHash(kBeamImpact);
    const RuntimeClass* shotImpact =
        classes->findByHash(RuntimeClass::nameHash("BulletImpactCall"));
    ASSERT_NE(nullptr, beamImpact);
    ASSERT_NE(nullptr, shotImpact);
    const int32_t beamImpactsBefore = server->rpcCounts[beamImpact->index];
    const int32_t shotImpactsBefore = server->rpcCounts[shotImpact->index];
    as(server.get(), [&] { beam->pulse(); });
    EXPECT_EQ(beamImpactsBefore + 1, server->rpcCounts[beamImpact->index]);
    EXPECT_EQ(shotImpactsBefore, server->rpcCounts[shotImpact->index]);
    frames(2);
    EXPECT_EQ(std::vector<int>{40}, dummy.second->hits);
}

// Held fire: the press switches the beams on on every peer, each period
// pulses them, and the release switches them off and drops the lock. A
// level change while the button is held builds beams that stay off until a
// pulse locks a circle.
TEST_F(BeamWeaponTest, TriggerSwitchesTheBeamsAndRebuiltBeamsWaitForALock) {
    Weapon* weapon = arm(LIGHTNING_FRIER, 6);
    // Above the ship's centre, in both beams' cones.
    const Vec3 from = firstBeam(*weapon)->origin();
    const auto dummy = spawnDummy(Vec3(from.x - 10.0f, from.y + 150.0f, 0.0f), 30.0f);
    frame();
    ASSERT_TRUE(holdFire(true));
    frames(2);
    auto* copy = mirror<Weapon>(*client, weapon);
    ASSERT_NE(nullptr, copy);
    for (const Weapon* w : {weapon, copy}) {
        for (BasicLink* node = w->_firstChild; node; node = node->_next) {
            EXPECT_TRUE(static_cast<BulletBeam*>(node)->_bFiring);
        }
    }
    // The first press pulsed both beams at once; both lock the one circle
    // and each pulse of each beam strikes it.
    ASSERT_GE(dummy.first->hits.size(), 2u);
    EXPECT_EQ(circleOf(dummy.first), firstBeam(*weapon)->_lockedTarget.get());
    const size_t hitsBefore = dummy.first->hits.size();
    frames(8);  // 0.4 s of held fire: two more pulses of each beam
    EXPECT_EQ(hitsBefore + 4, dummy.first->hits.size());
    EXPECT_EQ(std::vector<int>(dummy.first->hits.size(), 245), dummy.first->hits);

    as(server.get(), [&] { weapon->setPowerLevel(0); });
    BulletBeam* rebuilt = firstBeam(*weapon);
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_FALSE(rebuilt->_bFiring);
    frames(5);
    // Held fire pulsed the new beam, and the lock switched it on.
    EXPECT_TRUE(rebuilt->_bFiring);
    EXPECT_EQ(circleOf(dummy.first), rebuilt->_lockedTarget.get());
    EXPECT_EQ(40, dummy.first->hits.back());

    ASSERT_FALSE(holdFire(false));
    frames(2);
    EXPECT_FALSE(rebuilt->_bFiring);
    EXPECT_EQ(nullptr, rebuilt->_lockedTarget.get());
    auto* rebuiltCopy = mirror<BulletBeam>(*client, rebuilt);
    ASSERT_NE(nullptr, rebuiltCopy);
    EXPECT_FALSE(rebuiltCopy->_bFiring);
    EXPECT_EQ(nullptr, rebuiltCopy->_lockedTarget.get());
    const size_t hitsReleased = dummy.first->hits.size();
    frames(8);
    EXPECT_EQ(hitsReleased, dummy.first->hits.size());
}

// Without beams a shot only kicks the ship back.
TEST_F(BeamWeaponTest, ShotWithoutBeamsKicksTheShipBack) {
    Weapon* weapon = arm(PLASMA_RIFLE, -1);
    ship()->_kickbackMagnitude = 0.0f;
    const int firedBefore = controller()->waveStats.shotsFired.get();
    as(server.get(), [&] { weapon->shoot(); });
    EXPECT_FLOAT_EQ(-8.0f, ship()->_kickbackMagnitude);
    EXPECT_EQ(firedBefore, controller()->waveStats.shotsFired.get());
}

// A level change through the ship replaces the weapon: while fire is held,
// the new weapon takes the held button as a new press and switches its
// beams on at once, on every peer.
TEST_F(BeamWeaponTest, ReplacedWeaponUnderHeldFireSwitchesItsBeamsOnAsANewPress) {
    arm(PLASMA_RIFLE, 3);
    ASSERT_TRUE(holdFire(true));
    as(server.get(), [&] { ship()->setWeapon(PLASMA_RIFLE, 4); });
    frames(2);
    Weapon* weapon = ship()->weapon();
    BulletBeam* beam = firstBeam(*weapon);
    ASSERT_NE(nullptr, beam);
    EXPECT_EQ(800, beam->damageAmount);
    EXPECT_TRUE(beam->_bFiring);
    auto* copy = mirror<BulletBeam>(*client, beam);
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->_bFiring);
}

}  // namespace

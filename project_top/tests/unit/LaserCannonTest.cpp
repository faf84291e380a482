/*
 * Plays a game with a server and a client and checks the laser cannon on both: which rays a level
 * builds, what a single pulse strikes, and what a full shot does. The tests get the weapon from
 * arm(), turn its children into comparable views with raysOf(), and measure the client's flashes
 * with flashLengths(). Weapon calls run on the server inside as(), and frames have to pass before
 * the client's copy, its flashes or its dummies are read. Flashes and dummies outlast a single
 * pulse, so the tests clear them between measurements.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/MathConstants.h"
#include "effects/EffectLaser.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/EnemySession.h"
#include "weapons/BulletLaserCannon1.h"
#include "weapons/BulletLaserCannon2.h"
#include "weapons/BulletLaserCannon3.h"
#include "weapons/WeaponLaserCannon.h"
#include "world/Angles.h"
#include "world/HitCircle.h"

namespace {

// One ray as a level builds it: its class and its place.
struct RayView {
    // A short tag from rayKindOf(), or the raw type name for a class it does not know, so that a
    // failed comparison still tells what was found.
    std::string kind;
    float x;
    float y;
    float heading;
};

// typeid matches the exact dynamic class, where a dynamic_cast would also accept a subclass. The
// object must not be null, since typeid on a dereferenced null pointer throws.
std::string rayKindOf(const JexBase* object) {
    const std::type_info& type = typeid(*object);
    if (type == typeid(BulletLaserCannon)) return "R0";
    if (type == typeid(BulletLaserCannon1)) return "R1";
    if (type == typeid(BulletLaserCannon2)) return "R2";
    if (type == typeid(BulletLaserCannon3)) return "R3";
    return type.name();
}

// Keeps the order of the child list, which the level test compares index by index.
std::vector<RayView> raysOf(const Weapon& weapon) {
    std::vector<RayView> rays;
    for (BasicLink* node = weapon._firstChild; node; node = node->_next) {
        // An unchecked cast: each child of the weapon has to be a GameObject.
        const auto* ray = static_cast<const GameObject*>(node);
        if (!ray->isSkipped()) {
            rays.push_back({rayKindOf(ray), ray->position.x, ray->position.y, ray->_heading});
        }
    }
    return rays;
}

// A solo game; the session enters the rays' flash art and sound.
class LaserCannonTest : public EnemySession {
protected:
    PlayerObject* ship() const { return player()->ship(); }

    // The ship has flown in and stands still where the rays start.
    Weapon* arm(int level) {
        frames(40);
        // The weapon is set on the server alone; the two frames after it give the client time to
        // build the copy that the level test looks up.
        as(server.get(), [&] { ship()->setWeapon(LASER_CANNON, level); });
        frames(2);
        return ship()->weapon();
    }

    // The flashes on the client's effect layer, with their lengths.
    std::vector<float> flashLengths() const {
        std::vector<float> lengths;
        const JexBase* layer = controllerOf(*client)->midEffectLayer;
        for (BasicLink* node = layer->_firstChild; node; node = node->_next) {
            // The layer can hold other effects, which the cast passes over.
            if (const auto* flash = dynamic_cast<const EffectLaser*>(node)) {
                const Vec3& a = flash->_startFlare.get()->position;
                const Vec3& b = flash->_endFlare.get()->position;
                // The flash's length is taken as the distance between its two flares, which sit on
                // the ray's ends. Both flares must still exist here.
                lengths.push_back(std::hypot(b.x - a.x, b.y - a.y));
            }
        }
        return lengths;
    }
};

TEST_F(LaserCannonTest, LevelsBuildTheirRaysOutsideInOnEveryPeer) {
    // Lists the expected rays in child order: outer pair, inner pair, centre. A null name leaves
    // its pair out. The two rays of a pair mirror each other in x and in tilt, pi/64 being about
    // 2.8 degrees and pi/128 about 1.4.
    auto rays = [](const char* centre, const char* pair10, const char* pair20) {
        std::vector<RayView> set;
        if (pair20) {
            set.push_back({pair20, 20, -10, kHeadingUp - kPi / 64});
            set.push_back({pair20, -20, -10, kHeadingUp + kPi / 64});
        }
        if (pair10) {
            set.push_back({pair10, 10, 5, kHeadingUp - kPi / 128});
            set.push_back({pair10, -10, 5, kHeadingUp + kPi / 128});
        }
        set.push_back({centre, 0, 12, kHeadingUp});
        return set;
    };
    struct Case {
        int level;
        std::vector<RayView> rays;
    };
    // The levels sit on the edges of the steps: 3 and 4 on either side of the inner pair's
    // arrival, 7 and 8 of the outer pair's, 19 and 20 of the outer pair's change from R2 to R3.
    // Level -1 still gives a cannon, but one without rays.
    const std::vector<Case> cases = {
        {-1, {}},
        {0, rays("R0", nullptr, nullptr)},
        {3, rays("R3", nullptr, nullptr)},
        {4, rays("R3", "R0", nullptr)},
        {7, rays("R3", "R3", nullptr)},
        {8, rays("R3", "R3", "R0")},
        {10, rays("R3", "R3", "R2")},
        {19, rays("R3", "R3", "R2")},
        {20, rays("R3", "R3", "R3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Weapon* weapon = arm(c.level);
        ASSERT_TRUE(dynamic_cast<WeaponLaserCannon*>(weapon));
        auto* copy = mirror<Weapon>(*client, weapon);
        ASSERT_NE(nullptr, copy);
        for (const Weapon* w : {weapon, copy}) {
            const std::vector<RayView> actual = raysOf(*w);
            ASSERT_EQ(c.rays.size(), actual.size());
            for (size_t i = 0; i < actual.size(); ++i) {
                EXPECT_EQ(c.rays[i].kind, actual[i].kind) << i;
                EXPECT_FLOAT_EQ(c.rays[i].x, actual[i].x) << i;
                EXPECT_FLOAT_EQ(c.rays[i].y, actual[i].y) << i;
                // The tolerance stays well below the smallest tilt, pi/128 or about 0.0245, so a
                // ray with the wrong tilt still fails.
                EXPECT_NEAR(c.rays[i].heading, actual[i].heading, 2e-3f) << i;
            }
        }
        // Walks both lists in step, skipped rays included, as each ray must carry the same UID on
        // server and client. The walk ends with the shorter list.
        for (BasicLink *a = weapon->_firstChild, *b = copy->_firstChild; a && b;
             a = a->_next, b = b->_next) {
            EXPECT_EQ(static_cast<JexBase*>(a)->objectUID, static_cast<JexBase*>(b)->objectUID);
        }
    }
}

// One pulse of a level-0 centre ray (100 damage, half-width 4) among circles
// placed from its origin: which circle is struck and how long the client's
// flash is. The view is 600 high.
TEST_F(LaserCannonTest, PulseStrikesOnlyTheNearestTouchedCircle) {
    struct Circle {
        float dx;
        float dy;
        float radius;
    };
    struct Case {
        const char* name;
        std::vector<Circle> circles;
        int struck;  // index into circles, -1 for none
        float length;
    };
    // A circle on the axis stops the ray at its near edge: 100 - 10 = 90. Off the axis the reach
    // is radius plus half-width, 10 + 4 = 14, so 12 is struck and 15 is missed.
    const std::vector<Case> cases = {
        {"nothing in the way", {}, -1, 600.0f},
        {"the nearer of two stacked, listed second", {{0, 300, 10}, {0, 100, 10}}, 1, 90.0f},
        {"a tie goes to the earlier listed", {{0, 100, 10}, {0, 100, 10}}, 0, 90.0f},
        // 12 off the axis: beyond the radius, within radius plus half-width;
        // the ray stops at the centre's projection.
        {"grazed by the half-width", {{12, 200, 10}}, 0, 200.0f},
        {"beside the ray", {{15, 200, 10}}, -1, 600.0f},
        {"containing the origin", {{0, 2, 20}}, 0, 0.0f},
        {"beyond the view's height", {{0, 700, 10}}, -1, 600.0f},
    };
    Weapon* weapon = arm(0);
    auto* ray = dynamic_cast<BulletLaserCannon*>(weapon->_firstChild);
    ASSERT_NE(nullptr, ray);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 from = ray->origin();
        std::vector<std::pair<DamageDummy*, DamageDummy*>> dummies;
        for (const Circle& circle : c.circles) {
            dummies.push_back(
                spawnDummy(Vec3(from.x + circle.dx, from.y + circle.dy, 0.0f), circle.radius));
        }
        frame();
        // Flashes left from the case before would be counted with this one.
        as(client, [&] { controllerOf(*client)->midEffectLayer->releaseChildren(); });
        const int firedBefore = controller()->waveStats.shotsFired.get();
        // Pulses the ray directly instead of shooting the weapon, so the counter rises by one.
        as(server.get(), [&] { ray->pulse(); });
        frames(1);
        EXPECT_EQ(firedBefore + 1, controller()->waveStats.shotsFired.get());
        for (size_t i = 0; i < dummies.size(); ++i) {
            // The whole list of hits is compared, so a second hit on the struck circle fails too.
            // With struck at -1 no index matches and every dummy must stay unhurt.
            const std::vector<int> expected =
                int(i) == c.struck ? std::vector<int>{100} : std::vector<int>{};
            EXPECT_EQ(expected, dummies[i].first->hits) << i;
            EXPECT_EQ(expected, dummies[i].second->hits) << i;
        }
        const std::vector<float> flashes = flashLengths();
        ASSERT_EQ(1u, flashes.size());
        EXPECT_NEAR(c.length, flashes[0], 0.5f);
        for (auto& pair : dummies) {
            for (DamageDummy* dummy : {pair.first, pair.second}) {
                // The ray and ship serve all cases, so the old dummies are killed and their
                // circles switched off on both sides; otherwise they could stop the next case's
                // pulse.
                dummy->bDead = true;
                static_cast<HitCircle*>(dummy->_hitCircles._firstChild)->_bActive = false;
            }
        }
        frames(2);
    }
}

// A shot sends the fire call and pulses every ray; the ship kicks back.
TEST_F(LaserCannonTest, ShotPulsesEveryRayAndKicksTheShipBack) {
    // Level 8 has five rays, the centre and two pairs, hence the five shots counted and the five
    // flashes below.
    Weapon* weapon = arm(8);
    // Starts from zero, so that the -8 below is this shot's kick alone.
    ship()->_kickbackMagnitude = 0.0f;
    const int firedBefore = controller()->waveStats.shotsFired.get();
    as(client, [&] { controllerOf(*client)->midEffectLayer->releaseChildren(); });
    as(server.get(), [&] { weapon->shoot(); });
    frames(1);
    EXPECT_EQ(firedBefore + 5, controller()->waveStats.shotsFired.get());
    EXPECT_FLOAT_EQ(-8.0f, ship()->_kickbackMagnitude);
    EXPECT_EQ(5u, flashLengths().size());
}

}  // namespace

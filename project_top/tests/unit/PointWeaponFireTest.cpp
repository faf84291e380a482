/*
 * Checks the shots that three point weapons make at chosen power levels: their classes, offsets,
 * headings and order. A test describes the expected volley by adding up centre shots and mirrored
 * pairs, arms the ship, fires once from a known origin and compares the server's shot layer with
 * that description. The pattern tests then run a frame and look at the client's copies and at the
 * shot counters on both sides. The server layer is emptied before a volley, so what it holds
 * afterwards came from that volley alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/MathConstants.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/EnemySession.h"
#include "weapons/BulletIonBlaster.h"
#include "weapons/BulletIonBlasterStrong.h"
#include "weapons/BulletNeutron.h"
#include "weapons/BulletNeutron1.h"
#include "weapons/BulletNeutron2.h"
#include "weapons/BulletUtensilFork.h"
#include "weapons/BulletUtensilForkStrong.h"
#include "weapons/PlayerShots.h"
#include "weapons/WeaponUtensilPoker.h"
#include "world/Angles.h"

namespace {

// One shot as a fire body made it: its class, its offset from the origin
// and its heading.
struct ShotView {
    // A short name from shotKindOf, such as "ion" or "N1", so that expected volleys stay readable.
    std::string kind;
    float dx;
    float dy;
    float heading;
};

// Lets PrintToString show a whole volley when the shot counts differ.
std::ostream& operator<<(std::ostream& out, const ShotView& shot) {
    return out << shot.kind << " (" << shot.dx << ", " << shot.dy << ") " << shot.heading;
}

using Shots = std::vector<ShotView>;

// A centre shot and mirrored pairs, in firing order; a pair's +x shot turns
// right by the angle.
Shots operator+(Shots a, const Shots& b) {
    // The left side is taken by value, so a named volley such as strongFan can be extended
    // repeatedly without changing.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Shots centre(const char* kind, float dy = 0.0f, float heading = kHeadingUp) {
    return {{kind, 0.0f, dy, heading}};
}
// Headings grow counterclockwise, so subtracting the turn leans the +x shot to the right. For
// example, pair("ion", 10, -5, t) gives (10, -5) at up minus t, then (-10, -5) at up plus t.
Shots pair(const char* kind, float dx, float dy, float turn) {
    return {{kind, dx, dy, kHeadingUp - turn}, {kind, -dx, dy, kHeadingUp + turn}};
}

std::string shotKindOf(const JexBase* object) {
    // typeid compares the exact class, so a strong shot is not taken for a plain one even if it
    // derives from it. An unlisted class yields its type name, which then shows up in the failed
    // comparison.
    const std::type_info& type = typeid(*object);
    if (type == typeid(BulletIonBlaster)) return "ion";
    if (type == typeid(BulletIonBlasterStrong)) return "strong";
    if (type == typeid(BulletNeutron)) return "N0";
    if (type == typeid(BulletNeutron1)) return "N1";
    if (type == typeid(BulletNeutron2)) return "N2";
    if (type == typeid(BulletUtensilFork)) return "F";
    if (type == typeid(BulletUtensilForkStrong)) return "S";
    return type.name();
}

class PointWeaponFireTest : public EnemySession {
protected:
    PlayerObject* ship() const { return player()->ship(); }

    // Arms the ship with a fresh weapon of the type at the level.
    Weapon* arm(int type, int level) {
        as(server.get(), [&] { ship()->setWeapon(type, level); });
        frame();
        return ship()->weapon();
    }

    // One shot of the weapon from the origin on the server; the shots it made.
    Shots fire(Weapon* weapon, const Vec3& origin) {
        // Clears the previous volley, and the frame after it lets the release take effect before
        // new shots are made.
        as(server.get(), [&] { controller()->playerShotLayer->netReleaseChildren(); });
        frame();
        // Zeroed so that the magnitude read after firing comes from this shot and is not left over
        // from an earlier one.
        ship()->_kickbackFactor = 0.0f;
        ship()->_kickbackMagnitude = 0.0f;
        as(server.get(), [&] { weapon->fire(origin.x, origin.y, origin.z); });
        // Read with no frame in between, so the shots still stand where they were made and their
        // offsets are exact.
        return shotsOf(*server, origin);
    }

    static Shots shotsOf(const NetRole& role, const Vec3& origin) {
        Shots shots;
        const JexBase* layer = rootOf(role)->gameController->playerShotLayer;
        // Walks the layer in list order, which the comparisons take as firing order. The cast
        // relies on the layer holding nothing but game objects.
        for (BasicLink* node = layer->_firstChild; node; node = node->_next) {
            const auto* shot = static_cast<const GameObject*>(node);
            shots.push_back({shotKindOf(shot), shot->position.x - origin.x,
                             shot->position.y - origin.y, shot->_heading});
        }
        return shots;
    }

    static void expectShots(const Shots& expected, const Shots& actual) {
        // A fatal failure leaves this helper only, which is enough to keep the loop below from
        // indexing past the shorter list.
        ASSERT_EQ(expected.size(), actual.size()) << testing::PrintToString(actual);
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(expected[i].kind, actual[i].kind);
            EXPECT_NEAR(expected[i].dx, actual[i].dx, 1e-3f);
            EXPECT_NEAR(expected[i].dy, actual[i].dy, 1e-3f);
            EXPECT_NEAR(expected[i].heading, actual[i].heading, 1e-5f);
        }
    }

    struct Case {
        int level;
        Shots shots;
    };

    // Every level's first shot: the shots on the server, the same kinds and
    // headings on the client, each counted once as fired on both, and the
    // ship kicked back whatever the level.
    void expectPatterns(int type, const std::vector<Case>& cases) {
        // Away from zero, so a shot that ignored the origin it was given would show a wrong
        // offset.
        const Vec3 origin(-64.0f, -200.0f, 0.0f);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.level);
            Weapon* weapon = arm(type, c.level);
            // Both counters are read after arming and before firing, and only their growth is
            // checked, as they keep running from level to level.
            const int firedBefore = controller()->waveStats.shotsFired.get();
            const int clientFiredBefore = controllerOf(*client)->waveStats.shotsFired.get();
            expectShots(c.shots, fire(weapon, origin));
            // Holds for the negative levels too, which make no shots at all but still kick the
            // ship.
            EXPECT_FLOAT_EQ(-16.0f, ship()->_kickbackMagnitude);
            // Carries the shots to the client. Time passes in this frame, so below only the kinds
            // and headings of the copies are compared, not their offsets.
            frame();
            Shots copies = shotsOf(*client, origin);
            ASSERT_EQ(c.shots.size(), copies.size());
            for (size_t i = 0; i < copies.size(); ++i) {
                EXPECT_EQ(c.shots[i].kind, copies[i].kind);
                EXPECT_NEAR(c.shots[i].heading, copies[i].heading, 1e-5f);
            }
            const int count = int(c.shots.size());
            EXPECT_EQ(firedBefore + count, controller()->waveStats.shotsFired.get());
            EXPECT_EQ(clientFiredBefore + count, controllerOf(*client)->waveStats.shotsFired.get());
        }
    }
};

TEST_F(PointWeaponFireTest, IonBlasterFansByPowerLevel) {
    // The fan's unit angle, 5.625 degrees; the inner pair turns by one unit and the outer pair by
    // two.
    const float t = kPi / 32.0f;
    const Shots strongFan =
        centre("strong") + pair("strong", 10, -5, t) + pair("strong", 20, -10, 2 * t);
    // Levels 10 and 19 pin both ends of one range, and 31 shows that nothing changes past 20. From
    // 20 on, a third pair starts at the same points as the second but turns by 3t, 16.875 degrees,
    // making seven shots.
    expectPatterns(
        ION_BLASTER,
        {
            {-1, {}},
            {0, centre("ion")},
            {1, pair("ion", 7, 0, 0)},
            {2, centre("ion") + pair("ion", 10, -5, 0)},
            {3, centre("ion") + pair("ion", 10, -5, t)},
            {4, centre("strong") + pair("ion", 10, -5, t)},
            {5, centre("ion") + pair("ion", 10, -5, t) + pair("ion", 20, -10, 2 * t)},
            {6, centre("strong") + pair("ion", 10, -5, t) + pair("ion", 20, -10, 2 * t)},
            {7, centre("ion") + pair("strong", 10, -5, t) + pair("ion", 20, -10, 2 * t)},
            {8, centre("strong") + pair("strong", 10, -5, t) + pair("ion", 20, -10, 2 * t)},
            {9, centre("ion") + pair("strong", 10, -5, t) + pair("strong", 20, -10, 2 * t)},
            {10, strongFan},
            {19, strongFan},
            {20, strongFan + pair("strong", 20, -10, 3 * t)},
            {31, strongFan + pair("strong", 20, -10, 3 * t)},
        });
}

TEST_F(PointWeaponFireTest, NeutronGunFormationsByPowerLevel) {
    // This gun never turns its shots: power shows only in kind, number and spacing. From level 8
    // the centre shot starts 5 units ahead, and at 20 the outer pair moves from 24 to 26 units
    // out.
    const Shots wide = centre("N2", 5) + pair("N2", 14, -5, 0) + pair("N1", 24, -10, 0);
    expectPatterns(NEUTRON_GUN,
                   {
                       {-3, {}},
                       {0, centre("N0")},
                       {1, centre("N1")},
                       {2, pair("N0", 10, -5, 0)},
                       {3, centre("N1") + pair("N0", 14, -5, 0)},
                       {4, centre("N0") + pair("N1", 14, -5, 0)},
                       {5, centre("N1") + pair("N1", 14, -5, 0)},
                       {6, centre("N2") + pair("N1", 14, -5, 0)},
                       {7, centre("N1") + pair("N2", 14, -5, 0)},
                       {8, centre("N2", 5) + pair("N1", 14, -5, 0) + pair("N0", 24, -10, 0)},
                       {9, centre("N2", 5) + pair("N1", 14, -5, 0) + pair("N1", 24, -10, 0)},
                       {10, wide},
                       {19, wide},
                       {20, centre("N2", 5) + pair("N2", 14, -5, 0) + pair("N2", 26, -10, 0)},
                       {40, centre("N2", 5) + pair("N2", 14, -5, 0) + pair("N2", 26, -10, 0)},
                   });
}

// A fresh Poker's first shot has the closed phase: its side forks fly
// straight up.
TEST_F(PointWeaponFireTest, UtensilPokerFansByPowerLevelInTheClosedPhase) {
    // Level 0 is the exception in the table below: its lone fork starts the cycle turned by pi/64
    // to the right.
    const Shots strong5 = centre("S") + pair("S", 10, -5, 0) + pair("S", 20, -10, 0);
    expectPatterns(UTENSIL_POKER,
                   {
                       {-1, {}},
                       {0, centre("F", 0, kHeadingUp - kPi / 64)},
                       {1, pair("F", 7, 0, 0)},
                       {2, centre("F") + pair("F", 10, -5, 0)},
                       {3, centre("F") + pair("F", 10, -5, 0)},
                       {4, centre("S") + pair("F", 10, -5, 0)},
                       {5, centre("F") + pair("F", 10, -5, 0) + pair("F", 20, -10, 0)},
                       {6, centre("S") + pair("F", 10, -5, 0) + pair("F", 20, -10, 0)},
                       {7, centre("F") + pair("S", 10, -5, 0) + pair("F", 20, -10, 0)},
                       {8, centre("S") + pair("S", 10, -5, 0) + pair("F", 20, -10, 0)},
                       {9, centre("F") + pair("S", 10, -5, 0) + pair("S", 20, -10, 0)},
                       {10, strong5},
                       {19, strong5},
                       {20, strong5 + pair("F", 30, -15, 0)},
                   });
}

// The fan opens over the cycle of four shots: each pair spreads by its own
// step times 0, 1, 2, 1; the centre of level 2 and up never turns.
TEST_F(PointWeaponFireTest, UtensilPokerFanOpensAndClosesOverFourShots) {
    const Vec3 origin(0.0f, -200.0f, 0.0f);
    const float u = kPi / 64.0f;
    struct Step {
        int level;
        Shots shots;
    };
    for (int level : {0, 1, 2, 20}) {
        SCOPED_TRACE(level);
        // Armed once per level and then fired five times, because the phase lives in the weapon
        // and a fresh one would start over.
        Weapon* weapon = arm(UTENSIL_POKER, level);
        for (int shot = 0; shot < 5; ++shot) {
            SCOPED_TRACE(shot);
            // The fifth shot is back at 0, which proves that the cycle wraps after four.
            const float open = float(std::vector<int>{0, 1, 2, 1, 0}[shot]);
            Shots expected;
            switch (level) {
                case 0:
                    // The single fork swings to both sides instead of opening: the factors are -1,
                    // 0, 1, 0, -1 times u.
                    expected = centre("F", 0, kHeadingUp + (open - 1.0f) * u);
                    break;
                case 1:
                    expected = pair("F", 7, 0, open * u);
                    break;
                case 2:
                    expected = centre("F") + pair("F", 10, -5, open * u);
                    break;
                default:
                    // With u at 2.8125 degrees, the widest shot (open = 2) turns the three pairs
                    // by 11.25, 22.5 and 33.75 degrees.
                    expected = centre("S") + pair("S", 10, -5, open * 2 * u) +
                               pair("S", 20, -10, open * 4 * u) + pair("F", 30, -15, open * 6 * u);
                    break;
            }
            expectShots(expected, fire(weapon, origin));
        }
        // The count runs on past the cycle's length instead of wrapping to 1. The cast is valid
        // because arm was given UTENSIL_POKER.
        EXPECT_EQ(5, static_cast<WeaponUtensilPoker*>(weapon)->_shotCount);
    }
}

TEST_F(PointWeaponFireTest, WeaponSoundRisesWithThePowerLevelWithoutRandomSpread) {
    // The values lie on the line (level - 5) * 0.05, with the level held to 0..10: level 1 gives
    // -0.2, while -4 gives the same as 0 and 27 the same as 10.
    const std::vector<std::pair<int, float>> cases = {{-4, -0.25f}, {0, -0.25f}, {1, -0.2f},
                                                      {5, 0.0f},    {10, 0.25f}, {27, 0.25f}};
    for (const auto& [level, pitch] : cases) {
        EXPECT_NEAR(pitch, PlayerShots::pitchOffset(level), 1e-6f) << level;
    }
}

}  // namespace

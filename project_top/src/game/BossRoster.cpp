/*
 * Looks up which boss a planet has, how many of them come and where they start, then puts a ring
 * of chickens into the stream for each one. bossesOf() only reads tables and gives x positions as
 * fractions of the frame's width. spawnPlanetBoss() multiplies them by that width and calls
 * standIn() once per boss.
 */
#include "game/BossRoster.h"

#include <cmath>

#include "core/UString.h"
#include "enemies/Chicken.h"
#include "enemies/EnemyGroupStream.h"
#include "game/AnimatorSequence.h"
#include "game/AnimatorSpin.h"
#include "game/WaveFrame.h"

namespace {

using Roster = BossRoster;

const Roster::BossKind kBossOfPlanet[] = {
    Roster::BOSS_CHICKEN1,         Roster::BOSS_UFO1, Roster::BOSS_MOTHER_HEN,
    Roster::BOSS_CHICKEN_CLOTHED1, Roster::BOSS_UFO2, Roster::BOSS_SPHERE_SHIP,
    Roster::BOSS_CHICKEN2,         Roster::BOSS_UFO3, Roster::BOSS_CHICKEN_CLOTHED2,
    Roster::BOSS_CHICKEN3,         Roster::BOSS_UFO4, Roster::BOSS_CHICKEN_CLOTHED3,
    Roster::BOSS_YOLK_STAR};
// Taken from the table itself, so planets 0 to 12 have a boss and a longer table needs no second
// change.
constexpr int kPlanets = int(sizeof kBossOfPlanet / sizeof *kBossOfPlanet);

// Indexed directly by BossKind, so the order has to follow the enumeration and a new kind needs
// its name at the same place.
const char* const kNames[] = {"none",
                              "BossChicken1",
                              "BossUfo1",
                              "BossMotherHen",
                              "BossChickenClothed1",
                              "BossUfo2",
                              "BossSphereShip",
                              "BossChicken2",
                              "BossUfo3",
                              "BossChickenClothed2",
                              "BossChicken3",
                              "BossUfo4",
                              "BossChickenClothed3",
                              "BossYolkStar"};

// The stand-in until the bosses are wired in: a slowly turning ring of
// tough chickens where the boss would start.
constexpr int kStandInChickens = 8;
constexpr float kStandInRadius = 70.0f;
constexpr int kStandInToughness = 10;

EnemyGroup* standIn(const WaveFrame& frame, float x) {
    auto* ring = frame.make<EnemyGroup>();
    ring->construct();
    WaveFrame::announce(ring);
    ring->_motion->setOutput(x, 0.4f * float(frame.H), 0.0f, 0.0f, 0.0f);
    auto* spin = frame.make<AnimatorSpin>();
    spin->setSpin(0.0f, 0.5f);
    WaveFrame::addStep(*ring, WaveFrame::announce(spin));
    for (int i = 0; i < kStandInChickens; ++i) {
        Chicken* chicken = frame.chicken();
        chicken->setBank(true);
        // Multiplies the health that the frame's chicken already has, so the ring keeps any
        // scaling made there.
        chicken->setHealth(chicken->_health * kStandInToughness);
        ring->addMember(chicken);
        // Spreads the chickens evenly over a full turn: i = 2 gives 2/8 of it, a right angle, so
        // that chicken sits at about (0, 70) from the ring's centre.
        const float a = float(i) / float(kStandInChickens) * 6.2831855f;
        chicken->_motion->setOutput(kStandInRadius * std::cos(a), kStandInRadius * std::sin(a),
                                    0.0f, 0.0f, 1.0f);
    }
    return ring;
}

}  // namespace

BossRoster::PlanetBosses BossRoster::bossesOf(int planet) {
    PlanetBosses bosses;
    // A planet outside the table gets the default PlanetBosses, and the array is not read.
    if (planet < 0 || planet >= kPlanets) return bosses;
    bosses.kind = kBossOfPlanet[planet];
    if (bosses.kind == BOSS_CHICKEN2) {
        bosses.count = 2;
        // With a frame 800 wide, the two bosses start at x -400 and 400.
        bosses.initialX[0] = -0.5f;
        bosses.initialX[1] = 0.5f;
    } else if (bosses.kind == BOSS_CHICKEN3) {
        bosses.count = 4;
        const float xs[MAX_BOSSES] = {-0.75f, -0.25f, 0.25f, 0.75f};
        for (int i = 0; i < MAX_BOSSES; ++i) bosses.initialX[i] = xs[i];
    } else {
        bosses.count = 1;
    }
    return bosses;
}

const char* BossRoster::name(BossKind kind) {
    // There is no range check, so the kind must be one of the table's entries.
    return kNames[kind];
}

void BossRoster::spawnPlanetBoss(int planet, const WaveFrame& frame, EnemyGroupStream& stream) {
    const PlanetBosses bosses = bossesOf(planet);
    for (int i = 0; i < bosses.count; ++i) {
        JexNetwork::currentRole()->consoleLine(
            "spawnPlanetBoss", formatString("A stand-in for %s at x %.0f", name(bosses.kind),
                                            bosses.initialX[i] * float(frame.W)));
        stream.addMember(standIn(frame, bosses.initialX[i] * float(frame.W)));
    }
}

/*
 * Turns a planet number into its end bosses and puts them in the wave's stream. spawnPlanetBoss()
 * asks bossesOf() for kind, count and starting fractions, scales each fraction by the frame's W
 * and has makeBoss() pick the class. The template then makes, constructs and announces the object
 * before it joins the stream.
 */
#include "campaign/BossRoster.h"

#include "bosses/BossChicken1.h"
#include "bosses/BossChicken2.h"
#include "bosses/BossChicken3.h"
#include "bosses/BossChickenClothed1.h"
#include "bosses/BossChickenClothed2.h"
#include "bosses/BossChickenClothed3.h"
#include "bosses/BossMotherHen.h"
#include "bosses/BossSphereShip.h"
#include "bosses/BossUfo1.h"
#include "bosses/BossUfo2.h"
#include "bosses/BossUfo3.h"
#include "bosses/BossUfo4.h"
#include "bosses/BossYolkStar.h"
#include "campaign/WaveFrame.h"
#include "enemies/EnemyGroupStream.h"
#include "world/ReplicatedSpawn.h"

namespace {

using Roster = BossRoster;

// The planet number is the index, so the order matters: an entry put in the middle moves every
// later planet to another boss. kPlanets follows the table's length by itself.
const Roster::BossKind kBossOfPlanet[] = {
    Roster::BOSS_CHICKEN1,         Roster::BOSS_UFO1, Roster::BOSS_MOTHER_HEN,
    Roster::BOSS_CHICKEN_CLOTHED1, Roster::BOSS_UFO2, Roster::BOSS_SPHERE_SHIP,
    Roster::BOSS_CHICKEN2,         Roster::BOSS_UFO3, Roster::BOSS_CHICKEN_CLOTHED2,
    Roster::BOSS_CHICKEN3,         Roster::BOSS_UFO4, Roster::BOSS_CHICKEN_CLOTHED3,
    Roster::BOSS_YOLK_STAR};
constexpr int kPlanets = int(sizeof kBossOfPlanet / sizeof *kBossOfPlanet);

// A boss of the class: created, registered, constructed and announced.
template <class Boss, class... Args>
Boss* boss(const WaveFrame& frame, Args... args) {
    Boss* made = ReplicatedSpawn::make<Boss>();
    made->construct(args...);
    return ReplicatedSpawn::announce(made);
}

// Only the three unclothed chicken kinds take the starting x; for the others it is dropped. The
// switch has no default, so a compiler that checks enum switches can point out a kind without a
// case.
Enemy* makeBoss(Roster::BossKind kind, const WaveFrame& frame, float x) {
    switch (kind) {
        case Roster::BOSS_CHICKEN1:
            return boss<BossChicken1>(frame, x);
        case Roster::BOSS_CHICKEN2:
            return boss<BossChicken2>(frame, x);
        case Roster::BOSS_CHICKEN3:
            return boss<BossChicken3>(frame, x);
        case Roster::BOSS_CHICKEN_CLOTHED1:
            return boss<BossChickenClothed1>(frame);
        case Roster::BOSS_CHICKEN_CLOTHED2:
            return boss<BossChickenClothed2>(frame);
        case Roster::BOSS_CHICKEN_CLOTHED3:
            return boss<BossChickenClothed3>(frame);
        case Roster::BOSS_UFO1:
            return boss<BossUfo1>(frame);
        case Roster::BOSS_UFO2:
            return boss<BossUfo2>(frame);
        case Roster::BOSS_UFO3:
            return boss<BossUfo3>(frame);
        case Roster::BOSS_UFO4:
            return boss<BossUfo4>(frame);
        case Roster::BOSS_MOTHER_HEN:
            return boss<BossMotherHen>(frame);
        case Roster::BOSS_SPHERE_SHIP:
            return boss<BossSphereShip>(frame);
        case Roster::BOSS_YOLK_STAR:
            return boss<BossYolkStar>(frame);
        case Roster::BOSS_NONE:
            break;
    }
    return nullptr;
}

}  // namespace

BossRoster::PlanetBosses BossRoster::bossesOf(int planet) {
    PlanetBosses bosses;
    // The untouched result has a count of zero, so spawnPlanetBoss() makes nothing and the null
    // from makeBoss() never reaches the stream.
    if (planet < 0 || planet >= kPlanets) return bosses;
    bosses.kind = kBossOfPlanet[planet];
    if (bosses.kind == BOSS_CHICKEN2) {
        bosses.count = 2;
        bosses.initialX[0] = -0.5f;
        bosses.initialX[1] = 0.5f;
    } else if (bosses.kind == BOSS_CHICKEN3) {
        bosses.count = 4;
        const float xs[MAX_BOSSES] = {-0.75f, -0.25f, 0.25f, 0.75f};
        for (int i = 0; i < MAX_BOSSES; ++i) bosses.initialX[i] = xs[i];
    } else {
        // A lone boss keeps the zero-initialised x, the middle of the view.
        bosses.count = 1;
    }
    return bosses;
}

void BossRoster::spawnPlanetBoss(int planet, const WaveFrame& frame, EnemyGroupStream& stream) {
    const PlanetBosses bosses = bossesOf(planet);
    for (int i = 0; i < bosses.count; ++i) {
        // With W at 400, planet 6 yields two bosses, at x -200 and 200.
        stream.addMember(makeBoss(bosses.kind, frame, bosses.initialX[i] * float(frame.W)));
    }
}

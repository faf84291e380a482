/*
 * Sorts each wave of the campaign into a kind and holds the generator calls for the waves that
 * have their own. A position within a planet goes through kindOf; for a generator wave, waveNumber
 * turns it into the global number that rowsOf looks up. With ten waves to a planet, the generator
 * positions are 1, 2, 4 and 7, so the wave numbers in the table end in 2, 3, 5 or 8. The positions
 * in kindOf and the table rows have to be changed together.
 */
#include "campaign/WaveTable.h"

#include "campaign/ChickenFormations.h"
#include "campaign/ChickenPatterns.h"
#include "campaign/ShipWaves.h"
#include "core/MathConstants.h"
#include "enemies/EnemyGroupBatch.h"
#include "enemies/EnemyGroupStream.h"

namespace {

using Frame = const WaveFrame&;

// Sorted by wave; a wave with two calls has two rows in call order.
const WaveTable::Row kWaveCalls[] = {
    {2, "createChickenAcrobatics",
     [](Frame f) -> EnemyGroup* {
         // The lambdas capture nothing, which lets them convert to the plain function pointer in
         // Row. The builder is a temporary that ends with this statement, so the returned group
         // must not depend on it.
         return ChickenPatterns(f).createChickenAcrobatics(16, 250.0f, false, false);
     }},
    {3, "createBalloons",
     [](Frame f) -> EnemyGroup* {
         // Waves 55 and 108 raise the first argument to 30 and 50 and lower the second to 1.0 and
         // 0.75.
         return ShipWaves(f).createBalloons(20, 1.5f, 50.0f, 75.0f, 3, 4);
     }},
    {5, "createMissileStrikeB",
     [](Frame f) -> EnemyGroup* { return ShipWaves(f).createMissileStrikeB(12, 0.5f, 250.0f); }},
    {8, "createGreatBall",
     [](Frame f) -> EnemyGroup* { return ChickenFormations(f).createGreatBall(2, 3); }},
    {12, "createChickenHarmonics",
     [](Frame f) -> EnemyGroup* { return ChickenPatterns(f).createChickenHarmonics(1); }},
    {13, "createChickenGeometry",
     [](Frame f) -> EnemyGroup* {
         return ChickenFormations(f).createChickenGeometry(10, 3, 100.0f);
     }},
    {15, "createEggDroneField",
     [](Frame f) -> EnemyGroup* {
         return ShipWaves(f).createEggDroneField(12, 1.0f, 3.0f, 100.0f, 0.5f, 3.0f, 3.0f);
     }},
    {18, "createSurrounded",
     [](Frame f) -> EnemyGroup* { return ChickenPatterns(f).createSurrounded(12, 250.0f); }},
    {22, "createChickenHuddle",
     [](Frame f) -> EnemyGroup* {
         // Waves 38 and 63 step up evenly from here: the first and third arguments grow by 1 each
         // time and the last by 15.
         return ChickenFormations(f).createChickenHuddle(10, 3, 5, 50.0f);
     }},
    {23, "createSaucers",
     [](Frame f) -> EnemyGroup* {
         // Waves 78 and 112 change only the first argument, to 35 and 40.
         return ShipWaves(f).createSaucers(20, 0.25f, 2.5f, 100.0f, 300.0f);
     }},
    {25, "createEggShipFlyBy",
     [](Frame f) -> EnemyGroup* {
         return ShipWaves(f).createEggShipFlyBy(18, 2.0f, 150.0f, true);
     }},
    {28, "createSquareDancing",
     [](Frame f) -> EnemyGroup* {
         return ChickenFormations(f).createSquareDancing(10, 3, 100.0f, 3, 3);
     }},
    {32, "createTerminators",
     [](Frame f) -> EnemyGroup* { return ChickenFormations(f).createTerminators(30, 4); }},
    {33, "createReinforcements",
     [](Frame f) -> EnemyGroup* { return ChickenFormations(f).createReinforcements(10, 50.0f); }},
    {35, "createChickenAcrobatics",
     [](Frame f) -> EnemyGroup* {
         // Wave 35 queues two groups. This row must stay directly before its partner, because
         // rowsOf reports a pointer to the first row and a count. The two calls differ only in
         // their last two flags.
         return ChickenPatterns(f).createChickenAcrobatics(10, 250.0f, false, false);
     }},
    {35, "createChickenAcrobatics",
     [](Frame f) -> EnemyGroup* {
         return ChickenPatterns(f).createChickenAcrobatics(10, 250.0f, true, true);
     }},
    {38, "createChickenHuddle",
     [](Frame f) -> EnemyGroup* {
         return ChickenFormations(f).createChickenHuddle(11, 3, 6, 65.0f);
     }},
    {52, "createGreatBall",
     [](Frame f) -> EnemyGroup* { return ChickenFormations(f).createGreatBall(3, 2); }},
    {53, "createEggShipsFromBehind",
     [](Frame f) -> EnemyGroup* {
         return ShipWaves(f).createEggShipsFromBehind(25, 1.0f, 3.0f, 100.0f, 200.0f);
     }},
    {55, "createBalloons",
     [](Frame f) -> EnemyGroup* {
         return ShipWaves(f).createBalloons(30, 1.0f, 50.0f, 100.0f, 0, 3);
     }},
    {58, "createSquareDancing",
     [](Frame f) -> EnemyGroup* {
         return ChickenFormations(f).createSquareDancing(10, 3, 125.0f, 4, 3);
     }},
    {62, "createChickenWave",
     [](Frame f) -> EnemyGroup* {
         // The last argument is two and a half times pi written out; wave 88 passes kTwoPi in the
         // same place.
         return ChickenFormations(f).createChickenWave(25, 1.0f, 75.0f, 7.8539815f);
     }},
    {63, "createChickenHuddle",
     [](Frame f) -> EnemyGroup* {
         return ChickenFormations(f).createChickenHuddle(12, 3, 7, 80.0f);
     }},
    {65, "createTerminators",
     [](Frame f) -> EnemyGroup* { return ChickenFormations(f).createTerminators(45, 6); }},
    {68, "createReinforcements",
     [](Frame f) -> EnemyGroup* { return ChickenFormations(f).createReinforcements(12, 100.0f); }},
    {72, "createEggDroneFieldB",
     [](Frame f) -> EnemyGroup* {
         return ShipWaves(f).createEggDroneFieldB(20, 1.0f, 3.0f, 150.0f, 0.5f, 3.0f, 3.0f);
     }},
    {73, "createMissileStrike",
     [](Frame f) -> EnemyGroup* { return ShipWaves(f).createMissileStrike(16, 0.25f, 300.0f); }},
    {75, "createSurrounded",
     [](Frame f) -> EnemyGroup* { return ChickenPatterns(f).createSurrounded(20, 400.0f); }},
    {78, "createSaucers",
     [](Frame f) -> EnemyGroup* {
         return ShipWaves(f).createSaucers(35, 0.25f, 2.5f, 100.0f, 300.0f);
     }},
    {82, "createChickenHarmonics",
     [](Frame f) -> EnemyGroup* { return ChickenPatterns(f).createChickenHarmonics(2); }},
    {83, "createReinforcements",
     [](Frame f) -> EnemyGroup* { return ChickenFormations(f).createReinforcements(15, 125.0f); }},
    {85, "createEggShipFlyBy",
     [](Frame f) -> EnemyGroup* {
         return ShipWaves(f).createEggShipFlyBy(24, 1.5f, 200.0f, false);
     }},
    {88, "createChickenWave",
     [](Frame f) -> EnemyGroup* {
         return ChickenFormations(f).createChickenWave(40, 0.75f, 100.0f, kTwoPi);
     }},
    {102, "createSquareDancing",
     [](Frame f) -> EnemyGroup* {
         return ChickenFormations(f).createSquareDancing(10, 3, 150.0f, 6, 2);
     }},
    {103, "createChickenGeometry",
     [](Frame f) -> EnemyGroup* {
         return ChickenFormations(f).createChickenGeometry(12, 5, 100.0f);
     }},
    {105, "createGreatBall",
     [](Frame f) -> EnemyGroup* { return ChickenFormations(f).createGreatBall(4, 1); }},
    {108, "createBalloons",
     [](Frame f) -> EnemyGroup* {
         return ShipWaves(f).createBalloons(50, 0.75f, 50.0f, 150.0f, 0, 1);
     }},
    {112, "createSaucers",
     [](Frame f) -> EnemyGroup* {
         return ShipWaves(f).createSaucers(40, 0.25f, 2.5f, 100.0f, 300.0f);
     }},
    {113, "createTerminators",
     [](Frame f) -> EnemyGroup* { return ChickenFormations(f).createTerminators(60, 8); }},
    {115, "createChickenAcrobatics",
     [](Frame f) -> EnemyGroup* {
         return ChickenPatterns(f).createChickenAcrobatics(14, 250.0f, false, false);
     }},
    {115, "createChickenAcrobatics",
     [](Frame f) -> EnemyGroup* {
         // Unlike the second call of wave 35, this one sets only the first of the two flags.
         return ChickenPatterns(f).createChickenAcrobatics(14, 250.0f, true, false);
     }},
    {118, "createSquareDancing",
     [](Frame f) -> EnemyGroup* {
         return ChickenFormations(f).createSquareDancing(10, 3, 150.0f, 4, 5);
     }},
};

// The planets whose every wave but the boss is a comet or a meteor wave.
constexpr int kCometPlanet = 5;
// Planet 5 covers waves 41 to 50 and planet 10 waves 91 to 100, which is why the table has no rows
// in those ranges.
constexpr int kMeteorPlanet = 10;

}  // namespace

// The order of the tests decides overlaps. The boss test comes first, so the last wave of the
// comet and meteor planets is still a boss; those planets return before the bonus test and so have
// no bonus wave. A planet with a single wave, such as a one-wave prologue, gives a boss at
// position 0.
WaveTable::WaveKind WaveTable::kindOf(int planet, int waveInPlanet, int wavesInPlanet) {
    if (waveInPlanet == wavesInPlanet - 1) return WAVE_BOSS;
    if (planet == kCometPlanet) return WAVE_COMET;
    if (planet == kMeteorPlanet) return WAVE_METEOR;
    if (waveInPlanet == wavesInPlanet - 2) return WAVE_BONUS;
    switch (waveInPlanet) {
        case 0:
        case 3:
        case 6:
            return WAVE_STANDARD;
        case 5:
            // Planet 2 at position 5 is 1 + 10 + 5 = 16, the closed wave; on the other planets
            // that reach this case, position 5 is an asteroid wave.
            return waveNumber(planet, waveInPlanet) == CLOSED_WAVE ? WAVE_CLOSED : WAVE_ASTEROIDS;
        default:
            return WAVE_GENERATOR;
    }
}

int WaveTable::waveNumber(int planet, int waveInPlanet) {
    // Planet 3 at position 4 gives 1 + 20 + 4 = 25. The prologue needs its own branch, since the
    // formula would give -9 for planet 0 at position 0.
    return planet == 0 ? waveInPlanet : 1 + 10 * (planet - 1) + waveInPlanet;
}

int WaveTable::rowsOf(int wave, const Row*& first) {
    // A wave without rows leaves the caller with null and a count of 0, not an old pointer.
    first = nullptr;
    int count = 0;
    for (const Row& row : kWaveCalls) {
        if (row.wave != wave) continue;
        // Only the first match is kept, so callers reach a second row as first[1]. That holds only
        // while rows of the same wave are neighbours in the table.
        if (count == 0) first = &row;
        ++count;
    }
    return count;
}

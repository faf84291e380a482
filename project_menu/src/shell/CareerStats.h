#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/GuardedInt.h"

// A career or a game's statistics: twenty counters and the seconds flown.
// It is stored byte for byte inside a profile, so its layout is fixed.
class CareerStats {
public:
    static constexpr int64_t BILLION = 1000000000;

    CareerStats();

    void reset();
    // Adds the other block into this one. The score is carried into
    // scoreBillions while it stays above one billion; a health total above one
    // billion is halved together with the damage, which keeps their ratio.
    void merge(const CareerStats& other);
    // The whole score: billions and the rest together.
    int64_t totalScore() const;

    GuardedInt score;
    GuardedInt scoreBillions;
    GuardedInt missionsFlown;
    GuardedInt missionsCompleted;
    GuardedInt wavesFlown;
    double time;
    GuardedInt shotsFired;
    GuardedInt shotsImpacted;
    GuardedInt missilesUsed;
    GuardedInt livesLost;
    GuardedInt powerupsSpawned;
    GuardedInt powerupsCollected;
    GuardedInt foodSpawned;
    GuardedInt foodCollected;
    GuardedInt coinsSpawned;
    GuardedInt coinsCollected;
    GuardedInt enemiesSpawned;
    GuardedInt enemiesKilled;
    GuardedInt healthSpawned;
    GuardedInt damageDealt;
    GuardedInt largestMultikill;
};

static_assert(sizeof(GuardedInt) == 264, "a counter's stored image is 264 bytes");
static_assert(std::is_standard_layout<CareerStats>::value, "stored byte for byte");
static_assert(std::is_trivially_copyable<CareerStats>::value, "stored byte for byte");
static_assert(sizeof(CareerStats) == 5288, "stored career size");
static_assert(offsetof(CareerStats, score) == 0, "career layout");
static_assert(offsetof(CareerStats, scoreBillions) == 264, "career layout");
static_assert(offsetof(CareerStats, missionsFlown) == 528, "career layout");
static_assert(offsetof(CareerStats, missionsCompleted) == 792, "career layout");
static_assert(offsetof(CareerStats, wavesFlown) == 1056, "career layout");
static_assert(offsetof(CareerStats, time) == 1320, "career layout");
static_assert(offsetof(CareerStats, shotsFired) == 1328, "career layout");
static_assert(offsetof(CareerStats, shotsImpacted) == 1592, "career layout");
static_assert(offsetof(CareerStats, missilesUsed) == 1856, "career layout");
static_assert(offsetof(CareerStats, livesLost) == 2120, "career layout");
static_assert(offsetof(CareerStats, powerupsSpawned) == 2384, "career layout");
static_assert(offsetof(CareerStats, powerupsCollected) == 2648, "career layout");
static_assert(offsetof(CareerStats, foodSpawned) == 2912, "career layout");
static_assert(offsetof(CareerStats, foodCollected) == 3176, "career layout");
static_assert(offsetof(CareerStats, coinsSpawned) == 3440, "career layout");
static_assert(offsetof(CareerStats, coinsCollected) == 3704, "career layout");
static_assert(offsetof(CareerStats, enemiesSpawned) == 3968, "career layout");
static_assert(offsetof(CareerStats, enemiesKilled) == 4232, "career layout");
static_assert(offsetof(CareerStats, healthSpawned) == 4496, "career layout");
static_assert(offsetof(CareerStats, damageDealt) == 4760, "career layout");
static_assert(offsetof(CareerStats, largestMultikill) == 5024, "career layout");

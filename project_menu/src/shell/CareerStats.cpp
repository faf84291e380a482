#include "shell/CareerStats.h"

#include <algorithm>

CareerStats::CareerStats() {
    reset();
}

void CareerStats::reset() {
    for (GuardedInt* counter :
         {&score,         &scoreBillions,   &missionsFlown,     &missionsCompleted,
          &wavesFlown,    &shotsFired,      &shotsImpacted,     &missilesUsed,
          &livesLost,     &powerupsSpawned, &powerupsCollected, &foodSpawned,
          &foodCollected, &coinsSpawned,    &coinsCollected,    &enemiesSpawned,
          &enemiesKilled, &healthSpawned,   &damageDealt,       &largestMultikill})
        counter->set(0);
    time = 0.0;
}

void CareerStats::merge(const CareerStats& other) {
    // Summed in 64 bits, so that two large scores neither wrap nor lose a
    // carry; every whole billion above one billion moves out, so what stays
    // fits 32 bits again. Exactly one billion stays where it is.
    int64_t sum = int64_t(score.get()) + other.score.get();
    int64_t billions = int64_t(scoreBillions.get()) + other.scoreBillions.get();
    if (sum > BILLION) {
        const int64_t carried = (sum - 1) / BILLION;
        sum -= carried * BILLION;
        billions += carried;
    }
    score.set(int(sum));
    scoreBillions.set(int(billions));

    missionsFlown.add(other.missionsFlown.get());
    missionsCompleted.add(other.missionsCompleted.get());
    wavesFlown.add(other.wavesFlown.get());
    time += other.time;

    shotsFired.add(other.shotsFired.get());
    shotsImpacted.add(other.shotsImpacted.get());
    missilesUsed.add(other.missilesUsed.get());
    livesLost.add(other.livesLost.get());
    powerupsSpawned.add(other.powerupsSpawned.get());
    powerupsCollected.add(other.powerupsCollected.get());
    foodSpawned.add(other.foodSpawned.get());
    foodCollected.add(other.foodCollected.get());
    coinsSpawned.add(other.coinsSpawned.get());
    coinsCollected.add(other.coinsCollected.get());
    enemiesSpawned.add(other.enemiesSpawned.get());
    enemiesKilled.add(other.enemiesKilled.get());

    // Health and damage are summed in 64 bits too: halving a sum that wrapped
    // would break their ratio, the wave progress.
    int64_t health = int64_t(healthSpawned.get()) + other.healthSpawned.get();
    int64_t damage = int64_t(damageDealt.get()) + other.damageDealt.get();
    if (health > BILLION) {
        health /= 2;
        damage /= 2;
    }
    healthSpawned.set(int(health));
    damageDealt.set(int(damage));

    largestMultikill.set(std::max(largestMultikill.get(), other.largestMultikill.get()));
}

int64_t CareerStats::totalScore() const {
    return int64_t(scoreBillions.get()) * BILLION + score.get();
}

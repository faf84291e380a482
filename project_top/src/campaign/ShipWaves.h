#pragma once

class EnemyGroupStream;
class WaveFrame;

// The waves of ships and odd machines: egg ships from behind and flying by,
// saucers, balloon chickens, egg-drone fields and homing missile strikes.
// Each shows its titles and zone, fills a stream of its own and returns it;
// the stream lets the enemies in one after another. Whoever flies across
// the view ends when its motion is done.
class ShipWaves {
public:
    explicit ShipWaves(const WaveFrame& frame) : _frame(frame) {}

    // Egg ships rising from below in random lanes, weaving.
    EnemyGroupStream* createEggShipsFromBehind(int count, float separationMin, float separationMax,
                                               float speedMin, float speedMax);
    // Egg ships from the lower corners, alternating sides, leaving through
    // the upper part of the view; around a safe zone at the centre when
    // bSafeZone is set.
    EnemyGroupStream* createEggShipFlyBy(int count, float separation, float speed, bool bSafeZone);
    // Saucers crossing left to right at a random height; the bigger, the faster.
    EnemyGroupStream* createSaucers(int count, float separationMin, float separationMax,
                                    float speedMin, float speedMax);
    // Balloon chickens drifting across from either side, bobbing.
    EnemyGroupStream* createBalloons(int count, float separation, float speedMin, float speedMax,
                                     int stageMin, int stageMax);
    // Single drones rising straight up, facing away from the centre.
    EnemyGroupStream* createEggDroneField(int count, float separationMin, float separationMax,
                                          float speed, float fireDelayMin, float fireDelayMax,
                                          float fireInterval);
    // Pairs of drones back to back, rising straight up as one group.
    EnemyGroupStream* createEggDroneFieldB(int count, float separationMin, float separationMax,
                                           float speed, float fireDelayMin, float fireDelayMax,
                                           float fireInterval);
    // Homing rockets from alternate sides, top to bottom, pointing inwards.
    EnemyGroupStream* createMissileStrike(int count, float separation, float speed);
    // Homing rockets falling in from above the top edge in a row.
    EnemyGroupStream* createMissileStrikeB(int count, float separation, float speed);

private:
    EnemyGroupStream* stream(double separationMin, double separationMax) const;
    void missileTitles() const;
    void eggDroneTitles() const;

    const WaveFrame& _frame;
};

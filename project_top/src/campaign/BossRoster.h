#pragma once

class EnemyGroupStream;
class WaveFrame;

// Which boss ends each planet, and the one place that makes it. The boss
// wave asks the roster for the planet's bosses and queues them in the
// wave's stream.
class BossRoster {
public:
    enum BossKind {
        BOSS_NONE,
        BOSS_CHICKEN1,
        BOSS_UFO1,
        BOSS_MOTHER_HEN,
        BOSS_CHICKEN_CLOTHED1,
        BOSS_UFO2,
        BOSS_SPHERE_SHIP,
        BOSS_CHICKEN2,
        BOSS_UFO3,
        BOSS_CHICKEN_CLOTHED2,
        BOSS_CHICKEN3,
        BOSS_UFO4,
        BOSS_CHICKEN_CLOTHED3,
        BOSS_YOLK_STAR,
    };

    static constexpr int MAX_BOSSES = 4;

    // The bosses of one planet, in the order they are made, each with its
    // starting x as a fraction of the view's half width.
    struct PlanetBosses {
        BossKind kind = BOSS_NONE;
        int count = 0;
        float initialX[MAX_BOSSES] = {};
    };

    // None for a planet outside 0 to 12.
    static PlanetBosses bossesOf(int planet);
    // Makes the planet's bosses and queues them in the stream, in order.
    static void spawnPlanetBoss(int planet, const WaveFrame& frame, EnemyGroupStream& stream);
};

/*
 * Fills in the small variant's numbers and drops.
 */
#include "bosses/BossChicken3.h"

JEX_REGISTER_CLASS_BY_HASH(BossChicken3, 0xada3914fu, BossChicken, Creation::SENT);

BossChicken3::BossChicken3() {
    _initialHealth = 40000;
    _points = 100000;
    _pathSpeed = 100.0f;
    _attackDelayMin = 0.5;
    _attackDelayMax = 2.0;
    _eggSpeedMin = 50.0f;
    _eggSpeedMax = 250.0f;
    // Also shrinks the hit circle radii, egg offsets and death effects: the middle circle's 50
    // becomes 35.
    _bossScale = 0.7f;
    setDrop(DROP_ATOM, 0.5f, 1);
    setDrop(DROP_GIFT, 1.0f, 1);
    setDrop(DROP_FOOD7, 1.0f, 1);
    setDrop(DROP_FOOD6, 1.0f, 1);
    setDrop(DROP_FOODSMALL, 1.0f, 1);
    setDrop(DROP_FOOD0, 1.0f, 3);
}

/*
 * Fills in one variant's numbers and drops; entry, roaming and attacks are inherited, including
 * the default roaming rectangle and the 3 second initial attack delay.
 */
#include "bosses/BossChicken2.h"

JEX_REGISTER_CLASS_BY_HASH(BossChicken2, 0xada3914eu, BossChicken, Creation::SENT);

BossChicken2::BossChicken2() {
    _initialHealth = 60000;
    _points = 100000;
    _pathSpeed = 80.0f;
    _attackDelayMin = 0.25;
    _attackDelayMax = 1.5;
    _eggSpeedMin = 50.0f;
    _eggSpeedMax = 200.0f;
    setDrop(DROP_GIFT, 1.0f, 1);
    setDrop(DROP_FOOD8, 1.0f, 1);
    setDrop(DROP_FOOD7, 1.0f, 1);
    setDrop(DROP_FOOD6, 1.0f, 1);
    setDrop(DROP_FOODSMALL, 1.0f, 1);
    setDrop(DROP_FOOD0, 1.0f, 5);
}

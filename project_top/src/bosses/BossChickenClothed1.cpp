#include "bosses/BossChickenClothed1.h"

JEX_REGISTER_CLASS_BY_HASH(BossChickenClothed1, 0xf0bd742au, BossChickenClothed, Creation::SENT);

BossChickenClothed1::BossChickenClothed1() {
    _pieceCount = 7;
    _healthPerPiece = 2000;
    _points = 75000;
    _pathSpeed = 100.0f;
    _attackDelayMin = 4.0;
    _attackDelayMax = 5.0;
    _eggSpeedMin = 100.0f;
    _eggSpeedMax = 200.0f;
}

#include "bosses/BossChickenClothed2.h"

JEX_REGISTER_CLASS_BY_HASH(BossChickenClothed2, 0xf0bd742bu, BossChickenClothed, Creation::SENT);

BossChickenClothed2::BossChickenClothed2() {
    _pieceCount = 9;
    _healthPerPiece = 2500;
    _points = 300000;
    _pathSpeed = 150.0f;
    _attackDelayMin = 3.0;
    _attackDelayMax = 4.0;
    _eggSpeedMin = 100.0f;
    _eggSpeedMax = 250.0f;
}

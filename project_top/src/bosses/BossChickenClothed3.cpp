#include "bosses/BossChickenClothed3.h"

JEX_REGISTER_CLASS_BY_HASH(BossChickenClothed3, 0xf0bd742cu, BossChickenClothed, Creation::SENT);

BossChickenClothed3::BossChickenClothed3() {
    _pieceCount = 11;
    _healthPerPiece = 3000;
    _points = 600000;
    _pathSpeed = 200.0f;
    _attackDelayMin = 2.0;
    _attackDelayMax = 3.0;
    _eggSpeedMin = 100.0f;
    _eggSpeedMax = 300.0f;
}

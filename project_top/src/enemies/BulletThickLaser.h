#pragma once

#include "enemies/BulletZigZag.h"

// The turrets' thick green laser shot, flying straight from the muzzle.
class BulletThickLaser : public BulletZigZag {
    JEX_DECLARE_CLASS()

public:
    BulletThickLaser();

    // Launches the shot on every peer; an enemy's shot has no owner.
    void construct(GameObject* owner, float x, float y, float z, float heading, float speed);
};

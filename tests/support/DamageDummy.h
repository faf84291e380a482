#pragma once

#include <vector>

#include "world/GameObject.h"

// A target for the weapon tests that records the damage reaching its own
// peer's copy.
class DamageDummy : public GameObject {
public:
    int takeDamage(GameObject* from, int amount, int type, Vec3 at, HitCircle* areaHit) override {
        hits.push_back(amount);
        return GameObject::takeDamage(from, amount, type, at, areaHit);
    }
    std::vector<int> hits;
};

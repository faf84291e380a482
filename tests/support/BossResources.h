#pragma once

#include "support/ChickenUfoBossResources.h"
#include "support/YolkHenSphereResources.h"

// What every boss of the campaign looks up by name, for tests whose waves
// reach the planets' bosses.
class BossResources {
public:
    explicit BossResources(EffectTextures& textures)
        : _chickenUfo(textures), _yolkHenSphere(textures) {}

private:
    ChickenUfoBossResources _chickenUfo;
    YolkHenSphereResources _yolkHenSphere;
};

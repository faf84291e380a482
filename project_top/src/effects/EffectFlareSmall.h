#pragma once

#include "gfx/Renderable.h"

// A spark that swells from nothing to full size and back within one second
// while it turns, then marks itself dead.
class EffectFlareSmall : public Renderable {
public:
    EffectFlareSmall(float x, float y, float z);
    ~EffectFlareSmall() override;

    void tick(double t, double dt) override;

    float _progress = 0.0f;
    float _progressRate = 1.0f;
};

#pragma once

#include "gfx/Renderable.h"

class Texture;

// A frying pan that glints back and forth once a second; it shows its first
// frame from its first tick on.
class PropFryingPan : public Renderable {
public:
    PropFryingPan();
    void tick(double t, double dt) override;

    Texture* _frames;
    float _animPhase;
};

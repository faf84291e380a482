#pragma once

#include "gfx/Renderable.h"

class Texture;

// A flying saucer cycling its frames twice a second; it shows its first
// frame from its first tick on.
class PropSaucer : public Renderable {
public:
    PropSaucer();
    void tick(double t, double dt) override;

    Texture* _frames;
    float _animPhase;
};

#pragma once

#include "gfx/Renderable.h"

// A single flickering glow that shrinks away linearly over 1 / rate seconds,
// trembling by a fresh random factor each tick; then it marks itself dead.
// Sizes up to 2 use the skin of that index of "flareSmall", larger ones
// "flareBig:0" at half the size.
class Flare : public Renderable {
public:
    Flare(float x, float y, float z, UColor colour, float size, double rate, int32_t index);
    ~Flare() override;

    // Keeps its own age: a flare has no children and no state in use.
    void tick(double t, double dt) override;

    float _age = 0.0f;
    float _size;
    double _rate;
};

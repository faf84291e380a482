#pragma once

#include "gfx/Renderable.h"

// A coloured twinkle of the galaxy map: it grows from nothing to full size
// and shrinks back while turning by 5 radians, over 1 to 2 seconds, then
// marks itself dead.
class PropGlint : public Renderable {
public:
    static constexpr int COLOURS = 8;

    PropGlint(float x, float y, float z);
    void tick(double t, double dt) override;

    float _phase = 0.0f;
    float _rate;
};

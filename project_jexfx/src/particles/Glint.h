#pragma once

#include "gfx/Renderable.h"

// A twinkling star that spins outward, easing to a stop, and shrinks away over
// 1 / rate seconds; then it marks itself dead. Always drawn, no bounding circle.
class Glint : public Renderable {
public:
    // Draws one random number for the starting spin.
    Glint(float x, float y, float z, float travel, float direction, UColor colour, double rate);
    ~Glint() override;

    void tick(double t, double dt) override;

    Vec3 _start;
    Vec3 _end;
    double _rate;
    float _spin;
};

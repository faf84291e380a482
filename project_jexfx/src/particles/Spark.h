#pragma once

#include "gfx/Renderable.h"

class Quad;

// A streak of light flying out of a burst: its head eases out over the full
// travel while its tail starts a quarter of the life later and runs a quarter
// further, so the streak grows, shrinks, and ends where the tail catches the
// head (three quarters of 1 / rate seconds). Always drawn, no bounding circle.
class Spark : public Renderable {
public:
    Spark(Quad* sparkSkin, float x, float y, float z, float travel, float heading, UColor colour,
          double rate);
    ~Spark() override;

    void tick(double t, double dt) override;

    Vec3 _start;
    float _heading;
    float _travel;
    double _rate;
    Vec3 _headingVector;
};

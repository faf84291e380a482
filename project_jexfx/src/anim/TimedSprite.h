#pragma once

#include "gfx/Renderable.h"

// A sprite with the timing of a text box: it waits for its start delay,
// fades in, stays, fades out at the end of its lifetime and then always marks
// itself dead. Outside the fades it is fully opaque.
class TimedSprite : public Renderable {
public:
    // Ticks its state machine and children first.
    void tick(double t, double dt) override;
    // Nothing while the start delay runs.
    void draw() override;

    double startDelay = 0.0;
    double lifetime = 999999.0;
    double fadeInTime = 0.0;
    double fadeOutTime = 0.0;
    double age = 0.0;
};

#pragma once

#include "gfx/Renderable.h"

class Skin;

// One symbol of an animated text line: it waits for its start, pops in
// within POP_TIME growing out of its rest point with an overshoot, stands,
// fades over the last FADE_TIME of its life and then dies. Its age is its
// own state clock.
class AnimatedLetter : public Renderable {
public:
    static constexpr double POP_TIME = 0.25;
    static constexpr double FADE_TIME = 0.25;

    // A null skin makes a letter that shows nothing but lives its time (a
    // space). restX is the symbol's left edge.
    AnimatedLetter(Skin* letterSkin, float restX, float restY, float restZ, float rise,
                   double start, double life);

    void tick(double t, double dt) override;

    // The scale during the pop-in at its fraction f (0 to 1): 0 before, a
    // sine arch peaking near 1.414, about 1 at the end.
    static float popScale(float f);

    float _restX;
    float _restY;
    float _restZ;
    double _start;
    double _life;
    float _rise;
};

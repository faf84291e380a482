#pragma once

#include "gfx/Camera.h"

// A waypoint of a BlenderCamera: its eye is the position the view glides to,
// after a delay, over a duration, along an easing curve. It is a child of the
// blending camera, which counts its delay down and ticks it.
class TimedCamera : public Camera {
public:
    // Advances the move until it has arrived; children are not ticked.
    void tick(double t, double dt) override;

    int32_t _curve = 5;
    double _duration = 1.0;
    double _elapsed = 0.0;
    float _progress = 0.0f;
    double _delay = 0.0;
};

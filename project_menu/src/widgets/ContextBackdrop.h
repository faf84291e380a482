#pragma once

#include "blend/ContextBlender.h"

// The menu backdrop: a starfield whose camera rises at 16 units per second,
// so that the stars drift down the screen. Menu screens name it as their
// background; it moves only while such a screen is on top.
class ContextBackdrop : public ContextBlender {
public:
    ContextBackdrop();
    ~ContextBackdrop() override;

    // The starfield, then the camera's rest position rises by 16 × dt; the
    // camera follows in its view update later in the same tick.
    void tickContents(double t, double dt) override;

    static constexpr float RISE_SPEED = 16.0f;
};

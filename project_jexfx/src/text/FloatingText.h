#pragma once

#include "core/Vec3.h"
#include "text/TextBox.h"

// A text box that drifts at a constant velocity and fades out over its last
// quarter second: score pop-ups and short notices.
class FloatingText : public TextBox {
public:
    FloatingText(FontQuad* font, float x, float y, float z, const UString& text, UColor color,
                 float vx, float vy, float vz, double lifetime);

    // Moves on every tick, while waiting for its start delay and after it
    // marked itself dead too.
    void tick(double t, double dt) override;

    Vec3 velocity;
};

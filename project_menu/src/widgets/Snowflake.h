#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

// One flake of a snowfall: the skin "snowFlake:0" at a third of its size,
// never culled. Its snowfall moves it.
class Snowflake : public Renderable {
public:
    // A missing skin is fatal.
    Snowflake();
    ~Snowflake() override;

    // Radians in [0, 2π): drives the sway and the tumble.
    float _phase = 0.0f;
    // Where the flake is before its sway is added.
    Vec3 _basePosition;

    static constexpr float SCALE = 0.3f;
};

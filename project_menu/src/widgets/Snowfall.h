#pragma once

#include <memory>

#include "core/JexBase.h"

class Camera;
class Snowflake;

// 128 snowflakes that fall, sway from side to side, tumble, and wrap around
// an area of the screen's size (times a scale) centred on a camera's eye. The
// flakes are not children: the snowfall ticks and draws them itself.
class Snowfall : public JexBase {
public:
    // Borrows the camera. Flakes start at random places in the area, between
    // the screen plane and two thirds of the way to the eye.
    Snowfall(Camera* camera, float areaScale);
    ~Snowfall() override;

    // Wraps, sways, drops and turns every flake; no state machine, no
    // children.
    void tick(double t, double dt) override;
    // Every flake, in order.
    void draw() override;

    static constexpr int FLAKE_COUNT = 128;
    // Units per second.
    static constexpr float FALL_SPEED = 64.0f;
    static constexpr float SWAY = 16.0f;
    // Radians per second.
    static constexpr float PHASE_SPEED = 2.0f;

    // v taken into [low, high] by whole spans of (high - low): unchanged
    // inside, moved by one span just outside, brought back from any
    // distance, and put at low when it is not finite.
    static float wrap(float v, float low, float high);

    // Borrowed.
    Camera* _camera;
    std::unique_ptr<Snowflake[]> _flakes;
    const int _flakeCount = FLAKE_COUNT;
    float _areaScale;
};

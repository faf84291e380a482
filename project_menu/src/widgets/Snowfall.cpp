#include "widgets/Snowfall.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "gfx/Camera.h"
#include "widgets/Snowflake.h"

Snowfall::Snowfall(Camera* camera, float areaScale)
    : _camera(camera), _flakes(new Snowflake[FLAKE_COUNT]), _areaScale(areaScale) {
    const float w = Camera::fovWidth();
    const float h = Camera::fovHeight();
    for (int i = 0; i < _flakeCount; ++i) {
        Snowflake& flake = _flakes[size_t(i)];
        flake._phase = cosmeticRandom() * kTwoPi;
        flake._basePosition.z = float(-(int(w) / 3)) * cosmeticRandom();
        flake._basePosition.y = -0.5f * areaScale * h + cosmeticRandom() * areaScale * h;
        flake._basePosition.x = -0.5f * areaScale * w + cosmeticRandom() * areaScale * w;
    }
}

Snowfall::~Snowfall() = default;

float Snowfall::wrap(float v, float low, float high) {
    if (v >= low && v <= high) return v;
    if (!std::isfinite(v)) return low;
    const float span = high - low;
    float offset = std::fmod(v - low, span);
    if (offset < 0.0f) offset += span;
    return low + offset;
}

// The wrap comes before the move, so a flake may stand up to one frame's
// fall beyond the area before it comes back at the other side.
void Snowfall::tick(double, double dt) {
    const float halfWidth = _areaScale * Camera::fovWidth() / 2;
    const float halfHeight = _areaScale * Camera::fovHeight() / 2;
    const Vec3& eye = _camera->_eye;
    const float left = eye.x - halfWidth;
    const float right = eye.x + halfWidth;
    const float bottom = eye.y - halfHeight;
    const float top = eye.y + halfHeight;
    const bool bAreaKnown =
        right > left && top > bottom && std::isfinite(right - left) && std::isfinite(top - bottom);
    for (int i = 0; i < _flakeCount; ++i) {
        Snowflake& flake = _flakes[size_t(i)];
        Vec3& base = flake._basePosition;
        if (bAreaKnown) {
            base.x = wrap(base.x, left, right);
            base.y = wrap(base.y, bottom, top);
        }
        flake._phase = wrap(flake._phase + PHASE_SPEED * float(dt), 0.0f, kTwoPi);
        if (flake._phase >= kTwoPi) flake._phase -= kTwoPi;
        base.y -= FALL_SPEED * float(dt);
        flake.position = Vec3(base.x + SWAY * std::cos(flake._phase), base.y, base.z);
        flake.rotation = Vec3(flake._phase, flake._phase, 0.0f);
        flake.updateVisuals();
    }
}

void Snowfall::draw() {
    for (int i = 0; i < _flakeCount; ++i) _flakes[size_t(i)].draw();
}

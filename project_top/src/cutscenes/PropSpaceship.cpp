/*
 * Keeps the ship's heading apart from the prop's own rotation. Each tick eases the thrust, wraps
 * the heading, picks a frame for it and places sprite and exhaust from the prop's position and
 * scale, so a change to the prop shows after its next tick.
 */
#include "cutscenes/PropSpaceship.h"

#include <algorithm>
#include <cmath>

#include "anim/Interpolate.h"
#include "core/MathConstants.h"
#include "cutscenes/PropFrames.h"
#include "files/Resources.h"
#include "gfx/Texture.h"

namespace {

// The seam of the sprite sheet lies at a quarter turn.
constexpr float kSeam = kHalfPi;

}  // namespace

PropSpaceship::PropSpaceship()
    : _thrust(0, 4.0f, true, false), _frames(findResource<Texture>("spaceship360")) {
    _thrust.setValue(1.0f);
}

int PropSpaceship::frameFor(float heading, int n, bool& bMirrored) {
    const float h = heading < kPi / 2.0f ? heading + kTwoPi : heading;
    const float d = std::min(1.0f, std::max(0.0f, (h - kSeam) / kTwoPi));
    // With n = 5, a heading of 3.4 gives d = 0.29 and e = 2, so frame 2 mirrored; a heading of 0.3
    // gives d = 0.80 and e = 6, so frame 2 again, unmirrored.
    const int e = int(d * float(2 * n - 2));
    bMirrored = e < n;
    const int frame = bMirrored ? n - 1 - e : e - n + 1;
    return std::min(n - 1, std::max(0, frame));
}

void PropSpaceship::tick(double t, double dt) {
    _thrust.tick(t, dt);
    _shipHeading = wrapAngle(_shipHeading);
    bool bMirrored = false;
    const int frame = frameFor(_shipHeading, PropFrames::count(_frames), bMirrored);
    const Vec3 spriteScale(bMirrored ? -scale.x : scale.x, scale.y, scale.z);
    _sprite.set(PropFrames::frame(_frames, frame), &position, &rotation, &spriteScale);

    const float h = _shipHeading < kPi / 2.0f ? _shipHeading + kTwoPi : _shipHeading;
    const float sy = scale.y;
    // The flame sits against the heading, 16 scaled units away horizontally but only 12
    // vertically.
    const Vec3 flameAt(position.x - 16.0f * sy * std::cos(h),
                       position.y - 16.0f * sy * 0.75f * std::sin(h), position.z);
    const Vec3 flameTurn(0.0f, 0.0f, h);
    _exhaust.set(nullptr, &flameAt, &flameTurn, nullptr);
    _exhaust.setThrust(16.0f * sy, sy * _thrust.value);
    _exhaust.tick(t, dt);
}

void PropSpaceship::draw() {
    _exhaust.draw();
    _sprite.draw();
}

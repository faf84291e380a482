/*
 * Runs a sprite through delay, fades and death by counting its age and deriving the opacity from
 * it.
 */
#include "anim/TimedSprite.h"

void TimedSprite::tick(double t, double dt) {
    Renderable::tick(t, dt);
    if (startDelay > 0.0) {
        startDelay -= dt;
        if (startDelay > 0.0) return;
    }
    if (age >= lifetime) {
        bDead = true;
        return;
    }
    age += dt;
    float share;
    if (fadeInTime > 0.0 && age < fadeInTime) {
        share = float(age / fadeInTime);
    } else if (fadeOutTime > 0.0 && age > lifetime - fadeOutTime) {
        // With lifetime 2, fadeOutTime 0.5 and age 1.75 the share is 0.25 / 0.5 = 0.5, giving
        // alpha 127.
        share = float((lifetime - age) / fadeOutTime);
    } else {
        color.a = 255;
        return;
    }
    // The last tick may jump past the lifetime: the share is clamped, not wrapped.
    if (share < 0.0f) share = 0.0f;
    if (share > 1.0f) share = 1.0f;
    color.a = uint8_t(int(share * 255.0f));
}

void TimedSprite::draw() {
    if (startDelay <= 0.0) Renderable::draw();
}

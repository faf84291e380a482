#pragma once

#include <functional>

#include "core/Vec3.h"

class JexBase;

// The burst of a ship's death, in play and in the story scenes alike. Its
// sound and shake stay with the caller: play shakes the play field, a story
// scene its own camera.
class ShipExplosion {
public:
    // Makes the burst's pieces at the point and hands each to add in drawing
    // order, so that the caller puts them on its own layer: white smoke and
    // sparks with the detail setting above Low, then the white explosion.
    static void make(const Vec3& at, const std::function<void(JexBase*)>& add);
};

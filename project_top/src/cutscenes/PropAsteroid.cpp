/*
 * Moves a rock in a straight line by its drift times the tick length and picks its picture from a
 * phase that runs independently of the movement.
 */
#include "cutscenes/PropAsteroid.h"

#include "core/CosmeticRandom.h"
#include "cutscenes/PropFrames.h"
#include "files/Resources.h"
#include "gfx/Texture.h"

PropAsteroid::PropAsteroid(float x, float y, float z, float vx, float vy, float vz)
    : _drift(vx, vy, vz), _animPhase(cosmeticRandom()) {
    // Phase and speed are both random, so rocks shown together do not change frames in step.
    _animSpeed = 0.5f + 0.5f * cosmeticRandom();
    _frames = findResource<Texture>("asteroidLava");
    position = Vec3(x, y, z);
    updateVisuals();
}

void PropAsteroid::tick(double, double dt) {
    const float step = float(dt);
    position = Vec3(position.x + _drift.x * step, position.y + _drift.y * step,
                    position.z + _drift.z * step);
    _animPhase = PropFrames::advance(_animPhase, _animSpeed, dt);
    // The skin is passed on only when the frame has changed.
    Skin* next =
        PropFrames::frame(_frames, PropFrames::saw(_animPhase, PropFrames::count(_frames)));
    set(next != skin ? next : nullptr, nullptr, nullptr, nullptr);
}

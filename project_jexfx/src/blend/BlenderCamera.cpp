/*
 * Computes the camera's position afresh on each postTick by folding its waypoints over the rest
 * position, then adds the roll and the view offset. The offset goes into separate applied vectors,
 * so it never accumulates in the eye or target.
 */
#include "blend/BlenderCamera.h"

#include <cmath>

#include "blend/TimedCamera.h"
#include "core/Interpolation.h"

namespace {

// The roll oscillates at this many radians per second.
constexpr double kShakeFrequency = 32.0;

}  // namespace

BlenderCamera::BlenderCamera() : _restPosition(_eye) {}

void BlenderCamera::shake(double magnitude, double duration) {
    _shakeMagnitude = magnitude;
    _shakeDuration = duration;
    _shakeTime = 0.0;
}

void BlenderCamera::setPosition(float x, float y, float z) {
    _restPosition = Vec3(x, y, z);
    _eye = _restPosition;
    _target.x = x;
    _target.y = y;
    releaseAllChildren();
    applyViewOffset();
}

void BlenderCamera::postTick(double t, double dt) {
    const Vec3 position = blendWaypoints(t, dt);
    _eye = position;
    _target.x = position.x;
    _target.y = position.y;
    rollShake(dt);
    applyViewOffset();
}

// A waypoint still waiting for its delay neither moves nor blends, but it
// still counts as the previous one for the waypoint after it.
Vec3 BlenderCamera::blendWaypoints(double t, double dt) {
    Vec3 position = _restPosition;
    TimedCamera* previous = nullptr;
    BasicLink* next;
    for (BasicLink* node = _firstChild; node; node = next) {
        next = node->_next;
        if (node->bDead || node->bDetached) continue;
        // The cast is unchecked: children of this camera must be TimedCamera objects.
        auto* waypoint = static_cast<TimedCamera*>(node);
        if (waypoint->_delay > 0.0) {
            waypoint->_delay -= dt;
        } else {
            waypoint->tick(t, dt);
            // position is both input and result, which chains the waypoints: if the first has
            // reached 10 and the second aims at 20 with a share of 0.5, the result is 15.
            interpolateVec3(position, position, waypoint->_eye, waypoint->_progress,
                            unsigned(waypoint->_curve));
            if (previous && waypoint->_progress >= 1.0f) {
                unlinkChild(previous);
                delete previous;
            }
        }
        previous = waypoint;
    }
    return position;
}

void BlenderCamera::rollShake(double dt) {
    if (!(_shakeDuration > _shakeTime)) return;
    _shakeTime += dt;
    if (_shakeTime < 0.0) _shakeTime = 0.0;
    // Stopping exactly at the duration makes the remaining time 0, so the last roll written is 0
    // and the view ends level.
    if (_shakeTime > _shakeDuration) _shakeTime = _shakeDuration;
    _roll = float(std::cos(kShakeFrequency * _shakeTime) * (_shakeDuration - _shakeTime) *
                  _shakeMagnitude);
}

void BlenderCamera::applyViewOffset() {
    _appliedEye = Vec3(viewOffset(0) + _eye.x, viewOffset(1) + _eye.y, _eye.z);
    _appliedTarget = Vec3(viewOffset(0) + _target.x, viewOffset(1) + _target.y, _target.z);
}

#pragma once

#include "core/Vec3.h"
#include "gfx/Camera.h"

class TimedCamera;

// A camera that glides through a queue of waypoints (TimedCamera children,
// in the order appended) and can roll the view in a decaying shake. Each
// waypoint blends from the position the earlier ones reached to its own, so a
// chain makes one continuous path; when a waypoint arrives, the one before it
// is no longer needed and is released.
class BlenderCamera : public Camera {
public:
    BlenderCamera();

    // Starts a roll shake of the given amplitude factor (radians per second
    // of shake left) and length, replacing one still running.
    void shake(double magnitude, double duration);
    // Places the view at once: rest position and eye (x, y, z), looking at
    // (x, y); every pending waypoint is released, so a running move stops.
    void setPosition(float x, float y, float z);
    // Runs after the context's contents moved: blends the waypoints, rolls
    // the shake and applies the view offset without cutting to whole units.
    void postTick(double t, double dt) override;

    Vec3 _restPosition;
    double _shakeDuration = 0.0;
    double _shakeTime = 0.0;
    double _shakeMagnitude = 0.0;

private:
    Vec3 blendWaypoints(double t, double dt);
    void rollShake(double dt);
    void applyViewOffset();
};

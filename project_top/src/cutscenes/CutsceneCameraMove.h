#pragma once

#include "blend/TimedCamera.h"

// A waypoint of a scene camera: eye at (x, y, depth) looking straight ahead.
// The scene completes it with a duration and a curve and appends it to its
// BlenderCamera.
class CutsceneCameraMove : public TimedCamera {
public:
    CutsceneCameraMove(float x, float y, float depth);
};

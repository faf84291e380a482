#pragma once

#include "core/Vec3.h"

// The rule by which objects that drift across the screen in a straight line
// are let go: beyond an edge of the view (the camera's whole-unit half of the
// field of view, widened by a margin) and still moving away from it, or at
// least not back towards it.
class FieldEdge {
public:
    static bool isLeaving(const Vec3& position, const Vec3& velocity, float margin);
};

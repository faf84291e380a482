/*
 * Tests a position against each widened view edge together with the velocity across it; standing
 * still outside counts as leaving.
 */
#include "enemies/FieldEdge.h"

#include "gfx/Camera.h"

bool FieldEdge::isLeaving(const Vec3& position, const Vec3& velocity, float margin) {
    const float w = Camera::halfWidth() + margin;
    const float h = Camera::halfHeight() + margin;
    return (position.x > w && velocity.x >= 0.0f) || (position.x < -w && velocity.x <= 0.0f) ||
           (position.y > h && velocity.y >= 0.0f) || (position.y < -h && velocity.y <= 0.0f);
}

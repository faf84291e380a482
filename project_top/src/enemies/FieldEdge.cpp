#include "enemies/FieldEdge.h"

#include "core/Jex.h"
#include "gfx/JexGraphics.h"

namespace {

const JexGraphics* graphics() {
    return JEX ? JEX->_graphics.get() : nullptr;
}

}  // namespace

int FieldEdge::halfWidth() {
    return (graphics() && graphics()->fovWidth > 0 ? graphics()->fovWidth : 800) / 2;
}

int FieldEdge::halfHeight() {
    return (graphics() && graphics()->fovHeight > 0 ? graphics()->fovHeight : 600) / 2;
}

bool FieldEdge::isLeaving(const Vec3& position, const Vec3& velocity, float margin) {
    const float w = float(halfWidth()) + margin;
    const float h = float(halfHeight()) + margin;
    return (position.x > w && velocity.x >= 0.0f) || (position.x < -w && velocity.x <= 0.0f) ||
           (position.y > h && velocity.y >= 0.0f) || (position.y < -h && velocity.y <= 0.0f);
}

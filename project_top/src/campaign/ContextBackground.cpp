/*
 * Scrolls the stars by moving the blender camera's rest position, not the stars themselves. A new
 * velocity is checked and clamped by the caller's side, then sent to the clients, where it becomes
 * the target of an ease that the tick applies. The hyperspace flag eases the alpha of a second
 * star field in the same way.
 */
#include "campaign/ContextBackground.h"

#include <algorithm>
#include <cmath>

#include "blend/BlenderCamera.h"
#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "gfx/Camera.h"
#include "gfx/DrawPrimitives.h"
#include "input/JexInput.h"
#include "input/KeyIndex.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "shell/EffectDetail.h"
#include "widgets/Starfield.h"

JEX_REGISTER_CLASS_BY_HASH(ContextBackground, 0x1cef93a5u, ContextBlender, Creation::ONCE);

JEX_DECLARE_REMOTE_CALL(ContextBackgroundSetVelocityCall, RPC::ON_CLIENTS,
                        &ContextBackground::local_setVelocity, CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(ContextBackgroundSetVelocityCall, 0xb364b2e3u);

namespace {

// Red in the low byte, alpha in the high one: translucent blue.
constexpr uint32_t kDebugBlue = 0x80FF0000u;

float clampSpeed(float v) {
    return std::clamp(v, -ContextBackground::MAX_SPEED, ContextBackground::MAX_SPEED);
}

// Having no current role counts as not being a server, so the constructor may then add the second
// layer.
bool isServerRole() {
    NetRole* role = JexNetwork::currentRole();
    return role && role->isServer;
}

}  // namespace

ContextBackground::ContextBackground()
    : _hyperspaceLevel(0, 1.0f / EASE_SECONDS, true, false),
      _velocity(0, 1.0f / EASE_SECONDS, true) {
    addChild(new Starfield(false));
    if (!isServerRole() && EffectDetail::isSetHigh()) {
        auto* layer = new Starfield(true);
        layer->color.a = 0;
        addChild(layer);
        _hyperspaceLayer.set(layer);
    }
}

ContextBackground::~ContextBackground() = default;

void ContextBackground::setVelocity(Vec3 velocity, bool bHyperspace) {
    // std::clamp would let a NaN through, and one NaN added to the camera position would never
    // leave it.
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z))
        return;
    const Vec3 clamped(clampSpeed(velocity.x), clampSpeed(velocity.y), clampSpeed(velocity.z));
    ContextBackgroundSetVelocityCall(this, clamped, bHyperspace).executeEverywhere();
}

void ContextBackground::local_setVelocity(Vec3 velocity, bool bHyperspace) {
    // Clamped again, as these numbers arrive with a call and need not have passed through
    // setVelocity.
    _velocity.setTarget(clampSpeed(velocity.x), clampSpeed(velocity.y), clampSpeed(velocity.z));
    _hyperspaceLevel.setTarget(bHyperspace ? 1.0f : 0.0f, 0.0f);
}

void ContextBackground::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    if (isServerRole()) return;
    _velocity.tick(t, dt);
    if (Starfield* layer = _hyperspaceLayer.get()) {
        _hyperspaceLevel.tick(t, dt);
        layer->color.a = static_cast<uint8_t>(_hyperspaceLevel.value * 255.0f);
    }
    Vec3& rest = blenderCamera()->_restPosition;
    const float step = static_cast<float>(dt);
    rest.x += _velocity.value.x * step;
    rest.y += _velocity.value.y * step;
    rest.z += _velocity.value.z * step;
    // A modulo, not one subtraction: a long frame at full speed may cross
    // several tiles at once.
    if (rest.y > WRAP_HEIGHT || rest.y < -WRAP_HEIGHT) rest.y = std::fmod(rest.y, WRAP_HEIGHT);
}

void ContextBackground::drawContents() {
    // Holding F3 brings the stars back while the debug features are unlocked.
    const bool bDebugView =
        !JEX->bDebugLocked && !isServerRole() && !(JEX->_input && JEX->_input->_keys[DIK_F3]);
    if (!bDebugView) {
        Context::drawContents();
        return;
    }
    DrawPrimitives::drawFilledRect(_camera->getVisibleRect(0.0f), kDebugBlue);
}

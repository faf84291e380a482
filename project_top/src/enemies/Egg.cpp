#include "enemies/Egg.h"

#include <cmath>
#include <cstdlib>

#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "enemies/ServerOnlyScope.h"
#include "files/ResourceManager.h"
#include "gfx/JexGraphics.h"
#include "gfx/Skin.h"

JEX_REGISTER_CLASS_HASHED(Egg, GameObject, newInstanceOf<Egg, BasicLink>);

JEX_DECLARE_REMOTE_CALL(EggLaunchCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Egg::local_launch,
                        CallArg::Vector2Half, CallArg::Half, CallArg::Half, CallArg::Bool,
                        CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(EggLaunchCall, RuntimeClass::nameHash("EggLaunchCall"));

namespace {

// The pictures: (2 for a big egg, else 0) + (0 big end first, else 1).
const char* const kEggSkins[] = {"egg:0", "egg:1", "egg:2", "egg:3"};

// The break line lies this far below the centre of the view.
constexpr float kBreakLine = 250.0f;

}  // namespace

Egg::Egg() : _breakOffset(float(std::rand() & 0xFFFF) / 65536.0f * 16.0f - 16.0f) {}

void Egg::tick(double t, double dt) {
    position.x += float(dt) * _velocity.x;
    position.y += float(dt) * _velocity.y;
    updateVisuals();
    ServerOnlyScope server;
    if (server.runs() && hasLeftPlay()) bDead = true;
}

bool Egg::hasLeftPlay() const {
    if (_breakOffset - kBreakLine > position.y) return true;
    const JexGraphics* graphics = JEX ? JEX->_graphics : nullptr;
    const float halfWidth = 0.5f * float(graphics ? graphics->fovWidth : 800);
    const float halfHeight = 0.5f * float(graphics ? graphics->fovHeight : 600);
    return std::fabs(position.x) > halfWidth + 32.0f || position.y > halfHeight + 32.0f;
}

void Egg::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doVector2Half(_velocity);
}

void Egg::launch(float x, float y, float z, float heading, float speed, bool bBigEndian,
                 bool bBig) {
    EggLaunchCall(this, Vec3(x, y, z), heading, speed, bBigEndian, bBig).executeEverywhere();
}

void Egg::local_launch(Vec3 where, float heading, float speed, bool bBigEndian, bool bBig) {
    setHeading(heading);
    position = where;
    rotation.z = heading;
    _velocity = Vec3(speed * _headingVector.x, speed * _headingVector.y, 0.0f);
    const int picture = (bBig ? 2 : 0) + (bBigEndian ? 0 : 1);
    skin = static_cast<Skin*>(JEX->_resourceManager->find(kEggSkins[picture], true));
    updateVisuals();
}

#include "enemies/Collectible.h"

#include "core/Jex.h"
#include "enemies/ServerOnlyScope.h"
#include "game/GameController.h"
#include "gfx/JexGraphics.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

JEX_REGISTER_CLASS_HASHED(Collectible, GameObject, newInstanceOf<Collectible, BasicLink>);

namespace {

// How far below the bottom edge an item may fall before it goes.
constexpr float kFallMargin = 64.0f;

float bottomEdge() {
    const int height = (JEX && JEX->_graphics) ? JEX->_graphics->fovHeight : 600;
    return -0.5f * float(height) - kFallMargin;
}

}  // namespace

void Collectible::tick(double t, double dt) {
    if (_velocity.x != 0.0f || _velocity.y != 0.0f) {
        position.x += float(dt) * _velocity.x;
        position.y += float(dt) * _velocity.y;
        updateVisuals();
    }
    ServerOnlyScope server;
    if (server.runs() && position.y < bottomEdge()) bDead = true;
    GameObject::tick(t, dt);
}

void Collectible::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doInt(_type);
    packet.doVector2Half(_velocity);
}

void Collectible::place(const Vec3& where) {
    position = where;
    updateVisuals();
}

void Collectible::startPowerupFall() {
    _velocity = Vec3(0.0f, -(50.0f + JexNetwork::currentRole()->netRandom.getF(50.0f)), 0.0f);
    gameController()->waveStats.powerupsSpawned.add(1);
}

#include "enemies/BulletZigZag.h"

#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "enemies/ServerOnlyScope.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"

JEX_REGISTER_CLASS_HASHED(BulletZigZag, GameObject, newInstanceOf<BulletZigZag, BasicLink>);

JEX_DECLARE_REMOTE_CALL(BulletZigZagConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletZigZag::local_construct, CallArg::Vector2Half, CallArg::Half,
                        CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletZigZagConstructCall,
                         RuntimeClass::nameHash("BulletZigZagConstructCall"));

BulletZigZag::BulletZigZag() : BulletZigZag("bulletZigZag:0") {}

BulletZigZag::BulletZigZag(const char* skinName) {
    skin = static_cast<Skin*>(JEX->_resourceManager->find(skinName, true));
    updateVisuals();
}

void BulletZigZag::tick(double t, double dt) {
    position.x += float(dt) * _velocity.x;
    position.y += float(dt) * _velocity.y;
    updateVisuals();
    ServerOnlyScope server;
    if (server.runs() && !isVisible()) bDead = true;
}

void BulletZigZag::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doVector2Half(_velocity);
}

void BulletZigZag::construct(float x, float y, float z, float heading, float speed) {
    BulletZigZagConstructCall(this, Vec3(x, y, z), heading, speed).executeEverywhere();
}

void BulletZigZag::local_construct(Vec3 where, float heading, float speed) {
    setHeading(heading);
    position = where;
    rotation.z = heading;
    _velocity = Vec3(speed * _headingVector.x, speed * _headingVector.y, 0.0f);
    updateVisuals();
}

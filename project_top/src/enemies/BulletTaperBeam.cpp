#include "enemies/BulletTaperBeam.h"

#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "enemies/ServerOnlyScope.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"

JEX_REGISTER_CLASS_HASHED(BulletTaperBeam, GameObject, newInstanceOf<BulletTaperBeam, BasicLink>);
JEX_REGISTER_CLASS_HASHED(BulletTaperBeamGreen, BulletTaperBeam,
                          newInstanceOf<BulletTaperBeamGreen, BasicLink>);
JEX_REGISTER_CLASS_HASHED(BulletTaperBeamRed, BulletTaperBeam,
                          newInstanceOf<BulletTaperBeamRed, BasicLink>);
JEX_REGISTER_CLASS_HASHED(BulletTaperBeamYolk, BulletTaperBeam,
                          newInstanceOf<BulletTaperBeamYolk, BasicLink>);

JEX_DECLARE_REMOTE_CALL(BulletTaperBeamConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletTaperBeam::local_construct, CallArg::Vector2Half, CallArg::Half,
                        CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletTaperBeamConstructCall,
                         RuntimeClass::nameHash("BulletTaperBeamConstructCall"));

BulletTaperBeam::BulletTaperBeam(const char* skinName) {
    skin = static_cast<Skin*>(JEX->_resourceManager->find(skinName, true));
    updateVisuals();
}

BulletTaperBeamGreen::BulletTaperBeamGreen() : BulletTaperBeam("taperBeamGreen:0") {}
BulletTaperBeamRed::BulletTaperBeamRed() : BulletTaperBeam("taperBeamRed:0") {}
BulletTaperBeamYolk::BulletTaperBeamYolk() : BulletTaperBeam("taperBeamYolk:0") {}

void BulletTaperBeam::tick(double, double dt) {
    _progress += float(dt) * _timeFactor;
    ServerOnlyScope server;
    if (server.runs() && _progress >= 1.0f) bDead = true;
}

void BulletTaperBeam::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doHalf(_spread);
    packet.doHalf(_progress);
    packet.doHalf(_timeFactor);
}

void BulletTaperBeam::construct(GameObject*, float x, float y, float z, float heading, float spread,
                                float timeFactor) {
    BulletTaperBeamConstructCall(this, Vec3(x, y, z), heading, spread, timeFactor)
        .executeEverywhere();
}

void BulletTaperBeam::local_construct(Vec3 origin, float heading, float spread, float timeFactor) {
    setHeading(heading);
    position = origin;
    rotation.z = heading;
    _spread = spread;
    _timeFactor = timeFactor;
    updateVisuals();
}

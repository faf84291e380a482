#include "bosses/GunTurretBolt.h"

#include "audio/Sound.h"
#include "core/RemoteCall.h"
#include "enemies/BulletPurpleBolt.h"
#include "files/Resources.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Flare.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(GunTurretBolt, 0x97fe0015u, GunTurret, Creation::SENT);

// Registered so that every peer's registry holds it; the bosses fire
// through the turret's own call.
JEX_DECLARE_REMOTE_CALL(GunTurretBoltFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GunTurret::local_fireFrom, CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GunTurretBoltFireCall, 0x6f435cdeu);

GunTurretBolt::GunTurretBolt() {
    setHeadSkin("lasergun:4");
}

// The bolt from the muzzle; on clients a purple flash and the zap.
void GunTurretBolt::local_fire(float x, float y, float z, float heading) {
    GunTurret::local_fire(x, y, z, heading);
    const Vec3 m = muzzle(x, y, z, heading, 60.0f);
    auto* bolt = ReplicatedSpawn::make<BulletPurpleBolt>();
    bolt->construct(m.x, m.y, m.z, heading, 384.0f);
    ReplicatedSpawn::place(bolt, playField()->enemyShotLayer);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    playField()->topEffectLayer->addLast(
        new Flare(m.x, m.y, m.z, UColor(0xffff0080u), 1.0f, 2.0, 0));
    playSoundAt(findResource<Sound>("zap3"), Vec3(x, y, z), 0.0f, 0.1f);
}

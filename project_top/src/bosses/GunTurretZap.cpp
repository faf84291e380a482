#include "bosses/GunTurretZap.h"

#include "audio/Sound.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/ParticleBurst.h"
#include "enemies/BulletThickLaser.h"
#include "files/Resources.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "shell/EffectDetail.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(GunTurretZap, 0x97fe0011u, GunTurret, Creation::SENT);

// Registered so that every peer's registry holds it; the bosses fire
// through the turret's own call.
JEX_DECLARE_REMOTE_CALL(GunTurretZapFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GunTurret::local_fireFrom, CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GunTurretZapFireCall, 0x65eeba5au);

GunTurretZap::GunTurretZap() {
    setHeadSkin("lasergun:0");
}

// The shot from the muzzle; on clients sparks (not at the lowest detail)
// and the zap.
void GunTurretZap::local_fire(float x, float y, float z, float heading) {
    GunTurret::local_fire(x, y, z, heading);
    const Vec3 m = muzzle(x, y, z, heading, 75.0f);
    auto* shot = ReplicatedSpawn::make<BulletThickLaser>();
    shot->construct(nullptr, m.x, m.y, m.z, heading, 200.0f);
    ReplicatedSpawn::place(shot, playField()->enemyShotLayer);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    if (EffectDetail::isSetHigh()) {
        playField()->topEffectLayer->addLast(new ParticleBurst(
            10, m.x, m.y, m.z, 50.0f, 100.0f, heading, kPi, 1.0, UColor(0xff00ff40u)));
    }
    playSoundAt(findResource<Sound>("zap2"), Vec3(x, y, z), 0.0f, 0.1f);
}

#include "bosses/GunTurretBeam.h"

#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/BulletTaperBeam.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Flare.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(GunTurretBeam, 0x97fe0012u, GunTurret, Creation::SENT);

// Registered so that every peer's registry holds it; the bosses fire
// through the turret's own call.
JEX_DECLARE_REMOTE_CALL(GunTurretBeamFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GunTurret::local_fireFrom, CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GunTurretBeamFireCall, 0x6843e2fbu);

namespace {

// A sixteenth of a half turn to either side.
constexpr float kSpread = kPi / 16;

}  // namespace

GunTurretBeam::GunTurretBeam() {
    setHeadSkin("lasergun:1");
}

// The beam keeps the turret as its owner; on clients a red flash.
void GunTurretBeam::local_fire(float x, float y, float z, float heading) {
    GunTurret::local_fire(x, y, z, heading);
    const Vec3 m = muzzle(x, y, z, heading, 84.0f);
    auto* beam = ReplicatedSpawn::make<BulletTaperBeamRed>();
    beam->construct(this, m.x, m.y, m.z, heading, kSpread, 1.0f);
    ReplicatedSpawn::place(beam, playField()->enemyShotLayer);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    playField()->topEffectLayer->addLast(
        new Flare(m.x, m.y, m.z, UColor(0xff0000ffu), 1.5f, 1.0, 0));
}

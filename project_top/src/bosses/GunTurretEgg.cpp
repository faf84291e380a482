#include "bosses/GunTurretEgg.h"

#include "audio/Sound.h"
#include "core/RemoteCall.h"
#include "enemies/Egg.h"
#include "files/Resources.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(GunTurretEgg, 0x97fe0013u, GunTurret, Creation::SENT);

// Registered so that every peer's registry holds it; the bosses fire
// through the turret's own call.
JEX_DECLARE_REMOTE_CALL(GunTurretEggFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GunTurret::local_fireFrom, CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GunTurretEggFireCall, 0x6a990b9cu);

GunTurretEgg::GunTurretEgg() {
    setHeadSkin("lasergun:2");
}

// The egg from the muzzle and the pop of the tube.
void GunTurretEgg::local_fire(float x, float y, float z, float heading) {
    GunTurret::local_fire(x, y, z, heading);
    const Vec3 m = muzzle(x, y, z, heading, 20.0f);
    auto* egg = ReplicatedSpawn::make<Egg>();
    egg->launch(m.x, m.y, m.z, heading, 200.0f, false, true);
    ReplicatedSpawn::place(egg, playField()->enemyShotLayer);
    playSoundAt(findResource<Sound>("tubePop"), Vec3(x, y, z), 0.0f, 0.5f);
}

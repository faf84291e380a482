#include "weapons/SuperWeaponMissile.h"

#include "audio/Sound.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "shell/Global.h"
#include "weapons/SuperMine.h"
#include "weapons/SuperMissile.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(SuperWeaponMissile, 0x7596b9beu, SuperWeapon, Creation::SENT);

// Registered so that every peer's registry holds it; launches arrive through
// the base's fire call.
JEX_DECLARE_REMOTE_CALL(SuperWeaponMissileFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &SuperWeapon::local_fireAt, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(SuperWeaponMissileFireCall, 0x7a7998a7u);

SuperWeaponMissile* SuperWeaponMissile::createFor(PlayerInfo* owner) {
    auto* launcher = ReplicatedSpawn::make<SuperWeaponMissile>();
    launcher->construct(owner);
    ReplicatedSpawn::announce(launcher);
    return launcher;
}

void SuperWeaponMissile::local_fire(float x, float y, float z) {
    const Vec3 origin(x, y, z);
    if (GLOBAL && GLOBAL->_profiles.getCurrent().isUnlocked(Profile::UNLOCKABLEALTERNATIVESUPER)) {
        launch<SuperMine>(origin);
        return;
    }
    launch<SuperMissile>(origin);
    playSoundAt(findResource<Sound>("missileLaunch"), origin, 0.0f, 0.25f);
}

// Every peer makes the same calls in the same order, so the UIDs agree
// without a spawn command.
template <class Projectile>
void SuperWeaponMissile::launch(const Vec3& origin) {
    auto* projectile = ReplicatedSpawn::make<Projectile>();
    projectile->construct(_owner.get(), origin);
    ReplicatedSpawn::place(projectile, playField()->playerShotLayer);
}

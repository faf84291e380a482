/*
 * Launches a straight-flying fork on every peer and lets the server alone judge its hits and its
 * end. construct wraps the launch in a remote call whose body is local_construct; from then on
 * tick moves each peer's copy at the same speed.
 */
#include "weapons/BulletUtensilFork.h"

#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"

JEX_REGISTER_CLASS_BY_HASH(BulletUtensilFork, 0x60e4ec1au, Bullet, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BulletUtensilForkConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletUtensilFork::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletUtensilForkConstructCall, 0xe3aa5702u);

namespace {
constexpr float kForkHitMargin = 8.0f;
}

BulletUtensilFork::BulletUtensilFork() {
    damageType = DAMAGE_FORK;
    damageAmount = 300;
    skin = findResource<Skin>("bulletFork:0");
    updateVisuals();
}

void BulletUtensilFork::construct(PlayerInfo* owner, float x, float y, float z, float heading) {
    BulletUtensilForkConstructCall(this, owner, Vec3(x, y, z), heading).executeEverywhere();
}

void BulletUtensilFork::local_construct(PlayerInfo* owner, Vec3 where, float heading) {
    launchAsShot(owner, where, heading);
}

void BulletUtensilFork::tick(double, double dt) {
    advance(dt, _forkSpeed);
    RoleSection server = RoleSection::serverOnly();
    // Clients stop here: they move the fork but neither test for hits nor mark it dead.
    if (!server.runs()) return;
    hitFirstEnemyContaining(kForkHitMargin);
    if (!isVisible()) bDead = true;
}

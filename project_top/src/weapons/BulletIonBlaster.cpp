/*
 * Flies an accelerating shot and lets the server decide its end. construct() sends the launch to
 * every peer; from then on each peer works out speed and position in its own tick(), while the
 * server alone tests view and targets.
 */
#include "weapons/BulletIonBlaster.h"

#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "particles/SparkBurst.h"
#include "shell/EffectDetail.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(BulletIonBlaster, Bullet, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BulletIonBlasterConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletIonBlaster::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletIonBlasterConstructCall,
                         RuntimeClass::nameHash("BulletIonBlasterConstructCall"));

namespace {}

BulletIonBlaster::BulletIonBlaster() {
    damageType = DAMAGE_SHOT;
    damageAmount = 100;
    skin = findResource<Skin>("bulletDefault:0");
    updateVisuals();
}

void BulletIonBlaster::construct(PlayerInfo* owner, float x, float y, float z, float heading) {
    BulletIonBlasterConstructCall(this, owner, Vec3(x, y, z), heading).executeEverywhere();
}

void BulletIonBlaster::local_construct(PlayerInfo* owner, Vec3 where, float heading) {
    launchAsShot(owner, where, heading);
}

void BulletIonBlaster::tick(double, double dt) {
    // The speed is raised before the move: from 128, a step of 0.1 adds 38.4, and advance()
    // already gets 166.4.
    _speed += float(dt) * _acceleration;
    advance(dt, _speed);
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs()) return;
    if (!isVisible()) {
        bDead = true;
        // Returning here keeps a shot that has left the view from striking in the same tick.
        return;
    }
    hitFirstEnemyContaining(_extraRadius);
}

void BulletIonBlaster::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    // The speed depends on how long the shot has flown, so a peer that receives it in flight needs
    // the current value, not the starting 128.
    CallArg::Float::serialize(packet, _speed);
}

void BulletIonBlaster::local_impact(HitCircle* areaHit, float x, float y, float z) {
    Bullet::local_impact(areaHit, x, y, z);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs() || !EffectDetail::isSetHigh()) return;
    playField()->topEffectLayer->addLast(
        new SparkBurst(3, x, y, z, 50.0f, 100.0f, 0.0f, kTwoPi, UColor(0u), 2.0, 0.4f));
}

/*
 * Flies a shot at constant speed and lets the server decide its end. construct() launches it on
 * every peer, and each peer then moves it in its own tick(); the server also looks for a target
 * and retires the shot once it is out of view.
 */
#include "weapons/BulletNeutron.h"

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/ParticleBurst.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "shell/EffectDetail.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(BulletNeutron, Bullet, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BulletNeutronConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletNeutron::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletNeutronConstructCall,
                         RuntimeClass::nameHash("BulletNeutronConstructCall"));

namespace {}

BulletNeutron::BulletNeutron() {
    damageType = DAMAGE_PLASMA;
    makeKind("bulletNeutron:0", 175, 3.0f, 512.0f);
}

// The skin has to be set before updateVisuals(), and a kind that calls this again replaces all
// four values together.
void BulletNeutron::makeKind(const char* skinName, int amount, float hitMargin, float speed) {
    damageAmount = amount;
    _hitMargin = hitMargin;
    _speed = speed;
    skin = findResource<Skin>(skinName);
    updateVisuals();
}

void BulletNeutron::construct(PlayerInfo* owner, float x, float y, float z, float heading) {
    BulletNeutronConstructCall(this, owner, Vec3(x, y, z), heading).executeEverywhere();
}

void BulletNeutron::local_construct(PlayerInfo* owner, Vec3 where, float heading) {
    launchAsShot(owner, where, heading);
}

void BulletNeutron::tick(double, double dt) {
    advance(dt, _speed);
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs()) return;
    // Targets are tested before the view, so a shot can still strike in the very tick in which it
    // leaves the screen.
    hitFirstEnemyContaining(_hitMargin);
    if (!isVisible()) bDead = true;
}

void BulletNeutron::local_impact(HitCircle* areaHit, float x, float y, float z) {
    Bullet::local_impact(areaHit, x, y, z);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs() || !EffectDetail::isSetHigh()) return;
    // Scales the random number to a turn, 0.25 giving a quarter. It is drawn behind the gate, so a
    // peer that shows no burst uses up no cosmetic random number.
    const float heading = cosmeticRandom() * kTwoPi;
    playField()->topEffectLayer->addLast(new ParticleBurst(1, x, y, z, 50.0f, 100.0f, heading,
                                                           kTwoPi, 1.0, UColor(0, 255, 128, 255)));
}

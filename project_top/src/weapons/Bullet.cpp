/*
 * Moves projectiles and carries their strikes from the server to the peers. The hitFirst helpers
 * search a circle list and report the target through hit; hit and impact each send a remote call,
 * and both bodies meet in the virtual local_impact, so an override there covers either route.
 */
#include "weapons/Bullet.h"

#include <cmath>

#include "audio/Sound.h"
#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "world/HitCircle.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(Bullet, GameObject, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(BulletHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Bullet::local_hit,
                        CallArg::Object<HitCircle>);
JEX_REGISTER_REMOTE_CALL(BulletHitCall, RuntimeClass::nameHash("BulletHitCall"));
JEX_DECLARE_REMOTE_CALL(BulletImpactCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Bullet::local_impactAt,
                        CallArg::Object<HitCircle>, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(BulletImpactCall, RuntimeClass::nameHash("BulletImpactCall"));

void Bullet::hit(HitCircle* areaHit) {
    BulletHitCall(this, areaHit).executeEverywhere();
}

void Bullet::impact(HitCircle* areaHit, float x, float y, float z) {
    BulletImpactCall(this, areaHit, Vec3(x, y, z)).executeEverywhere();
}

// Each peer strikes at its own copy's position; the point only places the
// effects and the damage figures.
void Bullet::local_hit(HitCircle* areaHit) {
    local_impact(areaHit, position.x, position.y, position.z);
}

void Bullet::local_impactAt(HitCircle* areaHit, Vec3 location) {
    local_impact(areaHit, location.x, location.y, location.z);
}

void Bullet::local_impact(HitCircle* areaHit, float x, float y, float z) {
    if (!areaHit) return;
    areaHit->applyDamage(this, damageAmount, damageType, Vec3(x, y, z));
    // Clients leave bDead alone here. A piercing projectile has bDieOnImpact false and lives on to
    // strike again.
    if (JexNetwork::currentRole()->isServer && bDieOnImpact) bDead = true;
    // A projectile without an owner is not counted. Impacts are counted, not shots: one piercing
    // shot that strikes three circles adds 3 here against 1 in shotsFired.
    if (_owner.get()) playField()->waveStats.shotsImpacted.add(1);
}

void Bullet::launchAsShot(PlayerInfo* owner, const Vec3& where, float heading) {
    local_setOwner(owner);
    placeHeading(where, heading);
    playField()->waveStats.shotsFired.add(1);
}

void Bullet::placeHeading(const Vec3& where, float heading) {
    position = where;
    updateVisuals();
    setHeading(heading);
    rotation.z = heading;
    // The rotation was set after the first update, so a second one is needed to show it.
    updateVisuals();
}

void Bullet::advance(double dt, float speed) {
    // With dt 0.02 and speed 500 the step is 10, and a heading vector of (0.6, 0.8) moves the
    // projectile by 6 and 8. The z position stays as it is.
    const float step = float(dt) * speed;
    position.x += step * _headingVector.x;
    position.y += step * _headingVector.y;
    updateVisuals();
}

bool Bullet::hitFirstEnemyContaining(float extraRadius) {
    // The target is the first match in list order, which need not be the nearest.
    HitCircle* target = firstTarget(playField()->enemyCircles, [&](const HitCircle& c) {
        return c.contains(position, extraRadius);
    });
    if (target) hit(target);
    return target != nullptr;
}

bool Bullet::hitFirstPlayerSweeping(float extraRadius) {
    HitCircle* target = firstTarget(playField()->shipCircles, [&](const HitCircle& c) {
        // The swept test also finds a ship that passed over the projectile between two frames,
        // which a test of its present place alone would miss.
        return c.sweptContains(position, extraRadius);
    });
    if (target) hit(target);
    return target != nullptr;
}

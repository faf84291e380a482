/*
 * Fires one ray per pulse on the server and shows it on the clients. pulse() starts from the
 * ship's current place, nearestTouched() shortens the ray to the closest circle, an impact goes
 * out for a hit, and setImpact() sends the final length either way. Each client draws the flash
 * from its own origin() and heading, so local_construct() must have set owner and heading
 * beforehand.
 */
#include "weapons/BulletLaserCannon.h"

#include <algorithm>
#include <cmath>

#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "effects/EffectLaser.h"
#include "gfx/Camera.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "world/HitCircle.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(BulletLaserCannon, 0x7de758ffu, BulletAttached, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BulletLaserCannonConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletLaserCannon::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletLaserCannonConstructCall, 0xe1d7b2a7u);
JEX_DECLARE_REMOTE_CALL(BulletLaserCannonSetImpactCall, RPC::ON_CLIENTS,
                        &BulletLaserCannon::local_setImpact, CallArg::Bool, CallArg::Half,
                        CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletLaserCannonSetImpactCall, 0x5a35049au);

namespace {

// The longest flash a client draws: a length from the wire that is no
// finite number or lies outside this is clamped into it.
constexpr float kMaxFlash = 4096.0f;

}  // namespace

BulletLaserCannon::BulletLaserCannon() {
    damageType = DAMAGE_SHOT;
    makeKind(100, 0, 4.0f);
}

void BulletLaserCannon::makeKind(int amount, int32_t rayLevel, float halfWidth) {
    damageAmount = amount;
    _rayLevel = rayLevel;
    _halfWidth = halfWidth;
}

void BulletLaserCannon::construct(PlayerInfo* owner, float x, float y, float z, float heading) {
    BulletLaserCannonConstructCall(this, owner, Vec3(x, y, z), heading).executeEverywhere();
}

void BulletLaserCannon::setImpact(bool bImpact, float length, float impactHeading) {
    BulletLaserCannonSetImpactCall(this, bImpact, length, impactHeading).executeEverywhere();
}

void BulletLaserCannon::local_construct(PlayerInfo* owner, Vec3 offset, float heading) {
    local_setOwner(owner);
    position = Vec3(offset.x, offset.y, 0.0f);
    updateVisuals();
    // A heading that is not finite falls back to 0, since later pulses and flashes are aimed by
    // it.
    setHeading(std::isfinite(heading) ? heading : 0.0f);
}

void BulletLaserCannon::local_setImpact(bool, float length, float) {
    if (JexNetwork::currentRole()->isServer) return;
    // The finite test comes first because std::clamp hands a NaN back unchanged. A length of -5
    // becomes 0, 5000 becomes 4096 and infinity becomes 0.
    const float drawn = std::isfinite(length) ? std::clamp(length, 0.0f, kMaxFlash) : 0.0f;
    const Vec3 from = origin();
    playField()->midEffectLayer->addLast(
        new EffectLaser(from.x, from.y, from.z, drawn, _heading, _rayLevel));
}

HitCircle* BulletLaserCannon::nearestTouched(const Vec3& from, float& length,
                                             float& impactAngle) const {
    HitCircle* nearest = nullptr;
    firstTarget(playField()->enemyCircles, [&](const HitCircle& circle) {
        float distance = 0.0f;
        float angle = 0.0f;
        // The length is both limit and result, so each hit shortens the ray for the circles after
        // it. Starting at 600 with circles at 400, 450 and 250, it shrinks to 400, passes over 450
        // and ends at 250.
        if (circle.intersectsBeam(from, _heading, length, _halfWidth, &distance, &angle) &&
            distance < length) {
            length = distance;
            impactAngle = angle;
            nearest = const_cast<HitCircle*>(&circle);
        }
        return false;
    });
    return nearest;
}

void BulletLaserCannon::pulse() {
    float length = Camera::fovHeight();
    float impactAngle = 0.0f;
    const Vec3 from = origin();
    // The call changes length in place: below it is the distance to the hit in one branch and
    // still the full view height in the other.
    if (HitCircle* nearest = nearestTouched(from, length, impactAngle)) {
        impact(nearest, from.x + length * _headingVector.x, from.y + length * _headingVector.y,
               0.0f);
        setImpact(true, length, impactAngle);
    } else {
        setImpact(false, length, 0.0f);
    }
    playField()->waveStats.shotsFired.add(1);
}

/*
 * Looks up the owner and its ship anew on each origin() call, so no stored world point can go
 * stale when the ship moves.
 */
#include "weapons/BulletAttached.h"

#include "campaign/PlayerInfo.h"
#include "players/PlayerObject.h"

JEX_REGISTER_CLASS_BY_HASH(BulletAttached, 0x433c85c5u, Bullet, Creation::NONE);

BulletAttached::BulletAttached() {
    bDieOnImpact = false;
}

Vec3 BulletAttached::origin() const {
    const PlayerInfo* owner = getOwner();
    const PlayerObject* ship = owner ? owner->ship() : nullptr;
    return ship ? position.transform(ship->xform) : position;
}

/*
 * Keeps a set of rays as children of the weapon and pulses them, instead of spawning a projectile
 * for each shot. local_setPowerLevel() throws the old rays away and builds the new set from
 * kRaySets; shoot() then works on whatever rays that left in the child list. The fire call carries
 * no ray work: its body, local_fire(), just plays the sound on peers that are not the server.
 */
#include "weapons/WeaponLaserCannon.h"

#include <algorithm>

#include "audio/Sound.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "players/PlayerObject.h"
#include "weapons/BulletLaserCannon1.h"
#include "weapons/BulletLaserCannon2.h"
#include "weapons/BulletLaserCannon3.h"
#include "weapons/PlayerShots.h"
#include "world/Angles.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(WeaponLaserCannon, 0xd14f0981u, Weapon, Creation::SENT);

// The type's own level and fire calls; levels and shots travel in the base's
// calls, whose bodies reach the same operations. Registered so that every
// peer's class index holds them.
JEX_DECLARE_REMOTE_CALL(WeaponLaserCannonSetPowerLevelCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &WeaponLaserCannon::local_setPowerLevel, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(WeaponLaserCannonSetPowerLevelCall, 0x9e538eb5u);
JEX_DECLARE_REMOTE_CALL(WeaponLaserCannonFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Weapon::local_fireAt, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(WeaponLaserCannonFireCall, 0xa46992cau);

namespace {

// The ray classes of the centre, pair 10 and pair 20 by level 0 to 10 and
// from 20 (-1: no ray).
struct RaySet {
    int centre;
    int pair10;
    int pair20;
};

constexpr RaySet kRaySets[12] = {
    {0, -1, -1}, {1, -1, -1}, {2, -1, -1}, {3, -1, -1}, {3, 0, -1}, {3, 1, -1},
    {3, 2, -1},  {3, 3, -1},  {3, 3, 0},   {3, 3, 1},   {3, 3, 2},  {3, 3, 3},
};

// The default branch takes kind 3 but would also turn -1 into the strongest ray, so callers must
// test for -1 first. The centre needs no test, since each row of kRaySets has one.
BulletLaserCannon* newRay(int kind) {
    switch (kind) {
        case 0:
            return new BulletLaserCannon;
        case 1:
            return new BulletLaserCannon1;
        case 2:
            return new BulletLaserCannon2;
        default:
            return new BulletLaserCannon3;
    }
}

// Here dx and dy are offsets from the weapon, not field positions, because the ray is placed under
// it as a child. The order matters to shoot(): the ray is fully constructed before it joins the
// list that is walked there.
void addRay(Weapon& weapon, int kind, float dx, float dy, float heading) {
    BulletLaserCannon* ray = newRay(kind);
    ReplicatedSpawn::registerMade(ray);
    ray->construct(weapon.getOwner(), dx, dy, 0.0f, heading);
    ReplicatedSpawn::place(ray, &weapon);
}

}  // namespace

WeaponLaserCannon::WeaponLaserCannon() {
    paceAs(LASER_CANNON);
}

void WeaponLaserCannon::shoot() {
    Weapon::shoot();
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        // The list is typed by its links, so the cast picks out the rays; the derived ray classes
        // pass it too and get the same pulse() call.
        auto* ray = dynamic_cast<BulletLaserCannon*>(static_cast<JexBase*>(node));
        if (ray && !ray->isSkipped()) ray->pulse();
    }
    if (PlayerObject* ship = ownerShip()) ship->kickback(-8.0f, 4.0f);
}

void WeaponLaserCannon::local_fire(float x, float y, float z) {
    // The server leaves before the sound is looked up, so nothing below may hold work that the
    // server needs.
    if (JexNetwork::currentRole()->isServer) return;
    auto* sound = findResource<Sound>("laserWeaponSound");
    const float pitch = PlayerShots::pitchOffset(_powerLevel);
    playSoundAt(sound, Vec3(x, y, z), pitch, pitch);
}

// Outside in: pair 20, pair 10 (right, then left), the centre last.
void WeaponLaserCannon::local_setPowerLevel(int level) {
    // The base stores the level before the rays are replaced. A negative level then returns with
    // the old rays released and none built, which leaves the weapon without rays.
    Weapon::local_setPowerLevel(level);
    netReleaseChildren();
    if (level < 0) return;
    // Levels 10 to 19 share row 10: level 15 gives {3, 3, 2}, so five rays with the weaker kind on
    // the outer pair. Level 20 and up takes row 11, where all five are kind 3.
    const RaySet& set = kRaySets[level >= 20 ? 11 : std::min(level, 10)];
    if (set.pair20 >= 0) {
        addRay(*this, set.pair20, 20.0f, -10.0f, kHeadingUp - kPi / 64.0f);
        addRay(*this, set.pair20, -20.0f, -10.0f, kHeadingUp + kPi / 64.0f);
    }
    if (set.pair10 >= 0) {
        addRay(*this, set.pair10, 10.0f, 5.0f, kHeadingUp - kPi / 128.0f);
        addRay(*this, set.pair10, -10.0f, 5.0f, kHeadingUp + kPi / 128.0f);
    }
    addRay(*this, set.centre, 0.0f, 12.0f, kHeadingUp);
}

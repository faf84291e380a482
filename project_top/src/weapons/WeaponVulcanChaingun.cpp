/*
 * Fires tracers from barrel positions derived from a shot counter, so peers holding the same
 * counter and level place the same shots without sending positions for each tracer. local_fire()
 * reads the counter, spawns the level's tracers, kicks the ship back and steps the counter; sound
 * and flare come last, on clients. The counter is part of the serialized state, right after the
 * base's.
 */
#include "weapons/WeaponVulcanChaingun.h"

#include <algorithm>

#include "audio/Sound.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/Packet.h"
#include "files/Resources.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Flare.h"
#include "players/PlayerObject.h"
#include "weapons/BulletGatling.h"
#include "weapons/BulletGatling2.h"
#include "weapons/BulletGatling3.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(WeaponVulcanChaingun, RuntimeClass::nameHash("WeaponVulcanChaingun"),
                           Weapon, Creation::SENT);

namespace {

constexpr float kSpeed = 1000.0f;

// The barrels of one call: a single shot at ±10 alternating, the pairs at
// ±a and ±b, the centre walking −2, 0, +2, 0.
struct Barrels {
    float single;
    float a;
    float b;
    float centre;
};

// Counter 0 gives single -10, a 8, b 16, centre -2; counter 1 gives 10, 12, 20, 0; counter 2
// repeats the first three with centre 2. The unsigned cast keeps the index within 0 to 3 even for
// a negative counter, and the cycle unbroken, since 2^32 is a multiple of 4.
Barrels barrelsOf(int32_t counter) {
    const float s = (counter % 2 == 0) ? -1.0f : 1.0f;
    static constexpr float kWalk[4] = {-2.0f, 0.0f, 2.0f, 0.0f};
    return {10.0f * s, 10.0f + 2.0f * s, 18.0f + 2.0f * s, kWalk[uint32_t(counter) % 4u]};
}

// The kinds (1 to 3) of the four shots (−a, +a, −b, +b) of levels 3 to 10.
constexpr int kQuadKinds[8][4] = {
    {1, 1, 1, 1}, {2, 1, 1, 1}, {2, 2, 1, 1}, {2, 2, 2, 1},
    {2, 2, 2, 2}, {3, 2, 2, 2}, {3, 3, 2, 2}, {3, 3, 3, 3},
};

void spawnTracer(Weapon& weapon, int kind, float x, float y, float z) {
    BulletVulcan* shot = nullptr;
    switch (kind) {
        case 1:
            shot = new BulletGatling;
            break;
        case 2:
            shot = new BulletGatling2;
            break;
        default:
            shot = new BulletGatling3;
            break;
    }
    // The tracer goes into the field's player shot layer, not under the weapon, and is constructed
    // before it is placed there. That is why x, y and z are field positions with the barrel offset
    // already added.
    ReplicatedSpawn::registerMade(shot);
    shot->construct(weapon.getOwner(), x, y, z, kHalfPi, kSpeed);
    ReplicatedSpawn::place(shot, GameObject::playField()->playerShotLayer);
}

}  // namespace

WeaponVulcanChaingun::WeaponVulcanChaingun() {
    paceAs(VULCAN_CHAINGUN);
}

void WeaponVulcanChaingun::serializeState(Packet& packet) {
    Weapon::serializeState(packet);
    _shotCounter.serialize(packet);
}

float WeaponVulcanChaingun::pitchOffset(int powerLevel) {
    // Level 3 gives 0.5 · 0.6 = 0.3. The clamp holds levels above 5 at 0.5 and negative ones at 0.
    return 0.5f * std::clamp(float(powerLevel) / 5.0f, 0.0f, 1.0f);
}

void WeaponVulcanChaingun::local_fire(float x, float y, float z) {
    // Taken once, before the counter steps, so all tracers of this call belong to the same phase.
    const Barrels at = barrelsOf(_shotCounter);
    const int level = _powerLevel;
    if (level == 0) {
        spawnTracer(*this, 1, x + at.single, y + 10.0f, z);
    } else if (level == 1 || level == 2) {
        if (level == 2) spawnTracer(*this, 1, x + at.centre, y + 10.0f, z);
        spawnTracer(*this, 1, x - at.a, y + 10.0f, z);
        spawnTracer(*this, 1, x + at.a, y + 10.0f, z);
    } else if (level >= 3) {
        // Level 3 maps to row 0 and level 10 to row 7; the cap keeps higher levels on row 7. Level
        // 20 adds the walking centre tracer below as a fifth shot.
        const int* kinds = kQuadKinds[std::min(level, 10) - 3];
        spawnTracer(*this, kinds[0], x - at.a, y + 10.0f, z);
        spawnTracer(*this, kinds[1], x + at.a, y + 10.0f, z);
        spawnTracer(*this, kinds[2], x - at.b, y - 15.0f, z);
        spawnTracer(*this, kinds[3], x + at.b, y - 15.0f, z);
        if (level >= 20) spawnTracer(*this, 3, x + at.centre, y + 10.0f, z);
    }
    if (PlayerObject* ship = ownerShip()) ship->kickback(-8.0f, 4.0f);
    // Must stay ahead of the client test: the server returns there, and a step placed after it
    // would let the server's barrels drift from the clients'. It also counts calls with a negative
    // level, which spawn nothing.
    ++_shotCounter;
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    const Vec3 origin(x, y, z);
    const float pitch = pitchOffset(level);
    auto* sound = findResource<Sound>("gatlingSound");
    playSoundAt(sound, origin, pitch, pitch);
    playField()->midEffectLayer->addLast(
        new Flare(x, y, z, UColor(255, 128, 0, 255), 2.0f, 12.0, 0));
}

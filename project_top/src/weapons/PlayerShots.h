#pragma once

#include "core/Vec3.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "players/Weapon.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

// What the fire bodies of the shooting weapons share. The body runs on every
// peer, and every peer makes the same shots in the same order, so their
// UIDs agree without any spawn message.
class PlayerShots {
public:
    // A new shot of the class, owned by the weapon's owner, constructed at
    // the point with the heading and added to the player-shot layer.
    template <class Shot>
    static Shot* spawn(Weapon& weapon, float x, float y, float z, float heading) {
        auto* shot = ReplicatedSpawn::make<Shot>();
        shot->construct(weapon.getOwner(), x, y, z, heading);
        ReplicatedSpawn::place(shot, GameObject::playField()->playerShotLayer);
        return shot;
    }

    // After the shots: the ship kicks back by (-16, 4) and the sound plays
    // at the origin, pitched up with the power level.
    static void recoil(Weapon& weapon, const char* soundName, const Vec3& origin);

    // The sound's pitch offset at a power level: -0.25 at level 0 and below,
    // rising by 0.05 a level to 0.25 from level 10 on.
    static float pitchOffset(int powerLevel);
};

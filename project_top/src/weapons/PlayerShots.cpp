/*
 * Gives a fired weapon its kick and its sound; a weapon without a ship still sounds.
 */
#include "weapons/PlayerShots.h"

#include <algorithm>

#include "audio/Sound.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "players/PlayerObject.h"

void PlayerShots::recoil(Weapon& weapon, const char* soundName, const Vec3& origin) {
    if (PlayerObject* ship = weapon.ownerShip()) ship->kickback(-16.0f, 4.0f);
    auto* sound = findResource<Sound>(soundName);
    const float pitch = pitchOffset(weapon._powerLevel);
    GameObject::playSoundAt(sound, origin, pitch, pitch);
}

float PlayerShots::pitchOffset(int powerLevel) {
    // Level 5 lands in the middle: 0.5 * 0.5 - 0.25 = 0.
    return std::clamp(float(powerLevel) / 10.0f, 0.0f, 1.0f) * 0.5f - 0.25f;
}

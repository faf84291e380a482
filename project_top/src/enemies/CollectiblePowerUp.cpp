/*
 * Moves a power-up down at constant velocity and runs its touch, leaving look, reward and sound to
 * the derived class through animate, reward and touchSound. The server section decides when it has
 * left the view; the client section advances the phase and animates.
 */
#include "enemies/CollectiblePowerUp.h"

#include <cmath>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Texture.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "world/PlayField.h"

CollectiblePowerUp::CollectiblePowerUp() : _animPhase(cosmeticRandom()) {}

void CollectiblePowerUp::tick(double t, double dt) {
    Collectible::tick(t, dt);
    position.x += float(dt) * _velocity.x;
    position.y += float(dt) * _velocity.y;
    position.z += float(dt) * _velocity.z;
    updateVisuals();
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs() && hasFallenOut()) bDead = true;
    }
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    _animPhase = std::fmod(_animPhase + float(dt), 1.0f);
    animate();
}

// A player without a ship or weapon still collects the item: the base touch, sound and count go
// ahead and just the reward is skipped.
void CollectiblePowerUp::local_touch(HitCircle* areaTouched) {
    PlayerInfo* player = toucherOf(areaTouched);
    if (!player) return;
    Collectible::local_touch(areaTouched);
    PlayerObject* ship = player->ship();
    const Weapon* weapon = ship ? ship->weapon() : nullptr;
    if (weapon) reward(*player, *ship, *weapon);
    playSoundAt(findResource<Sound>(touchSound()), position, 0.0f, 0.0f);
    playField()->waveStats.powerupsCollected.add(1);
}

Skin* CollectiblePowerUp::frameOf(const Texture* texture, float phase) {
    const std::size_t frames = texture->skins.size();
    return frames < 1 ? nullptr : texture->skins[frameNumber(frames, phase)].get();
}

// frames must be at least 1, because 0 - 1 wraps round in an unsigned type. Nine frames at phase
// 0.5 give frame 4.
std::size_t CollectiblePowerUp::frameNumber(std::size_t frames, float phase) {
    return std::size_t(phase * float(frames - 1));
}

// A draw of 20 gives a fall of 70 units/s.
void CollectiblePowerUp::startFall(Vec3 where) {
    position = where;
    updateVisuals();
    _velocity = Vec3(0.0f, -(JexNetwork::currentRole()->netRandom.getF(50.0f) + 50.0f), 0.0f);
    playField()->waveStats.powerupsSpawned.add(1);
}

// Both tests are needed: a picture still partly in view stays, and so does an item out of view
// above the bottom edge.
bool CollectiblePowerUp::hasFallenOut() {
    return position.y < -Camera::halfHeight() && !isVisible();
}

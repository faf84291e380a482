#include "weapons/SuperBlast.h"

#include "audio/Sound.h"
#include "effects/EffectRing.h"
#include "files/Resources.h"
#include "shell/EffectDetail.h"
#include "weapons/SuperMissile.h"
#include "world/GameObject.h"
#include "world/PlayField.h"

namespace {

constexpr float kRingSize = 800.0f;
constexpr double kRingLag = 0.25;
constexpr double kRingSpeed = 1.25;

}  // namespace

// Inside a body that runs on every peer these calls are not sent: each peer
// deals the damage to its own copies of the enemies and releases its own
// copies of the shots.
void SuperBlast::strike(GameObject* source) {
    PlayField* controller = GameObject::playField();
    controller->damageAllEnemies(source, SuperMissile::BLAST_DAMAGE, 0, source->position);
    if (controller->enemyShotLayer) controller->enemyShotLayer->netReleaseChildren();
}

void SuperBlast::showRing(Vec3 at, UColor colour) {
    if (!EffectDetail::isSetHigh()) return;
    GameObject::playField()->topEffectLayer->addLast(
        new EffectRing(at.x, at.y, at.z, colour, kRingSize, kRingLag, kRingSpeed));
}

void SuperBlast::rumble(Vec3 at) {
    GameObject::playField()->shake(0.15f, 0.75f);
    GameObject::playSoundAt(findResource<Sound>("explosionMissile"), at, 0.0f, 0.25f);
}

/*
 * Plays a random ricochet clank for a non-lethal hit, on the client side only, and drops hits that
 * follow the last clank too closely.
 */
#include "enemies/RicochetSound.h"

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/TimeKeeper.h"
#include "files/Resources.h"
#include "net/RoleSection.h"
#include "world/GameObject.h"

namespace {

const char* const kRicochetSounds[] = {"ricochet1", "ricochet2", "ricochet3"};
constexpr double kMinimumGap = 0.5;

}  // namespace

void RicochetSound::onHit(const Vec3& at, bool bLethal) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs() || bLethal) return;
    const double now = JEX->_timeKeeper ? JEX->_timeKeeper->now() : 0.0;
    // Hits at 10.0, 10.3 and 10.6 play the first and third, since a skipped hit leaves _lastTime
    // alone.
    if (now - _lastTime <= kMinimumGap) return;
    GameObject::playSoundAt(findResource<Sound>(kRicochetSounds[cosmeticPick(3)]), at, -0.25f,
                            0.25f);
    _lastTime = now;
}

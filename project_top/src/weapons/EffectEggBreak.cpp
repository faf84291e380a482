/*
 * Advances a progress value from 0 to 1 at a randomly chosen rate and shows the matching skin.
 */
#include "weapons/EffectEggBreak.h"

#include <algorithm>
#include <cstdlib>

#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Texture.h"

EffectEggBreak::EffectEggBreak(const Vec3& where)
    : _texture(findResource<Texture>("eggBreak")), _rate(0.75f + 0.75f * cosmeticRandom()) {
    position = where;
    updateVisuals();
}

void EffectEggBreak::tick(double, double dt) {
    _progress += _rate * float(dt);
    if (_progress >= 1.0f) bDead = true;
    const int frames = int(_texture->skins.size());
    if (frames == 0) return;
    // The last step can carry _progress past 1, and the clamp keeps the index inside the list;
    // halfway through 5 frames gives 2.
    const int frame = int(std::clamp(_progress, 0.0f, 1.0f) * float(frames - 1));
    Skin* frameSkin = _texture->skins[std::size_t(frame)].get();
    if (skin != frameSkin) {
        skin = frameSkin;
        updateVisuals();
    }
}

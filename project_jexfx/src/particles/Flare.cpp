/*
 * Shows one glow whose scale falls linearly with age and is multiplied by a new random factor in
 * each tick. The constructor picks skin and size together; after that tick needs only the age it
 * keeps itself.
 */
#include "particles/Flare.h"

#include <algorithm>

#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"

namespace {

constexpr float kSmallestBig = 2.0f;

Skin* flareSkin(float size, int32_t index) {
    ResourceManager* resources = JEX->_resourceManager.get();
    if (size > kSmallestBig) return static_cast<Skin*>(resources->find("flareBig:0", true));
    const Texture* small = static_cast<Texture*>(resources->find("flareSmall", true));
    JEX_ASSERT(index >= 0 && size_t(index) < small->skins.size());
    return small->skins[size_t(index)].get();
}

}  // namespace

// The unhalved size chooses the skin, so both choices agree: 2 stays 2 on a small skin, 3 becomes
// 1.5 on the big one.
Flare::Flare(float x, float y, float z, UColor colour, float size, double rate, int32_t index)
    : _size(size > kSmallestBig ? size / 2 : size), _rate(rate) {
    set(flareSkin(size, index), nullptr, nullptr, nullptr);
    const Vec3 where(x, y, z);
    set(nullptr, &where, nullptr, nullptr);
    color = colour;
}

Flare::~Flare() {}

void Flare::tick(double t, double dt) {
    _age += float(dt * _rate);
    const float k = std::clamp(_age, 0.0f, 1.0f);
    // Because k is clamped, the tick that passes the end scales to 0 and not to a negative size.
    setScale(_size * (1.0f - k) * (0.75f + 0.5f * cosmeticRandom()));
    if (_age > 1.0f) bDead = true;
}

/*
 * Builds a ray quad for each flash and adds two flares as children. The public constructor hands
 * the player's look to the protected one, which does the building and also serves subclasses. In
 * each tick the ray's texture coordinates move on, the flares are rescaled and the ray's alpha is
 * worked out from the age, before the base tick runs.
 */
#include "effects/EffectLaser.h"

#include <algorithm>
#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"

namespace {
constexpr double kFadeTime = 0.2;
// Texture widths per second per unit of power factor, against the ray.
constexpr float kScrollSpeed = -0.5f;

// The flicker of a flare: a fresh factor of 0.75 to 1.25.
float flicker() {
    return cosmeticRandom() * 0.5f + 0.75f;
}
}  // namespace

EffectLaser::EffectLaser(float x, float y, float z, float length, float angle, int32_t powerIndex)
    : EffectLaser(x, y, z, length, angle, powerIndex, findResource<Texture>("laser"),
                  findResource<Quad>("flareSmall:2"), kWhite) {}

EffectLaser::EffectLaser(float x, float y, float z, float length, float angle, int32_t powerIndex,
                         Texture* rayTexture, Quad* flareSkin, UColor flareColour)
    : _powerFactor(float(powerIndex + 1) * 0.5f) {
    // The index picks a skin of the ray texture below, so it must lie within that texture's list.
    JEX_ASSERT(powerIndex >= 0 && size_t(powerIndex) < rayTexture->skins.size());
    position = Vec3(x, y, z);
    // This quad has a length and texture offset of its own and tick rewrites its vertices, so it
    // cannot be a shared skin; the flares use the skin passed in as it is.
    bOwnsSkin = true;
    auto* ray = new Quad();
    ray->pTexture = rayTexture;
    ray->fitToTexture();
    ray->bPositionUV = true;
    const Skin* band = rayTexture->skins[size_t(powerIndex)].get();
    const PixelRect& pixels = static_cast<const Quad*>(band)->pixelRect;
    // A band 64 wide with rows 32 to 64 gives a u offset between -32 and 32 and a v offset of -48.
    const float bandWidth = float(pixels.width());
    // The band's rows, one texture pixel per unit, from a random place along it.
    ray->uvOffset = Vec3(-bandWidth / 2 + cosmeticRandom() * bandWidth,
                         float(-((pixels.top + pixels.bottom) / 2)), 0.0f);
    ray->setSize(length, float(pixels.height()));
    ray->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
    const Vec3 turn(0.0f, 0.0f, angle);
    set(ray, nullptr, &turn, nullptr);
    _startFlare.set(addFlare(flareSkin, flareColour, x, y, z));
    _endFlare.set(addFlare(flareSkin, flareColour, x + length * std::cos(angle),
                           y + length * std::sin(angle), z));
}

EffectLaser::~EffectLaser() {}

Renderable* EffectLaser::addFlare(Quad* flareSkin, UColor flareColour, float x, float y, float z) {
    auto* flare = new Renderable();
    flare->color = flareColour;
    const Vec3 where(x, y, z);
    flare->set(flareSkin, &where, nullptr, nullptr);
    addLast(flare);
    return flare;
}

void EffectLaser::tick(double t, double dt) {
    VertexBuffer& ray = skin->vertexBuffer;
    // All vertices shift by the same amount, so the pattern slides without stretching. A power
    // factor of 2 and a dt of 0.1 move it by -0.1.
    for (int32_t i = 0; i < ray.vertexCount; ++i)
        ray.vertices[i].u += float(dt) * kScrollSpeed * _powerFactor;
    VertexBuffer::countWrite();
    const double f = timeInState / kFadeTime;
    const float left = 1.0f - float(std::clamp(f, 0.0, 1.0));
    if (Renderable* flare = _startFlare.get()) {
        // The end flare gains more from power than the start flare. Before flicker and fading, a
        // factor of 0.5 gives 1.3 here and 1.0 at the end, while a factor of 2 gives 2.8 and 4.0.
        flare->setScale(flicker() * (_powerFactor + 0.8f) * left);
    }
    if (Renderable* flare = _endFlare.get()) {
        flare->setScale(flicker() * (2.0f * _powerFactor) * left);
    }
    if (f < 0.0) {
        color.a = 255;
    } else if (f <= 1.0) {
        // At f = 0.5 this is 191. Truncation reaches 0 slightly before f = 1, and the flash ends
        // then, as nothing of the ray would show.
        const int alpha = int(255.0 - 255.0 * f * f);
        color.a = uint8_t(alpha);
        if (alpha == 0) bDead = true;
    } else {
        color.a = 0;
        bDead = true;
    }
    JexBase::tick(t, dt);
}

void EffectLaser::draw() {
    Renderable::draw();
    JexBase::draw();
}

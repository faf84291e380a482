/*
 * Divides the work between setBeam, which lays out rest positions, wobble sizes and texture
 * coordinates in _points, and tick, which moves the strip's vertices around those rest values. The
 * constructor gives the points only phase and speed, so setBeam has to run before tick can show a
 * beam of any length.
 */
#include "effects/EffectLightning.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "effects/BeamQuad.h"
#include "effects/EffectResources.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"

namespace {
// Each point turns between 2π and 16π radians per second, either way.
constexpr float kSpeedSpread = 14 * kPi;
constexpr float kSpeedLeast = kTwoPi;
}  // namespace

EffectLightning::EffectLightning() {
    bSkipVisibility = true;
    auto* quad = new BeamQuad(findResource<Texture>("lightning"), kPoints);
    for (BeamPoint& point : _points) {
        point.phase = cosmeticRandom() * kTwoPi;
        const float sign = cosmeticSign();
        point.angularSpeed = sign * (cosmeticRandom() * kSpeedSpread + kSpeedLeast);
    }
    bOwnsSkin = true;
    set(quad, nullptr, nullptr, nullptr);
}

EffectLightning::~EffectLightning() {}

BeamQuad* EffectLightning::strip() const {
    // The cast holds because the constructor installs a BeamQuad as the skin.
    return static_cast<BeamQuad*>(skin);
}

void EffectLightning::setBeam(float length, float bend, bool) {
    BeamQuad* quad = strip();
    if (quad->width == length && bend == 0.0f) return;
    const Quad* base = EffectResources::baseSkin(quad->pTexture);
    quad->width = length;
    quad->height = base->height;
    // A beam as long as the base skin is wide gets 1, one three times as long gets 2.
    _bulge = (length / base->width - 1.0f) * 0.5f + 1.0f;
    const float bendOffset = -0.125f * length * bend;
    // The texture span grows with the length, so a longer beam shows more of the pattern instead
    // of a stretched one.
    const float uSpan = (base->uvRect.uRight - base->uvRect.uLeft) * (length / base->width);
    for (int32_t k = 0; k < kPoints; ++k) {
        BeamPoint& point = _points[k];
        const float s = BeamPoint::arch(k, kPoints);
        const float f = float(k) / float(kPoints - 1);
        // For a length of 700 this is 12.5 to 25 where the arch is 1. It shrinks with the arch,
        // which is what keeps the ends still.
        point.amplitude = (length / float(kPoints)) * 0.5f * s * (cosmeticRandom() * 0.25f + 0.25f);
        point.baseX = length / 2 - length * f;
        point.baseY = bendOffset * s;
        point.baseU = base->uvRect.uLeft + uSpan * f;
        // Point k owns vertices 2k and 2k + 1, the two edges of the strip at that point.
        Vertex* pair = &quad->vertexBuffer.vertices[2 * k];
        pair[0].x = pair[1].x = point.baseX;
        pair[0].u = pair[1].u = point.baseU;
    }
    quad->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
    updateVisuals();
}

void EffectLightning::tick(double, double dt) {
    if (bHidden) return;
    BeamQuad* quad = strip();
    const float baseHeight = EffectResources::baseSkin(quad->pTexture)->height;
    // One offset is shared by all points; a separate one for each would distort the texture
    // between them.
    const float r = cosmeticRandom();
    for (int32_t k = 0; k < kPoints; ++k) {
        BeamPoint& point = _points[k];
        // With an arch of 0 the half width is a quarter of the base height. With an arch of 1 it
        // is half of it for a bulge of 1, and three quarters for a bulge of 2.
        const float halfWidth =
            baseHeight * 0.5f * (_bulge * 0.5f * BeamPoint::arch(k, kPoints) + 0.5f);
        point.phase += float(dt) * point.angularSpeed;
        const float x = point.baseX + std::cos(point.phase) * point.amplitude;
        const float y = point.baseY + std::sin(point.phase) * point.amplitude;
        Vertex* pair = &quad->vertexBuffer.vertices[2 * k];
        pair[0].x = pair[1].x = x;
        pair[0].y = y + halfWidth;
        pair[1].y = y - halfWidth;
        pair[0].u = pair[1].u = point.baseU + r;
    }
    VertexBuffer::countWrite();
}

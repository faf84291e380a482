/*
 * Keeps the wave in _points: the constructor spreads the phases, setBeam fits amplitudes,
 * positions and texture coordinates to the length, and tick advances the phases and writes the
 * result into the strip. Since setBeam fixes the x of the vertices, tick changes only y and u.
 */
#include "effects/EffectPlasma.h"

#include <cmath>

#include "core/MathConstants.h"
#include "effects/BeamQuad.h"
#include "effects/EffectResources.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"

namespace {
// Two waves per second.
constexpr float kWaveSpeed = 4 * kPi;
}  // namespace

EffectPlasma::EffectPlasma()
    : _smoothTexture(findResource<Texture>("plasmaSmooth")),
      _noiseTexture(findResource<Texture>("plasmaNoise")) {
    bSkipVisibility = true;
    auto* quad = new BeamQuad(_smoothTexture, kPoints);
    for (int32_t k = 0; k < kPoints; ++k) {
        _points[k].angularSpeed = kWaveSpeed;
        // The phases run from 0 at the first point to 2π at the last. All points turn at the same
        // speed, so this spacing lasts and the wave travels without changing shape.
        _points[k].phase = float(double(k) / double(kPoints - 1) * kTwoPiDouble);
    }
    bOwnsSkin = true;
    set(quad, nullptr, nullptr, nullptr);
}

EffectPlasma::~EffectPlasma() {}

BeamQuad* EffectPlasma::strip() const {
    return static_cast<BeamQuad*>(skin);
}

void EffectPlasma::setBeam(float length, float, bool bLocked) {
    BeamQuad* quad = strip();
    // Both textures share one skin layout, so the vertices stay valid.
    const Quad* base = EffectResources::baseSkin(quad->pTexture);
    // The swap comes before the early return, so that locking on shows even when the length stays
    // the same.
    quad->pTexture = bLocked ? _noiseTexture : _smoothTexture;
    if (quad->width == length) return;
    quad->width = length;
    quad->height = base->height;
    _bulge = (length / base->width - 1.0f) * 0.5f + 1.0f;
    const float uSpan = (base->uvRect.uRight - base->uvRect.uLeft) * (length / base->width);
    for (int32_t k = 0; k < kPoints; ++k) {
        BeamPoint& point = _points[k];
        const float f = float(k) / float(kPoints - 1);
        // For a length of 320 the swing is 20 where the arch is 1.
        point.amplitude = length * BeamPoint::arch(k, kPoints) / 16.0f;
        // The points run from +length / 2 down to -length / 2, so the first one lies at the far
        // end from the left anchor.
        point.baseX = length / 2 - length * f;
        point.baseY = 0.0f;
        point.baseU = base->uvRect.uLeft + f * uSpan;
        Vertex* pair = &quad->vertexBuffer.vertices[2 * k];
        pair[0].x = pair[1].x = point.baseX;
        pair[0].u = pair[1].u = point.baseU;
    }
    quad->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
    updateVisuals();
}

void EffectPlasma::tick(double t, double dt) {
    if (bHidden) return;
    BeamQuad* quad = strip();
    const float baseHeight = EffectResources::baseSkin(quad->pTexture)->height;
    // Two texture widths per second. Dropping whole widths keeps u small however long the clock
    // has run: t = 3.3 gives 0.6.
    const float uOffset = float(std::fmod(2.0 * t, 1.0));
    for (int32_t k = 0; k < kPoints; ++k) {
        BeamPoint& point = _points[k];
        // For a bulge of 1.5 this is 0.625 of the base height where the arch is 1, and 0.25 where
        // it is 0.
        const float halfWidth =
            0.5f * baseHeight * (0.5f + 0.5f * _bulge * BeamPoint::arch(k, kPoints));
        point.phase += float(dt) * point.angularSpeed;
        const float y = std::sin(point.phase) * point.amplitude + point.baseY;
        Vertex* pair = &quad->vertexBuffer.vertices[2 * k];
        pair[0].y = y + halfWidth;
        pair[1].y = y - halfWidth;
        pair[0].u = pair[1].u = point.baseU + uOffset;
    }
    VertexBuffer::countWrite();
}

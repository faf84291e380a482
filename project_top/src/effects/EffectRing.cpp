#include "effects/EffectRing.h"

#include <algorithm>

#include "files/Resources.h"
#include "gfx/Quad.h"
#include "shapes/RingQuad.h"
#include "shell/EffectDetail.h"

namespace {
// The band's pattern goes six times around the ring.
constexpr float kTextureRepeats = 6.0f;
}  // namespace

EffectRing::EffectRing(float x, float y, float z, UColor colour, float radius, double innerStart,
                       double rate)
    : _radius(radius), _innerStart(innerStart), _rate(rate) {
    bOwnsSkin = true;
    auto* quad = new RingQuad(EffectDetail::ringSegments());
    quad->copyTextureFrom(*findResource<Quad>("ring2:0"), kTextureRepeats);
    color = colour;
    const Vec3 where(x, y, z);
    set(quad, &where, nullptr, nullptr);
}

EffectRing::~EffectRing() {}

RingQuad* EffectRing::ring() const {
    return static_cast<RingQuad*>(skin);
}

void EffectRing::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const double p = timeInState * _rate;
    const double outer = _radius * std::clamp(p, 0.0, 1.0);
    const double inner = _radius * std::clamp((p - _innerStart) / (1.0 - _innerStart), 0.0, 1.0);
    // The first circle carries the skin's top row: the rim.
    ring()->setRadii(float(outer), float(inner));
    // The bounding circle follows the ring, so that it is culled by its rim.
    updateVisuals();
    if (p > 1.0) {
        color.a = 0;
        bDead = true;
        return;
    }
    color.a = uint8_t(int(255.0 - 255.0 * p * p));
    if (p >= 1.0) bDead = true;
}

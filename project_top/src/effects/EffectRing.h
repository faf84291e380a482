#pragma once

#include "core/UColor.h"
#include "gfx/Renderable.h"

class RingQuad;

// An expanding shock ring: a disc that grows to its radius over its life of
// 1 / rate seconds, its texture running from the rim to the centre; from the
// inner start (a fraction of the life) on a hole opens that catches up with
// the rim at the end, while the ring fades by 1 − p². Then it marks itself
// dead.
class EffectRing : public Renderable {
public:
    EffectRing(float x, float y, float z, UColor colour, float radius, double innerStart,
               double rate);
    ~EffectRing() override;

    void tick(double t, double dt) override;

    float _radius;
    double _innerStart;
    double _rate;

private:
    RingQuad* ring() const;
};

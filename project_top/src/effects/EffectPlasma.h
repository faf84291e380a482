#pragma once

#include "effects/BeamPoint.h"
#include "effects/EffectBeamBase.h"

class BeamQuad;
class Texture;

// The plasma weapon's beam: one wavelength of a sine wave along the beam,
// flat at both ends and widest in the middle, travelling at 2 Hz while its
// texture scrolls with the screen clock; smooth while free, noisy while
// locked on.
class EffectPlasma : public EffectBeamBase {
public:
    static constexpr int32_t kPoints = 16;

    EffectPlasma();
    ~EffectPlasma() override;

    // Swaps the texture by bLocked; lays the wave out again only when the
    // length changes. The bend is not used.
    void setBeam(float length, float bend, bool bLocked) override;
    void tick(double t, double dt) override;

    Texture* _smoothTexture;
    Texture* _noiseTexture;
    float _bulge = 0.0f;
    BeamPoint _points[kPoints];

private:
    BeamQuad* strip() const;
};

#pragma once

#include "effects/BeamPoint.h"
#include "effects/EffectBeamBase.h"

class BeamQuad;

// The jagged, flickering bolt of the lightning weapon: seven points along
// the beam, bent across it while locked on, whose middle ones circle on small
// wobbles; the texture jumps to a new random offset every frame. The ends
// stay still and the bolt is thicker in the middle the longer it is.
class EffectLightning : public EffectBeamBase {
public:
    static constexpr int32_t kPoints = 7;

    EffectLightning();
    ~EffectLightning() override;

    // Rebuilt with fresh wobbles when the length changes or the beam bends.
    void setBeam(float length, float bend, bool bLocked) override;
    // A hidden bolt stands still and draws no random number.
    void tick(double t, double dt) override;

    float _bulge = 0.0f;
    BeamPoint _points[kPoints];

private:
    BeamQuad* strip() const;
};

#pragma once

#include "gfx/Renderable.h"

// A beam sprite that its beam projectile stretches every frame: the beam
// runs from the sprite's position along local +x.
class EffectBeamBase : public Renderable {
public:
    ~EffectBeamBase() override;

    // length in local units along +x; bend in [-1, 1]; bLocked while the
    // beam holds a target.
    virtual void setBeam(float length, float bend, bool bLocked) = 0;
};

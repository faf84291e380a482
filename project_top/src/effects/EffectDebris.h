#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

class Skin;

// A piece of clothing thrown off a boss: it flies up and sideways, spinning,
// falls under gravity and marks itself dead once it is below the view's
// lower edge and no longer drawn.
class EffectDebris : public Renderable {
public:
    // The skin is borrowed.
    EffectDebris(Skin* pieceSkin, float x, float y, float z);
    ~EffectDebris() override;

    void tick(double t, double dt) override;

    Vec3 _velocity;
    float _angle = 0.0f;
    float _spin;
};

#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

// An egg splat: the white and the yolk squash and stretch on impact for a
// quarter second, then the white runs down and narrows while the yolk slides
// off it and the whole splat falls away; it marks itself dead once its white
// has left the view. A splash sounds at once, a squeak at half a second.
// The splat has no skin of its own: its transform (position, scale = size)
// places both parts, which are drawn in its place.
class Sound;

class EffectEggSplat : public Renderable {
public:
    EffectEggSplat(float x, float y, float z, float size);
    ~EffectEggSplat() override;

    void tick(double t, double dt) override;
    // The white, then the yolk over it.
    void draw() override;
    // Carries the splat's matrix on to both parts.
    void updateVisuals() override;

    Vec3 _velocity;
    Renderable _white;
    Renderable _yolk;
    // Found when the splat is made, so that no lookup happens while it runs.
    Sound* _squeak;

private:
    void squash(double age);
    void slide(double age, double dt);
};

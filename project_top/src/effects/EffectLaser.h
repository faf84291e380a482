#pragma once

#include <cstdint>

#include "core/ObjectRef.h"
#include "core/UColor.h"
#include "gfx/Renderable.h"

class Quad;
class Texture;

// A laser flash: a straight ray from the sprite's position along its turned
// +x axis, with a flare at each end (children, drawn over the ray). It shows
// at full strength, scrolls its texture along the ray faster for stronger
// rays, and fades out by 1 − f² within 0.2 s while both flares flicker and
// shrink; then it marks itself dead. This one is the player's laser cannon
// shot, whose power index picks the band of "laser".
class EffectLaser : public Renderable {
public:
    EffectLaser(float x, float y, float z, float length, float angle, int32_t powerIndex);
    ~EffectLaser() override;

    void tick(double t, double dt) override;
    // The ray, then both flares on top.
    void draw() override;

    float _powerFactor;
    // Children; a flash whose flare is gone goes on without it.
    ObjectRefTo<Renderable> _startFlare{this};
    ObjectRefTo<Renderable> _endFlare{this};

protected:
    // A flash of another look: the ray texture, the flares' skin and colour.
    EffectLaser(float x, float y, float z, float length, float angle, int32_t powerIndex,
                Texture* rayTexture, Quad* flareSkin, UColor flareColour);

private:
    Renderable* addFlare(Quad* flareSkin, UColor flareColour, float x, float y, float z);
};

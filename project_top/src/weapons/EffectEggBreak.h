#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

class Texture;

// A broken egg, made on a client where an egg hit the floor line: it plays
// the frames of "eggBreak" once, over 2/3 to 4/3 s, and then ends. Local to
// the client, never registered. The last frame is picked only in the tick
// in which the effect ends, so it is never drawn.
class EffectEggBreak : public Renderable {
public:
    explicit EffectEggBreak(const Vec3& where);

    void tick(double t, double dt) override;

    Texture* _texture;
    float _progress = 0.0f;
    float _rate;
};

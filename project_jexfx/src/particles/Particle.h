#pragma once

#include "gfx/Renderable.h"

class Texture;

// One sprite of a burst: it slides from the burst's centre to its end point,
// slowing down on the way, while it plays the texture's skins from the first
// to the last over its life of 1 / rate seconds; then it marks itself dead.
// It is always drawn and keeps no bounding circle.
class Particle : public Renderable {
public:
    // Without bOrient the sprite takes a random turn (one more rand draw).
    Particle(float x, float y, float z, float travel, float direction, double rate, float size,
             bool bOrient, UColor colour, Texture* texture);
    ~Particle() override;

    void tick(double t, double dt) override;

    Texture* _texture;
    Vec3 _start;
    Vec3 _end;
    double _rate;
};

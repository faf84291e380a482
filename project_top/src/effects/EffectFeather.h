#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

class Texture;

// A feather that puffs out of a chicken within the first second, then sinks
// 64 units per second swaying up to 16 units to each side, flipping through
// the frames of "feather" ever slower; it shrinks to nothing over the last
// 15 % of its life of 1.5 to 3 seconds, then marks itself dead. Never culled.
class EffectFeather : public Renderable {
public:
    EffectFeather(float x, float y, float z, float angle, float distance);
    ~EffectFeather() override;

    void tick(double t, double dt) override;

    Vec3 _start;
    Vec3 _end;
    double _life;
    double _swayFrequency;
    double _swayPhase;
    float _size;
    Texture* _texture;
    float _frameSpeed;
    float _framePhase;
};

#pragma once

#include "gfx/Renderable.h"

class Texture;

// The boss chicken of the story: it flaps its wings once a second, bobbing
// 4 units and squashing by 1/32 in step, around the base position and scale
// that its scene writes every frame it moves it.
class PropBoss : public Renderable {
public:
    PropBoss();
    void tick(double t, double dt) override;
    // The wings behind the body.
    void draw() override;

    Vec3 _basePosition;
    float _baseScale = 1.0f;
    float _flapPhase;
    Texture* _wingFrames;
    Renderable _wings;
};

#pragma once

#include "gfx/Renderable.h"

class Texture;

// A glowing rock drifting at a constant velocity, its frames cycling at 0.5
// to 1 cycles per second; it shows its first frame from its first tick on.
class PropAsteroid : public Renderable {
public:
    PropAsteroid(float x, float y, float z, float vx, float vy, float vz);
    void tick(double t, double dt) override;

    Vec3 _drift;
    float _animPhase;
    float _animSpeed;
    Texture* _frames;
};

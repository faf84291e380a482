#pragma once

#include "gfx/Renderable.h"

// A comet flying straight along its heading, its head turning slowly and its
// tail flickering; once it has left the view and moves away it marks itself
// dead.
class PropComet : public Renderable {
public:
    PropComet(float x, float y, float z, float heading, float speed);
    void tick(double t, double dt) override;
    // The head, then the tail.
    void draw() override;

    Renderable _tail;
    float _moveSpeed;
    float _moveHeading;
    float _pulsePhase;
    float _spin;

private:
    bool hasLeftView(float hx, float hy) const;
};

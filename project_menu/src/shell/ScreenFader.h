#pragma once

#include "gfx/Renderable.h"
#include "gfx/VertexBuffer.h"

// A full-screen cover drawn as two black spiral arms that wind in from the
// screen corners and widen until they hide everything. Users drive it by
// writing its fields: setting _target alone fades there at 1 per second,
// setting _level and _target to one value jumps there.
class ScreenFader : public Renderable {
public:
    static constexpr int STEPS = 128;
    static constexpr int VERTICES = 2 * STEPS;

    ScreenFader();
    ~ScreenFader() override;

    // Moves _level toward _target by the frame's step; no children.
    void tick(double t, double dt) override;
    void draw() override;

    // Fills the three strips for the current level on a view of the given
    // size: the solid arm and the soft outer and inner edges.
    void buildArms(int fovWidth, int fovHeight);

    // 0 clear (nothing drawn) to 1 fully black.
    float _level = 0.0f;
    float _target = 0.0f;
    VertexBuffer _solid{VERTICES};
    VertexBuffer _outerFeather{VERTICES};
    VertexBuffer _innerFeather{VERTICES};

private:
    // The soft edges cost blending and show only on good settings.
    static bool drawsFeathers();
    void drawArm(float angle, bool bFeathers);
};

#pragma once

#include "core/ObjectRef.h"
#include "gfx/Renderable.h"

class WaveQuadStrip;

// The yolk star's beam: a bulging strip from a start point to an end point
// whose texture runs toward the end at 256 units per second, with a
// flickering flare at each end.
class PropYolkBeam : public Renderable {
public:
    PropYolkBeam();
    // Lays the beam from (x0, y0, z0) to (x1, y1, z1), 16 x _widthScale wide
    // at its ends and twice that in the middle.
    void setEnds(float x0, float y0, float z0, float x1, float y1, float z1);
    void tick(double t, double dt) override;
    // The strip, then the flares.
    void draw() override;

    float _widthScale = 1.0f;
    // Children; a beam whose flare is gone goes on without it.
    ObjectRefTo<Renderable> _startFlare{this};
    ObjectRefTo<Renderable> _endFlare{this};
    float _scrollSpeed = 256.0f;
    float _length = 0.0f;
    float _width = 0.0f;
    float _bulgeWidth = 0.0f;

private:
    WaveQuadStrip* strip() const;
};

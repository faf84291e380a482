#pragma once

#include "gfx/Renderable.h"

class BezierPath;
class Quad;

// The route flown so far, drawn as one texture laid as a strip along a path
// from its start up to a length: a pair of vertices every 12 units and one
// at the length, as wide as the texture's first skin is high. The prop stays
// at the origin, so the strip's coordinates are the scene's.
class PropLadder : public Renderable {
public:
    // Path units between two pairs of strip vertices.
    static constexpr float PAIR_SPACING = 12.0f;

    PropLadder();
    // Rebuilds the whole strip up to length (below 0 counts as 0).
    void layAlongPath(const BezierPath& path, float length);
    // The vertex count of a strip up to that length.
    static int vertexCount(float length);

    Quad* _quad;
};

#pragma once

#include "gfx/Renderable.h"

// Covers whatever the current screen's camera sees with copies of one star
// tile laid edge to edge on a grid fixed in the world, so that a moving
// camera makes the stars scroll. Its colour, rotation and scale apply to
// every tile; its position is rewritten for each tile it draws.
class Starfield : public Renderable {
public:
    // The hyperspace look takes "starfieldHyperspace:0", the normal one
    // "starfield:0"; a missing skin is fatal.
    explicit Starfield(bool hyperspace);
    ~Starfield() override;

    // Nothing for the hyperspace look at detail level 0, nothing at alpha 0
    // and nothing for a camera at a position that is not finite. Right Shift
    // held while F9 goes down fills the view with black instead, so that the
    // screenshot of that frame shows a black sky.
    void draw() override;

    bool _hyperspace;

    // Tiles drawn at most along each axis, however far the view reaches.
    static constexpr int MAX_TILES_PER_AXIS = 256;
    // The first tile edge at or left of (below) the view's edge on a grid of
    // the tile size through the origin, one tile further when the edge is
    // negative and lies on the grid: the column (or row) where drawing starts.
    static double firstTileEdge(double edge, double tile);

private:
    bool isScreenshotWithBlackSky() const;
    void drawTiles(double left, double top, double right, double bottom);
};

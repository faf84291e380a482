#pragma once

class Canvas;
class Projection;

// The players' fighter as a small solid model: a white hull with a red nose,
// a blue canopy, swept wings with red bands, red canards and twin red tail
// fins, and a central engine at the back. Its nose is 28 units ahead of its
// centre, its wing tips 24 units to each side and 19 behind, and its nozzle
// 15 units behind, where the flame comes out.
class ShipModel {
public:
    // The model as the projection sees it, with a dark outline.
    static void draw(Canvas& c, const Projection& projection);
};

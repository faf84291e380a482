#pragma once

#include "draw/Colour.h"

class Canvas;

// Light that seems to shine: shots, beams, flames and sparks are drawn as
// soft shapes whose colour brightens to white at the core and fades to
// nothing at the edge.
class Glow {
public:
    // An elliptical glow centred on (cx, cy); core is the share of the radius
    // that is white-hot.
    static void blob(Canvas& c, double cx, double cy, double rx, double ry, const Colour& colour,
                     double core = 0.25);
    // A streak lying along +x, from its faint tail at tailX to its bright,
    // rounded head at headX, halfHeight thick at the head.
    static void streak(Canvas& c, double tailX, double headX, double y, double halfHeight,
                       const Colour& colour);
    // A horizontal band across the whole canvas width between top and top +
    // height: colour at the middle row fading to nothing at the top and
    // bottom rows, with a white core of the given share of the height (at
    // most a half; none when 0).
    static void band(Canvas& c, double top, double height, const Colour& colour, double core);
};

#pragma once

#include "draw/Colour.h"

class Canvas;

// The holiday motifs the images share: their colours, snow, holly, candy
// stripes, snowflakes, baubles and ribbons.
class Festive {
public:
    static Colour gold() { return Colour::bytes(232, 188, 72); }
    static Colour berryRed() { return Colour::bytes(200, 24, 36); }
    static Colour hollyGreen() { return Colour::bytes(24, 110, 48); }
    static Colour snow() { return Colour::bytes(250, 252, 255); }

    // A lumpy band of snow lying on the line y from x0 to x1, thickness
    // pixels high at its thickest; seed varies the lumps.
    static void snowCap(Canvas& c, double x0, double x1, double y, double thickness,
                        unsigned seed = 1);
    // Two spiky leaves and three berries centred near (x, y).
    static void hollySprig(Canvas& c, double x, double y, double scale);
    // Diagonal red stripes across the rectangle, over what is there.
    static void candyStripes(Canvas& c, double x, double y, double w, double h, double period);
    // A six-armed snowflake with side branches.
    static void snowflake(Canvas& c, double cx, double cy, double radius, const Colour& colour,
                          double lineWidth);
    // A shiny round ornament with its cap and loop.
    static void bauble(Canvas& c, double cx, double cy, double radius, const Colour& colour);
};

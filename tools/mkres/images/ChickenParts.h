#pragma once

#include "draw/Canvas.h"
#include "draw/Colour.h"

// The shapes every chicken picture shares, from the small enemies to the
// giant boss: eggs, eyes, beaks, combs, feet and hats. Sizes are in pixels of
// the canvas; y grows downwards.
class ChickenParts {
public:
    static Colour outline() { return Colour::bytes(40, 24, 20); }
    static Colour beakOrange() { return Colour::bytes(250, 160, 30); }
    static Colour combRed() { return Colour::bytes(222, 40, 40); }

    // Fills the current path with a round light falling from the upper left
    // of (cx, cy) and outlines it.
    static void shade(Canvas& c, const Colour& colour, double cx, double cy, double radius,
                      double lineWidth);
    // An egg lying along x, its broad end to the right when bBroadRight.
    static void eggPath(Canvas& c, double cx, double cy, double rx, double ry, bool bBroadRight);
    // An open eye: white, a pupil moved by (lookX, lookY) times the radius,
    // and a glint.
    static void eye(Canvas& c, double cx, double cy, double r, double lookX = 0.0,
                    double lookY = 0.15);
    // A shut eye on the same white disc: a lid line curving down.
    static void closedEye(Canvas& c, double cx, double cy, double r);
    // A squeezed eye: a sideways "<" or ">" pointing at the face's middle.
    static void squeezedEye(Canvas& c, double cx, double cy, double r, bool bLeft);
    // A beak pointing at the viewer, opened by open (0 shut, 1 wide).
    static void beak(Canvas& c, double cx, double cy, double w, double h, double open);
    // A comb of three rounded lobes standing on (cx, bottomY).
    static void comb(Canvas& c, double cx, double bottomY, double size);
    // A wattle hanging from (cx, topY).
    static void wattle(Canvas& c, double cx, double topY, double size);
    // A three-toed foot with its ankle at (x, y).
    static void foot(Canvas& c, double x, double y, double size, const Colour& colour);
    // A red hat with white fur and a bobble, its brim centred on (cx, brimY)
    // and its tip bent to the side of tilt (-1 left, +1 right).
    static void santaHat(Canvas& c, double cx, double brimY, double width, double tilt);
};

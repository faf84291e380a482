#pragma once

#include "draw/Canvas.h"
#include "draw/Colour.h"
#include "pack/SkinRect.h"

// The giant chicken boss's frame and the shapes its body, feet, wings and
// clothes share. All of its sprites sit at the boss's origin (the head 2
// pixels higher), so each skin carries the offset that puts its picture on
// the right part of the boss. Coordinates are the boss's own, in pixels, y
// downwards: the body is centred 28 below the origin (its hit circle of
// radius 50 is 32 below), the head 38 above it, the wings hinge at the origin
// and reach out to the right, the feet stand 96 below.
class BossChickenShapes {
public:
    static constexpr double kBodyY = 28, kBodyRx = 60, kBodyRy = 56;
    static constexpr double kHeadY = -38, kHeadRadius = 34;
    // The head sprite's own position in the boss, 2 above its origin.
    static constexpr double kHeadSpriteY = -2;
    static constexpr double kFootX = 26, kFootY = 100;
    static constexpr int kWingLength = 128, kWingHeight = 64;

    static Colour feathers() { return Colour::bytes(250, 246, 234); }
    static Colour skin() { return Colour::bytes(250, 186, 176); }

    // A skin of the cell (left, top, w, h) whose centre is drawn at (x, y) of
    // its sprite's frame.
    static SkinRect placed(int left, int top, int w, int h, double x, double y);
    // Starts drawing into the skin's cell in the boss's frame; a sprite that
    // sits spriteY below the boss's origin gives it here. End with
    // Canvas::endCell.
    static void enter(Canvas& c, const SkinRect& skin, double spriteY = 0.0);

    // The body's outline grown by grow pixels, as the current path.
    static void bodyPath(Canvas& c, double grow);
    // The body's outline grown by grow, only below the neck line y = top.
    static void bodyBelow(Canvas& c, double grow, double top);
    // A wing in its strip cell: hinged at the cell's left middle, its
    // feathers spreading to the right. The first 40 pixels lie behind the
    // body.
    static void wing(Canvas& c, const Colour& colour);
    // The leg and three-toed foot under the body's right half.
    static void leg(Canvas& c);
};

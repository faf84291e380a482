/*
 * Paints three pictures with cairo and hands each to the resource set as a texture of its own.
 * Each painter works back to front on a separate canvas: later shapes cover the inner ends of
 * earlier ones, so the order of the parts is part of the picture. Most shapes are shaded, by
 * metal() or by a radial gradient, and then outlined in the same dark colour. Positions are fixed
 * pixels that match the offsets given in the header.
 */
#include "images/EnemyCraftImages.h"

#include <cmath>

#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "images/ChickenParts.h"
#include "pack/ResourceSet.h"

namespace {

const Colour kDark = Colour::bytes(30, 34, 50);
const Colour kSteel = Colour::bytes(180, 188, 205);

// Shades the current path from light at y0 to dark at y1 and outlines it. The fill keeps the path
// so that the stroke can use it again. The range is in canvas coordinates, not relative to the
// shape, which lets several shapes share one gradient.
void metal(Canvas& c, const Colour& colour, double y0, double y1) {
    c.fillLinearKeep(0, y0, 0, y1,
                     {{0.0, colour.lighter(0.5)}, {0.45, colour}, {1.0, colour.darker(0.45)}});
    c.stroke(kDark, 1.5);
}

void addRocket(ResourceSet& set) {
    Canvas canvas(64, 32);
    cairo_t* cr = canvas.cr();
    const double cy = 16;
    // Both fins take a gradient over the full height from 3 to 29, so the upper one comes out
    // light and the lower one dark. Their inner edges lie 4 to 5 pixels off the axis, where the
    // body painted later hides them.
    for (int side = -1; side <= 1; side += 2) {
        canvas.polygon(
            {{8, cy + side * 4}, {20, cy + side * 5}, {12, cy + side * 13}, {4, cy + side * 13}});
        metal(canvas, Festive::berryRed(), cy - 13, cy + 13);
    }
    canvas.roundedRect(4, cy - 3.5, 6, 7, 1.5);
    canvas.fillKeep(Colour::bytes(90, 90, 100));
    canvas.stroke(kDark, 1.0);
    cairo_move_to(cr, 8, cy - 6);
    cairo_line_to(cr, 44, cy - 6);
    cairo_curve_to(cr, 54, cy - 6, 60, cy - 2, 61, cy);
    cairo_curve_to(cr, 60, cy + 2, 54, cy + 6, 44, cy + 6);
    cairo_line_to(cr, 8, cy + 6);
    cairo_close_path(cr);
    metal(canvas, Colour::bytes(236, 236, 240), cy - 6, cy + 6);
    // The nose retraces the front of the body from x = 44 so that the red cap meets the hull's
    // outline; a change to one curve needs the same change to the other.
    cairo_move_to(cr, 44, cy - 6);
    cairo_curve_to(cr, 54, cy - 6, 60, cy - 2, 61, cy);
    cairo_curve_to(cr, 60, cy + 2, 54, cy + 6, 44, cy + 6);
    cairo_close_path(cr);
    metal(canvas, Festive::berryRed(), cy - 6, cy + 6);
    canvas.circle(32, cy, 3.2);
    canvas.fillKeep(Colour::bytes(120, 200, 255));
    canvas.stroke(kDark, 1.0);
    set.addTexture(EnemyCraftImages::kRocketPath, canvas.image());
}

void addEggShip(ResourceSet& set) {
    constexpr double cx = 64, cy = 64;
    Canvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    // Fins above and below the rear, the egg tube behind.
    for (int side = -1; side <= 1; side += 2) {
        canvas.polygon({{cx - 10, cy + side * 20},
                        {cx - 40, cy + side * 42},
                        {cx - 46, cy + side * 36},
                        {cx - 38, cy + side * 14}});
        metal(canvas, Colour::bytes(60, 120, 200), cy - 42, cy + 42);
    }
    canvas.roundedRect(cx - 54, cy - 10, 26, 20, 4);
    metal(canvas, kSteel, cy - 10, cy + 10);
    canvas.ellipse(cx - 54, cy, 3, 8);
    canvas.fill(kDark);
    ChickenParts::eggPath(canvas, cx, cy, 48, 30, false);
    canvas.fillRadialKeep(cx - 10, cy - 14, 70,
                          {{0.0, Colour::bytes(255, 255, 255)},
                           {0.5, Colour::bytes(245, 236, 214)},
                           {1.0, Colour::bytes(180, 160, 130)}});
    canvas.stroke(kDark, 2.0);
    // Each seam bows 4.5 pixels towards the nose at mid height, three quarters of its control
    // offset of 6, which makes the shell look round.
    for (double x : {cx - 20, cx}) {
        cairo_move_to(cr, x, cy - 28);
        cairo_curve_to(cr, x + 6, cy - 10, x + 6, cy + 10, x, cy + 28);
    }
    canvas.stroke(Colour::bytes(160, 140, 110), 1.5);
    // The cockpit with the pilot's eyes looking ahead.
    canvas.ellipse(cx + 22, cy - 4, 16, 13);
    canvas.fillKeep(Colour::bytes(60, 100, 150));
    canvas.stroke(kDark, 2.0);
    ChickenParts::eye(canvas, cx + 18, cy - 6, 5, 0.3, 0.0);
    ChickenParts::eye(canvas, cx + 29, cy - 6, 5, 0.3, 0.0);
    ChickenParts::comb(canvas, cx + 23, cy - 13, 12);
    // The shine goes on last because it lies over the glass and the top of the left eye.
    canvas.ellipse(cx + 18, cy - 10, 7, 3);
    canvas.fill(Colour{1, 1, 1, 0.35});
    set.addTexture(EnemyCraftImages::kEggShipPath, canvas.image());
}

// The places are the skin's centre, 64, plus the header's offsets: the body at 64 - 15 = 49 and 64
// + 12 = 76, the mouth at 64 + 48 = 112 and 64 + 15 = 79, the lamp at 64 - 58 = 6.
void addBugle(ResourceSet& set) {
    // Pixel places of the drone's parts in its 128 x 128 skin.
    constexpr double bodyX = 49, bodyY = 76, mouthX = 112, mouthY = 79, lampY = 6;
    Canvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    const Colour brass = Colour::bytes(230, 180, 60);
    cairo_move_to(cr, 64, bodyY - 20);
    cairo_line_to(cr, 64, lampY + 6);
    canvas.stroke(kDark, 3.0);
    canvas.circle(64, lampY + 2, 5);
    canvas.fillKeep(Colour::bytes(255, 240, 200));
    canvas.stroke(kDark, 1.5);
    // The horn: a tube widening into a bell at the mouth.
    cairo_move_to(cr, bodyX + 10, mouthY - 6);
    cairo_curve_to(cr, 80, mouthY - 6, 96, mouthY - 8, mouthX - 4, mouthY - 18);
    cairo_line_to(cr, mouthX, mouthY - 18);
    cairo_line_to(cr, mouthX, mouthY + 18);
    cairo_line_to(cr, mouthX - 4, mouthY + 18);
    cairo_curve_to(cr, 96, mouthY + 8, 80, mouthY + 6, bodyX + 10, mouthY + 6);
    cairo_close_path(cr);
    metal(canvas, brass, mouthY - 18, mouthY + 18);
    canvas.ellipse(mouthX, mouthY, 4, 17);
    canvas.fillKeep(Colour::bytes(90, 255, 90));
    canvas.stroke(kDark, 1.5);
    // The body follows the horn because it has to cover the horn's plain left end at x = 59.
    ChickenParts::eggPath(canvas, bodyX, bodyY, 28, 24, false);
    canvas.fillRadialKeep(bodyX - 8, bodyY - 10, 40,
                          {{0.0, Colour::bytes(255, 255, 255)},
                           {0.5, Colour::bytes(230, 230, 220)},
                           {1.0, Colour::bytes(150, 150, 140)}});
    canvas.stroke(kDark, 2.0);
    canvas.circle(bodyX + 4, bodyY - 4, 8);
    canvas.fillRadialKeep(bodyX + 2, bodyY - 6, 9,
                          {{0.0, Colour::bytes(255, 200, 200)}, {1.0, Festive::berryRed()}});
    canvas.stroke(kDark, 1.5);
    set.addTexture(EnemyCraftImages::kBuglePath, canvas.image());
}

}  // namespace

void EnemyCraftImages::add(ResourceSet& set) {
    addRocket(set);
    addEggShip(set);
    addBugle(set);
}

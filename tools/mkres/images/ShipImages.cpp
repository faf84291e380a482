/*
 * Paints three sheets of skins and hands each to the ResourceSet under its path, together with the
 * rectangles of its skins. Every helper lays out a SkinIni grid first, then reads the rectangle of
 * skin k back from it and draws frame k there, so pictures and skin list agree by construction.
 * The two ship sheets share ShipModel and differ in the Projection they give it, while the pan is
 * drawn straight on the canvas.
 */
#include "images/ShipImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Projection.h"
#include "images/ShipModel.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kShipCell = 64;
// The steepest bank rolls the ship by about 57 degrees.
constexpr double kSteepestRoll = 1.0;
// The story scenes look at the ship from above at a tilt that flattens the
// ground to three quarters; the ship is a little smaller there so that every
// heading fits its cell.
constexpr double kSceneSquash = 0.75;
constexpr double kSceneScale = 0.92;

void addBankingShip(ResourceSet& set) {
    Canvas canvas(256, 128);
    SkinIni skins;
    // Eight cells of 64 in rows of four fill the 256 by 128 canvas exactly, so more bank frames
    // need a taller canvas.
    skins.addGrid(kShipCell, kShipCell, 4, ShipImages::kBankFrames);
    for (int k = 0; k < ShipImages::kBankFrames; ++k) {
        const SkinRect& s = skins.skins()[size_t(k)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        // Dividing by the count less one lets the last skin reach the full roll: skin 0 gets 0 and
        // skin 7 gets 1.0. The count has to stay above one.
        const double roll = kSteepestRoll * k / (ShipImages::kBankFrames - 1);
        ShipModel::draw(
            canvas, Projection(kShipCell / 2.0, kShipCell / 2.0, 1.0, kPiDouble / 2, 1.0, roll));
        canvas.endCell();
    }
    set.addTexture(ShipImages::kSpaceshipPath, canvas.image(), skins);
}

void addTurningShip(ResourceSet& set) {
    Canvas canvas(256, 256);
    SkinIni skins;
    skins.addGrid(kShipCell, kShipCell, 4, ShipImages::kHeadingFrames);
    for (int k = 0; k < ShipImages::kHeadingFrames; ++k) {
        const SkinRect& s = skins.skins()[size_t(k)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        // Sixteen skins make fifteen steps of 12 degrees, from 3 pi / 2 for skin 0 to 5 pi / 2,
        // straight up, for skin 15.
        const double heading = 3 * kPiDouble / 2 + kPiDouble * k / (ShipImages::kHeadingFrames - 1);
        ShipModel::draw(canvas, Projection(kShipCell / 2.0, kShipCell / 2.0, kSceneScale, heading,
                                           kSceneSquash));
        canvas.endCell();
    }
    set.addTexture(ShipImages::kSpaceship360Path, canvas.image(), skins);
}

constexpr int kPanWidth = 80;
constexpr int kPanHeight = 48;
constexpr double kPanRadius = 19;
constexpr double kPanOffset = 14;
constexpr double kPanSwing = 0.4;

const Colour kIron = Colour::bytes(70, 74, 86);

// Draws about the pan's centre, so the swing moves the handle and leaves the pan in place. At rest
// the grip ends 19 + 9 + 25 = 53 units from that centre, at x = 79 of the 80 wide cell; a longer
// handle needs a wider cell.
void drawPan(Canvas& c, double swing) {
    cairo_t* cr = c.cr();
    const double cx = kPanWidth / 2.0 - kPanOffset, cy = kPanHeight / 2.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, swing);
    // Handle: an iron neck, then a wooden grip with a hanging hole.
    c.polygon({{kPanRadius - 2, -2.2},
               {kPanRadius + 10, -2.0},
               {kPanRadius + 10, 2.0},
               {kPanRadius - 2, 2.2}});
    c.fillLinearKeep(0, -2.2, 0, 2.2, {{0.0, kIron.lighter(0.3)}, {1.0, kIron.darker(0.4)}});
    c.stroke(kIron.darker(0.6), 0.8);
    c.roundedRect(kPanRadius + 9, -3.6, 25, 7.2, 3.6);
    c.circle(kPanRadius + 29, 0, 1.4);
    // Grip and hole are one path. The even-odd rule leaves the circle unfilled, and the kept path
    // then gets both edges outlined by a single stroke.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.fillLinearKeep(0, -3.6, 0, 3.6,
                     {{0.0, Colour::bytes(190, 120, 60)},
                      {0.5, Colour::bytes(150, 86, 40)},
                      {1.0, Colour::bytes(96, 52, 22)}});
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    c.stroke(Colour::bytes(60, 30, 10), 0.8);
    // The pan: a thick rim round a dark, slightly shiny inside.
    c.circle(0, 0, kPanRadius);
    c.fillRadialKeep(-6, -7, kPanRadius * 1.6,
                     {{0.0, kIron.lighter(0.45)}, {0.6, kIron}, {1.0, kIron.darker(0.5)}});
    c.stroke(Colour::bytes(20, 20, 26), 1.2);
    c.circle(0, 0, kPanRadius - 3.2);
    c.fillRadialKeep(5, 5, kPanRadius * 1.4,
                     {{0.0, Colour::bytes(58, 60, 70)}, {1.0, Colour::bytes(28, 30, 36)}});
    c.stroke(Colour::bytes(120, 124, 140), 0.8);
    // A shine across the inside.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, kPanRadius - 6, kPiDouble * 1.05, kPiDouble * 1.45);
    c.stroke(Colour{1, 1, 1, 0.35}, 2.0);
    cairo_restore(cr);
}

void addFryingPan(ResourceSet& set) {
    Canvas canvas(256, 256);
    SkinIni skins;
    skins.addGrid(kPanWidth, kPanHeight, 3, ShipImages::kPanFrames);
    for (int k = 0; k < ShipImages::kPanFrames; ++k) {
        const SkinRect& s = skins.skins()[size_t(k)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        // The bracket runs from -1 to 1, so skin 0 swings by -0.4, skin 4 lies straight and skin 8
        // swings by 0.4.
        drawPan(canvas, kPanSwing * (2.0 * k / (ShipImages::kPanFrames - 1) - 1.0));
        canvas.endCell();
    }
    set.addTexture(ShipImages::kFryingPanPath, canvas.image(), skins);
}

}  // namespace

void ShipImages::add(ResourceSet& set) {
    addBankingShip(set);
    addTurningShip(set);
    addFryingPan(set);
}

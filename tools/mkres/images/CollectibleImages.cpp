/*
 * Draws the sheets for the coin, the gift box and its bow, the atom and the present, and hands
 * them to a ResourceSet as textures with their skins. CollectibleImages::add drives it: addFrames
 * lays out an animation grid, turns each frame number into a phase from 0 up to but not including
 * 1, and calls one draw function per cell. The draw functions keep no state between frames, so a
 * picture depends on its phase alone. The present has two still skins instead and goes through
 * addPresent. Where two pictures are layers of one object, they share geometry: giftView for the
 * turning box and its bow, matching pixel coordinates for the present.
 */
#include "images/CollectibleImages.h"

#include <cmath>
#include <vector>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/FacePainter.h"
#include "draw/Glow.h"
#include "draw/Projection.h"
#include "pack/ResourceSet.h"

namespace {

// Phase of frame k of an animation whose last skin repeats the first.
double cyclePhase(int k, int frames) {
    // The modulo sends the last frame back to phase 0: with 17 frames, k = 8 gives 8/16 = 0.5 and
    // k = 16 gives 0 again. At least two frames are needed, since a single one would make the
    // divisor zero.
    return double(k % (frames - 1)) / (frames - 1);
}

// Lays frames cells of w x h out in rows of columns and draws each.
template <typename Draw>
void addFrames(ResourceSet& set, const char* path, int width, int height, int w, int h, int columns,
               int frames, Draw draw) {
    // The sheet has to be big enough for the grid, which the caller works out by hand. The atom's
    // 17 cells of 48 in 5 columns make 4 rows, so they take 240 x 192 of a 256 x 256 sheet.
    Canvas canvas(width, height);
    SkinIni skins;
    skins.addGrid(w, h, columns, frames);
    for (int k = 0; k < frames; ++k) {
        const SkinRect& s = skins.skins()[size_t(k)];
        // The draw functions place things relative to their own cell, so each call has to sit
        // between beginCell and endCell.
        canvas.beginCell(s.left, s.top, s.width, s.height);
        draw(canvas, cyclePhase(k, frames));
        canvas.endCell();
    }
    set.addTexture(path, canvas.image(), skins);
}

// ---- Coin ---------------------------------------------------------------

constexpr int kCoinCell = 32;
constexpr double kCoinRadius = 13;
constexpr double kCoinThickness = 3;

// A coin turned by angle about its upright axis: its reeded edge between the
// two faces, then the face that is towards the viewer with its star.
void drawCoin(Canvas& c, double phase) {
    cairo_t* cr = c.cr();
    const double angle = phase * 2 * kPiDouble;
    const double facing = std::cos(angle);
    // Seen edge-on the cosine reaches 0. The floor of 0.02 keeps the scale below invertible, as
    // cairo requires, and keeps 1.0 / width finite.
    const double width = std::max(0.02, std::fabs(facing));
    // Half the thickness, foreshortened by the turn. The sign flips once the back shows, so that
    // cx + shift is the centre of whichever face is nearer: at 45 degrees the shift is 1.5 * 0.707
    // = 1.06, at 135 degrees it is -1.06.
    const double shift = kCoinThickness / 2 * std::sin(angle) * (facing < 0 ? -1 : 1);
    const double cx = kCoinCell / 2.0, cy = kCoinCell / 2.0, r = kCoinRadius;
    // The edge: the two face outlines and the band between them.
    c.ellipse(cx - shift, cy, r * width, r);
    // Both outlines and this band gather in one path, so the single gradient below runs over them
    // without a seam. The width comes from the absolute shift because the shift itself can be
    // negative.
    cairo_rectangle(cr, cx - std::fabs(shift), cy - r, 2 * std::fabs(shift), 2 * r);
    c.ellipse(cx + shift, cy, r * width, r);
    c.fillLinear(0, cy - r, 0, cy + r,
                 {{0.0, Colour::bytes(200, 200, 200)}, {1.0, Colour::bytes(110, 110, 110)}});
    // Eleven short lines spread over the height, the outermost at 5/6 of the radius. They are as
    // long as the visible edge, so they shrink to nothing when the coin is seen straight on.
    for (int ridge = -5; ridge <= 5; ++ridge) {
        const double y = cy + r * ridge / 6.0;
        const double half = std::fabs(shift);
        cairo_move_to(cr, cx - half, y);
        cairo_line_to(cr, cx + half, y);
    }
    c.stroke(Colour::bytes(90, 90, 90, 160), 0.6);
    // The face, squeezed by the turn.
    cairo_save(cr);
    cairo_translate(cr, cx + shift, cy);
    cairo_scale(cr, width, 1.0);
    c.circle(0, 0, r);
    c.fillRadialKeep(-4, -5, r * 1.7,
                     {{0.0, Colour::bytes(255, 255, 255)},
                      {0.5, Colour::bytes(228, 228, 228)},
                      {1.0, Colour::bytes(160, 160, 160)}});
    c.stroke(Colour::bytes(110, 110, 110), 1.0 / width * 0.8);
    c.circle(0, 0, r - 2.6);
    c.stroke(Colour::bytes(175, 175, 175), 1.0);
    // With 17 frames the coin turns 22.5 degrees per step, so only frames 4 and 12, the edge-on
    // ones, fall below this limit and go without a star. The next narrowest frames have a width of
    // about 0.38.
    if (width > 0.15) {
        // The grey star goes down first, slightly to the lower right, and shows as a shadow beside
        // the white one.
        c.star(0.6, 0.8, 7.5, 3.2, 5);
        c.fill(Colour::bytes(140, 140, 140));
        c.star(0, 0, 7.5, 3.2, 5);
        c.fill(Colour::bytes(255, 255, 255));
    }
    cairo_restore(cr);
}

// ---- Gift box --------------------------------------------------------------

constexpr int kGiftCell = 48;
constexpr double kHalfSide = 10;
// Seen from above at a tilt, the box turning about its upright axis.
constexpr double kGiftSquash = 0.55;
constexpr double kRibbonHalf = 2.6;

const Colour kWhite = Colour::bytes(255, 255, 255);

// The box and the bow must both take their view from here. Their frames are laid over each other
// skin for skin, so a change to the heading or the origin in only one of them would slide the
// ribbon off the box.
Projection giftView(double phase) {
    // A quarter turn brings the box back to its first look.
    const double heading = kPiDouble / 2 + phase * kPiDouble / 2 + 0.35;
    return Projection(kGiftCell / 2.0, kGiftCell / 2.0 + 9, 1.0, heading, kGiftSquash);
}

void drawGiftBox(Canvas& c, double phase) {
    FacePainter painter(giftView(phase));
    const double h = kHalfSide, top = 2 * h;
    const Vec3d middle{0, 0, h};
    const Colour grey = Colour::bytes(235, 235, 235);
    painter.add({{-h, -h, top}, {h, -h, top}, {h, h, top}, {-h, h, top}}, middle, grey, grey,
                false);
    // Each side is the same square turned by a further 90 degrees. corner goes h outwards along
    // the side's direction and u sideways along it: for side 1, corner(-10, 0) gives (10, 10, 0).
    // There is no bottom face, as the view from above does not show one.
    for (int side = 0; side < 4; ++side) {
        const double a = side * kPiDouble / 2;
        const double ca = std::cos(a), sa = std::sin(a);
        auto corner = [&](double u, double z) {
            return Vec3d{h * ca - u * sa, h * sa + u * ca, z};
        };
        painter.add({corner(-h, 0), corner(h, 0), corner(h, top), corner(-h, top)}, middle, grey,
                    grey, false);
    }
    painter.paint(c, 0.8, Colour::bytes(40, 40, 40));
}

// The bow always faces the viewer: two loops and two short tails on the
// knot, the loops breathing a little as the box turns.
void bow(Canvas& c, double x, double y, double phase) {
    cairo_t* cr = c.cr();
    const Colour edge = Colour::bytes(70, 70, 70);
    // Uses a full cosine wave per cycle although the box makes only a quarter turn, so the bow too
    // is back at its start when the phase wraps.
    const double breath = 1.0 + 0.12 * std::cos(phase * 2 * kPiDouble);
    for (int side = -1; side <= 1; side += 2) {
        c.polygon({{x, y}, {x + side * 4, y + 8}, {x + side * 7, y + 6.5}, {x + side * 2, y - 1}});
        c.fillKeep(Colour::bytes(215, 215, 215));
        c.stroke(edge, 0.9);
        // The loops change in opposite directions and their reaches add up to 22: at phase 0 the
        // left one reaches 11 * 1.12 = 12.32 and the right one 11 * 0.88 = 9.68.
        const double reach = 11 * (side < 0 ? breath : 2.0 - breath);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + side * reach * 0.3, y - 9, x + side * reach * 1.15, y - 8,
                       x + side * reach, y - 1);
        cairo_curve_to(cr, x + side * reach * 0.8, y + 3, x + side * reach * 0.3, y + 2, x, y);
        cairo_close_path(cr);
        c.fillLinearKeep(x, 0, x + side * reach, 0,
                         {{0.0, Colour::bytes(200, 200, 200)},
                          {0.6, Colour::bytes(255, 255, 255)},
                          {1.0, Colour::bytes(190, 190, 190)}});
        c.stroke(edge, 1.0);
    }
    // The knot comes last because it has to hide the point where the tails and loops meet.
    c.ellipse(x, y - 0.5, 2.8, 2.4);
    c.fillRadialKeep(x - 1, y - 1.5, 4, {{0.0, kWhite}, {1.0, Colour::bytes(190, 190, 190)}});
    c.stroke(edge, 0.9);
}

void drawGiftBow(Canvas& c, double phase) {
    const Projection view = giftView(phase);
    FacePainter painter(view);
    // The ribbon lies 0.3 outside the box's faces, at 10.3 and 20.3 instead of 10 and 20. The side
    // bands and the top strips use the same h, r and top, so their ends meet exactly at the upper
    // edges.
    const double h = kHalfSide + 0.3, top = 2 * kHalfSide + 0.3, r = kRibbonHalf;
    const Vec3d middle{0, 0, kHalfSide};
    // Bands up each side and across the top.
    for (int side = 0; side < 4; ++side) {
        const double a = side * kPiDouble / 2;
        const double ca = std::cos(a), sa = std::sin(a);
        auto at = [&](double u, double z) { return Vec3d{h * ca - u * sa, h * sa + u * ca, z}; };
        painter.add({at(-r, 0), at(r, 0), at(r, top), at(-r, top)}, middle, kWhite, kWhite, false);
    }
    painter.add({{-h, -r, top}, {h, -r, top}, {h, r, top}, {-h, r, top}}, middle, kWhite, kWhite,
                false);
    painter.add({{-r, -h, top}, {r, -h, top}, {r, h, top}, {-r, h, top}}, middle, kWhite, kWhite,
                false);
    painter.paint(c, 0.6, Colour::bytes(60, 60, 60));
    // Projects a point just above the crossing of the top strips, then draws the flat bow there in
    // picture coordinates, after paint so that it covers the bands.
    const Vec3d knot = view.view({0, 0, top + 1});
    bow(c, view.pictureX(knot), view.pictureY(knot), phase);
}

// ---- Atom -------------------------------------------------------------------

constexpr int kAtomCell = 48;
constexpr double kOrbitLong = 19;
constexpr double kOrbitShort = 6.5;
constexpr int kOrbits = 3;

const Colour kOrbitBlue = Colour::bytes(110, 220, 255);

// Point at angle t on orbit i, and whether it lies behind the nucleus.
std::pair<double, double> orbitPoint(int orbit, double t, bool& bBehind) {
    // The orbits are one flat ellipse turned by 0, 60 and 120 degrees. No point is further than 19
    // px from the centre, which leaves 5 px to the cell's edge for the electrons' glow.
    const double tilt = orbit * kPiDouble / kOrbits;
    const double x = kOrbitLong * std::cos(t), y = kOrbitShort * std::sin(t);
    bBehind = std::sin(t) < 0;
    return {kAtomCell / 2.0 + x * std::cos(tilt) - y * std::sin(tilt),
            kAtomCell / 2.0 + x * std::sin(tilt) + y * std::cos(tilt)};
}

void orbitHalf(Canvas& c, int orbit, bool bBack) {
    cairo_t* cr = c.cr();
    bool bBehind = false;
    for (int i = 0; i <= 24; ++i) {
        // The front half runs from 0 to pi and the back half from pi to 2 pi, matching the sign
        // test in orbitPoint. Including both ends of the 24 steps makes the halves join up.
        const double t = (bBack ? kPiDouble : 0.0) + i * kPiDouble / 24;
        const auto [x, y] = orbitPoint(orbit, t, bBehind);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    c.stroke(kOrbitBlue.withAlpha(bBack ? 0.45 : 0.85), 1.3);
}

void electrons(Canvas& c, double phase, bool bBack) {
    for (int orbit = 0; orbit < kOrbits; ++orbit) {
        bool bBehind = false;
        const double t = phase * 2 * kPiDouble + orbit * 2 * kPiDouble / kOrbits;
        const auto [x, y] = orbitPoint(orbit, t, bBehind);
        // drawAtom calls this once for the back and once for the front, and this test lets each
        // electron through in exactly one of the two. At phase 0.75 the first electron is at 270
        // degrees and goes behind, while the second is at 390 and goes in front.
        if (bBehind == bBack) Glow::blob(c, x, y, 4, 4, kOrbitBlue, 0.4);
    }
}

void nucleus(Canvas& c) {
    const double cx = kAtomCell / 2.0, cy = kAtomCell / 2.0;
    const double balls[][2] = {{-2.6, -1.8}, {2.4, -2.2}, {0.2, 2.6},
                               {-2.8, 2.2},  {2.8, 1.9},  {0, -0.2}};
    Glow::blob(c, cx, cy, 10, 10, Colour::bytes(255, 120, 60).withAlpha(0.6), 0.0);
    // Later balls cover earlier ones, so the one nearest the centre is last in the table. The
    // count has to match the number of rows in balls.
    for (int i = 0; i < 6; ++i) {
        const Colour colour =
            i % 2 == 0 ? Colour::bytes(230, 50, 40) : Colour::bytes(200, 205, 220);
        const double x = cx + balls[i][0], y = cy + balls[i][1];
        c.circle(x, y, 2.9);
        c.fillRadialKeep(x - 1, y - 1.2, 3.6,
                         {{0.0, colour.lighter(0.6)}, {0.6, colour}, {1.0, colour.darker(0.4)}});
        c.stroke(colour.darker(0.6), 0.5);
    }
}

void drawAtom(Canvas& c, double phase) {
    // Depth comes purely from the painting order: back arcs and electrons, then the nucleus, then
    // the front arcs and electrons.
    for (int orbit = 0; orbit < kOrbits; ++orbit) orbitHalf(c, orbit, true);
    electrons(c, phase, true);
    nucleus(c);
    for (int orbit = 0; orbit < kOrbits; ++orbit) orbitHalf(c, orbit, false);
    electrons(c, phase, false);
}

// ---- Present ----------------------------------------------------------------

constexpr int kPresentCell = 128;

void presentBox(Canvas& c) {
    cairo_t* cr = c.cr();
    // Body, then a band of shadow under the lid.
    c.roundedRect(22, 50, 84, 62, 3);
    c.fillLinearKeep(22, 0, 106, 0,
                     {{0.0, Colour::bytes(250, 250, 250)},
                      {0.7, Colour::bytes(222, 222, 222)},
                      {1.0, Colour::bytes(170, 170, 170)}});
    c.stroke(Colour::bytes(70, 70, 70), 1.6);
    // Wrapping paper: rows of small stars a shade darker.
    cairo_save(cr);
    c.roundedRect(22, 50, 84, 62, 3);
    // The star rows run past the body on purpose: the last row is centred on its bottom edge at y
    // = 112, and odd rows reach x = 110.5 where the body ends at 106. The clip trims them, and has
    // to be lifted by the restore below before the wider lid is drawn.
    cairo_clip(cr);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 6; ++col) {
            const double x = 28 + col * 15 + (row % 2) * 7.5, y = 60 + row * 13;
            c.star(x, y, 4, 1.7, 5);
        }
    }
    c.fill(Colour::bytes(190, 190, 190));
    // Reaches from y = 50 to 57, but the lid drawn later covers it down to 54, so a strip of 3 px
    // stays visible.
    cairo_rectangle(cr, 22, 50, 84, 7);
    c.fill(Colour{0, 0, 0, 0.25});
    cairo_restore(cr);
    // Lid.
    c.roundedRect(16, 34, 96, 20, 3);
    c.fillLinearKeep(0, 34, 0, 54,
                     {{0.0, Colour::bytes(255, 255, 255)}, {1.0, Colour::bytes(200, 200, 200)}});
    c.stroke(Colour::bytes(70, 70, 70), 1.6);
}

void presentRibbon(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour edge = Colour::bytes(80, 80, 80);
    const Canvas::Stops shine = {{0.0, Colour::bytes(200, 200, 200)},
                                 {0.45, Colour::bytes(255, 255, 255)},
                                 {1.0, Colour::bytes(185, 185, 185)}};
    // A band round the body, and one down the middle of lid and body.
    cairo_rectangle(cr, 22, 74, 84, 14);
    c.fillLinearKeep(0, 74, 0, 88, shine);
    c.stroke(edge, 1.2);
    c.polygon({{56, 34}, {72, 34}, {72, 112}, {56, 112}});
    c.fillLinearKeep(56, 0, 72, 0, shine);
    c.stroke(edge, 1.2);
    // Two tails and two loops, then the knot.
    for (int side = -1; side <= 1; side += 2) {
        c.polygon({{64, 34}, {64 + side * 10, 58}, {64 + side * 16, 54}, {64 + side * 4, 32}});
        c.fillKeep(Colour::bytes(220, 220, 220));
        c.stroke(edge, 1.2);
        cairo_new_path(cr);
        cairo_move_to(cr, 64, 30);
        cairo_curve_to(cr, 64 + side * 10, 4, 64 + side * 40, 8, 64 + side * 30, 26);
        cairo_curve_to(cr, 64 + side * 24, 36, 64 + side * 10, 34, 64, 30);
        cairo_close_path(cr);
        c.fillLinearKeep(64, 0, 64 + side * 36, 0, shine);
        c.stroke(edge, 1.4);
        cairo_new_path(cr);
        cairo_move_to(cr, 64 + side * 4, 26);
        cairo_curve_to(cr, 64 + side * 12, 14, 64 + side * 26, 14, 64 + side * 26, 22);
        c.stroke(Colour::bytes(150, 150, 150), 1.2);
    }
    c.ellipse(64, 30, 7, 6);
    c.fillRadialKeep(62, 28, 9,
                     {{0.0, Colour::bytes(255, 255, 255)}, {1.0, Colour::bytes(190, 190, 190)}});
    c.stroke(edge, 1.4);
}

void addPresent(ResourceSet& set) {
    Canvas canvas(2 * kPresentCell, kPresentCell);
    SkinIni skins;
    skins.addGrid(kPresentCell, kPresentCell, 2, 2);
    canvas.beginCell(0, 0, kPresentCell, kPresentCell);
    presentBox(canvas);
    canvas.endCell();
    // These two cell origins are written out by hand and must agree with the two-column grid given
    // to skins.
    canvas.beginCell(kPresentCell, 0, kPresentCell, kPresentCell);
    presentRibbon(canvas);
    canvas.endCell();
    set.addTexture(CollectibleImages::kPresentPath, canvas.image(), skins);
}

}  // namespace

void CollectibleImages::add(ResourceSet& set) {
    addFrames(set, kCoinPath, 256, 128, kCoinCell, kCoinCell, 8, kCoinFrames, drawCoin);
    addFrames(set, kGiftBoxPath, 256, 128, kGiftCell, kGiftCell, 5, kGiftFrames, drawGiftBox);
    addFrames(set, kGiftBowPath, 256, 128, kGiftCell, kGiftCell, 5, kGiftFrames, drawGiftBow);
    addFrames(set, kAtomPath, 256, 256, kAtomCell, kAtomCell, 5, kAtomFrames, drawAtom);
    addPresent(set);
}

/*
 * Paints five roadside signs, each as one whole texture without skins, and hands them to the
 * ResourceSet. Every sign is built from back to front: the posts first, running down to the
 * canvas's bottom edge, then the board over their upper ends, then the picture or lettering. The
 * small helpers draw at a given place and leave the cairo transform as they found it, so they can
 * be called in any number. The order of the calls within a sign decides what hides what.
 */
#include "images/SignImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "draw/SeededRandom.h"
#include "pack/ResourceSet.h"

namespace {

const Colour kInk = Colour::bytes(24, 22, 24);
const Colour kPost = Colour::bytes(150, 154, 164);
const Colour kChickenWhite = Colour::bytes(250, 250, 244);

// The x is the post's middle. The shading runs across the width only, dark at both sides and light
// in the centre, which makes the post look round.
void post(Canvas& c, double x, double top, double bottom, double width) {
    cairo_rectangle(c.cr(), x - width / 2, top, width, bottom - top);
    c.fillLinear(x - width / 2, 0, x + width / 2, 0,
                 {{0.0, kPost.darker(0.4)}, {0.5, kPost.lighter(0.4)}, {1.0, kPost.darker(0.5)}});
}

// A side view of a chicken, facing right, centred at (x, y).
void chicken(Canvas& c, double x, double y, double size, const Colour& body) {
    c.ellipse(x, y, size, size * 0.75);
    c.circle(x + size * 0.75, y - size * 0.7, size * 0.45);
    c.fill(body);
    c.polygon({{x + size * 0.55, y - size * 1.05},
               {x + size * 0.7, y - size * 1.35},
               {x + size * 0.85, y - size * 1.1},
               {x + size * 1.0, y - size * 1.3},
               {x + size * 1.05, y - size * 0.95}});
    c.fill(Festive::berryRed());
    c.polygon({{x + size * 1.15, y - size * 0.8},
               {x + size * 1.5, y - size * 0.65},
               {x + size * 1.15, y - size * 0.5}});
    c.fill(Colour::bytes(250, 170, 30));
    c.circle(x + size * 0.85, y - size * 0.78, size * 0.1);
    c.fill(kInk);
}

void addUnderConstruction(ResourceSet& set) {
    Canvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    // The diamond's lower point is at y = 104, so it covers the first four units of the post.
    post(canvas, 64, 100, 128, 8);
    const double cx = 64, cy = 54, r = 50;
    canvas.polygon({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
    canvas.fillKeep(Colour::bytes(255, 196, 30));
    canvas.stroke(kInk, 4.0);
    // A thin second line, 7 units further in at each corner.
    canvas.polygon({{cx, cy - r + 7}, {cx + r - 7, cy}, {cx, cy + r - 7}, {cx - r + 7, cy}});
    canvas.stroke(kInk, 1.5);
    // A chicken digging: the mound, the shovel and the worker.
    cairo_move_to(cr, cx + 6, cy + 26);
    cairo_curve_to(cr, cx + 12, cy + 8, cx + 30, cy + 8, cx + 34, cy + 26);
    cairo_close_path(cr);
    canvas.fill(kInk);
    cairo_move_to(cr, cx - 4, cy - 4);
    cairo_line_to(cr, cx + 14, cy + 16);
    canvas.stroke(kInk, 2.5);
    canvas.polygon({{cx + 10, cy + 16}, {cx + 20, cy + 12}, {cx + 22, cy + 22}});
    canvas.fill(kInk);
    // In ink the body becomes a silhouette that swallows the eye, while comb and beak keep their
    // colours.
    chicken(canvas, cx - 12, cy + 8, 11, kInk);
    // The legs reach down to cy + 26, the same ground line as the foot of the mound.
    cairo_move_to(cr, cx - 16, cy + 16);
    cairo_line_to(cr, cx - 18, cy + 26);
    cairo_move_to(cr, cx - 8, cy + 16);
    cairo_line_to(cr, cx - 6, cy + 26);
    canvas.stroke(kInk, 2.0);
    set.addTexture(SignImages::kUnderConstructionPath, canvas.image());
}

void addRoadSignFood(ResourceSet& set) {
    Canvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    post(canvas, 36, 80, 128, 7);
    post(canvas, 92, 80, 128, 7);
    const Colour green = Colour::bytes(0, 120, 70);
    canvas.roundedRect(6, 14, 116, 70, 8);
    canvas.fillKeep(green);
    canvas.stroke(Colour::bytes(240, 240, 240), 3.0);
    // Fork and knife.
    cairo_move_to(cr, 24, 30);
    cairo_line_to(cr, 24, 68);
    canvas.stroke(Colour::bytes(250, 250, 250), 3.0);
    // The three prongs are gathered into one path and stroked thinner than the handle, with the
    // middle one in line with it.
    for (double x : {19.0, 24.0, 29.0}) {
        cairo_move_to(cr, x, 28);
        cairo_line_to(cr, x, 40);
    }
    canvas.stroke(Colour::bytes(250, 250, 250), 1.6);
    // The knife's back runs up from the handle's end and the blade curves back down to y = 48. The
    // fill colours the blade only, since the rest of the outline is a bare line; the stroke over
    // the kept path gives the handle its thickness.
    cairo_move_to(cr, 40, 68);
    cairo_line_to(cr, 40, 28);
    cairo_curve_to(cr, 47, 32, 47, 44, 40, 48);
    canvas.fillKeep(Colour::bytes(250, 250, 250));
    canvas.stroke(Colour::bytes(250, 250, 250), 3.0);
    // A drumstick and an arrow to the right.
    canvas.ellipse(74, 40, 13, 10);
    canvas.fill(Colour::bytes(210, 130, 50));
    cairo_move_to(cr, 66, 46);
    cairo_line_to(cr, 58, 56);
    canvas.stroke(Colour::bytes(250, 245, 230), 4.0);
    // The arrow is symmetric about y = 68: a shaft 8 units high and a head from 56 to 80, which
    // stays above the board's lower edge at 84.
    canvas.polygon({{60, 64}, {94, 64}, {94, 56}, {112, 68}, {94, 80}, {94, 72}, {60, 72}});
    canvas.fill(Colour::bytes(250, 250, 250));
    set.addTexture(SignImages::kRoadSignFoodPath, canvas.image());
}

// A small hero ship pointing up, for the poster.
void heroShip(Canvas& c, double x, double y, double size) {
    c.polygon({{x, y - size},
               {x + size * 0.35, y},
               {x + size * 0.8, y + size * 0.6},
               {x, y + size * 0.4},
               {x - size * 0.8, y + size * 0.6},
               {x - size * 0.35, y}});
    c.fillLinearKeep(x - size, 0, x + size, 0,
                     {{0.0, Colour::bytes(150, 160, 180)},
                      {0.5, Colour::bytes(240, 244, 250)},
                      {1.0, Colour::bytes(130, 140, 160)}});
    c.stroke(kInk, 1.0);
    c.ellipse(x, y - size * 0.2, size * 0.14, size * 0.3);
    c.fill(Colour::bytes(80, 180, 255));
    // The flame's upper corners lie on the hull's rear edge, which falls from 0.4 sizes at the
    // middle to 0.6 at the tip and so is at 0.45 where x is 0.2.
    c.polygon({{x - size * 0.2, y + size * 0.45},
               {x, y + size * 1.0},
               {x + size * 0.2, y + size * 0.45}});
    c.fill(Colour::bytes(255, 170, 40));
}

// The quill is one unit longer than the vane at its left end. Turning the coordinates rather than
// the points lets the shape be written lying flat.
void feather(Canvas& c, double x, double y, double angle) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    c.ellipse(0, 0, 6, 2.2);
    c.fill(kChickenWhite);
    cairo_move_to(cr, -7, 0);
    cairo_line_to(cr, 6, 0);
    c.stroke(Colour::bytes(200, 200, 190), 0.6);
    cairo_restore(cr);
}

void addBillboard(ResourceSet& set) {
    constexpr int kWidth = 256, kHeight = 128;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    post(canvas, 70, 100, 128, 8);
    post(canvas, 186, 100, 128, 8);
    canvas.roundedRect(4, 4, kWidth - 8, 100, 6);
    canvas.fillLinearKeep(0, 4, 0, 104,
                          {{0.0, Colour::bytes(20, 30, 80)}, {1.0, Colour::bytes(60, 20, 90)}});
    canvas.stroke(Festive::gold(), 5.0);
    cairo_save(cr);
    // The gold frame is stroked over the board's edge at 4 and reaches in to 6.5. Clipping from 7
    // onwards keeps stars, feathers and the burst off it.
    canvas.roundedRect(7, 7, kWidth - 14, 94, 4);
    cairo_clip(cr);
    // Stars and feathers draw from this one generator in turn. The 40 stars take four numbers
    // each, so a change to their count also moves all the feathers.
    SeededRandom random(3101);
    for (int i = 0; i < 40; ++i) {
        canvas.circle(random.between(8, kWidth - 8), random.between(8, 100),
                      random.between(0.5, 1.3));
        canvas.fill(Colour{1, 1, 1, random.between(0.4, 0.9)});
    }
    // The battle: shots fly up from the ship into a row of chickens.
    for (double x : {120.0, 136.0}) {
        cairo_move_to(cr, x, 64);
        // The shots spread as they rise: the one from x = 120 ends at 104, the one from 136 at
        // 152.
        cairo_line_to(cr, x + (x - 128) * 2, 22);
        canvas.stroke(Colour::bytes(120, 255, 140), 2.5);
    }
    const double chickens[][2] = {{40, 34}, {84, 24}, {176, 26}, {218, 36}, {128, 18}};
    for (const auto& p : chickens) chicken(canvas, p[0], p[1], 9, kChickenWhite);
    for (int i = 0; i < 12; ++i)
        feather(canvas, random.between(20, 236), random.between(14, 60),
                random.between(0, kPiDouble));
    // The burst lies over the last chicken of the list, at the same centre. It has to come after
    // the chickens, and its partial alpha lets the bird show through.
    canvas.circle(128, 18, 14);
    canvas.fill(Colour::bytes(255, 200, 60, 150));
    heroShip(canvas, 128, 80, 18);
    cairo_restore(cr);
    set.addTexture(SignImages::kBillboardPath, canvas.image());
}

// Draws a board that points along +x from the pole's axis at x = 64 and turns it about that axis.
// Angle 0 points right, pi left, and negative angles up to the right or left, as y grows
// downwards. The length runs from the axis to the tip.
void arrowBoard(Canvas& c, double angle, double length, double y, const Colour& colour) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, 64, y);
    cairo_rotate(cr, angle);
    // Starts 4 units out, which is half the pole's width, so an unturned board begins right at the
    // pole's side.
    c.polygon({{4, -9}, {length - 12, -9}, {length, 0}, {length - 12, 9}, {4, 9}});
    c.fillKeep(colour);
    c.stroke(kInk, 1.5);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 12 + i * 10, -3);
        // Scribbles in place of lettering. The last one ends at x = 40, just where the point
        // begins on the shortest boards used, those of length 52.
        cairo_curve_to(cr, 15 + i * 10, 3, 18 + i * 10, -3, 20 + i * 10, 2);
    }
    c.stroke(Colour{1, 1, 1, 0.9}, 1.4);
    cairo_restore(cr);
}

void addConfusingSign(ResourceSet& set) {
    Canvas canvas(128, 256);
    post(canvas, 64, 30, 256, 8);
    arrowBoard(canvas, 0.0, 58, 52, Colour::bytes(200, 40, 40));
    arrowBoard(canvas, kPiDouble, 56, 80, Colour::bytes(40, 120, 200));
    arrowBoard(canvas, -kPiDouble / 4, 52, 118, Colour::bytes(40, 150, 70));
    arrowBoard(canvas, kPiDouble * 1.15, 54, 146, Colour::bytes(220, 150, 30));
    arrowBoard(canvas, kPiDouble * 0.12, 54, 176, Colour::bytes(140, 60, 170));
    arrowBoard(canvas, -kPiDouble * 0.8, 52, 216, Colour::bytes(200, 40, 40));
    // The disc spans y = 12 to 40 and so caps the pole's top at y = 30.
    canvas.circle(64, 26, 14);
    canvas.fillKeep(Colour::bytes(255, 220, 60));
    canvas.stroke(kInk, 2.0);
    canvas.centredText("?", 64, 26, 20, true, kInk);
    set.addTexture(SignImages::kConfusingSignPath, canvas.image());
}

void balloon(Canvas& c, double x, double y, const Colour& colour) {
    cairo_t* cr = c.cr();
    // The string starts one unit below the balloon, whose lower edge is at y + 13, and waves to
    // either side on its way down to y + 40.
    cairo_move_to(cr, x, y + 14);
    cairo_curve_to(cr, x - 4, y + 24, x + 4, y + 30, x, y + 40);
    c.stroke(Colour::bytes(220, 220, 220), 1.0);
    c.ellipse(x, y, 10, 13);
    c.fillRadial(x - 3, y - 4, 16, {{0.0, colour.lighter(0.5)}, {1.0, colour.darker(0.3)}});
}

void addGrandOpening(ResourceSet& set) {
    constexpr int kWidth = 256, kHeight = 128;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    post(canvas, 40, 80, 128, 7);
    post(canvas, 216, 80, 128, 7);
    // Hung before the board is painted: the strings of the two inner balloons end at y = 58 and
    // vanish behind its top edge at 36.
    balloon(canvas, 22, 28, Festive::berryRed());
    balloon(canvas, 40, 18, Colour::bytes(60, 140, 240));
    balloon(canvas, 216, 18, Colour::bytes(250, 200, 40));
    balloon(canvas, 234, 28, Festive::hollyGreen().lighter(0.2));
    canvas.roundedRect(24, 36, 208, 52, 6);
    canvas.fillLinearKeep(
        0, 36, 0, 88, {{0.0, Colour::bytes(255, 250, 235)}, {1.0, Colour::bytes(230, 220, 200)}});
    canvas.stroke(Festive::gold().darker(0.2), 3.0);
    // Bunting along the top edge.
    const Colour flags[] = {Festive::berryRed(), Colour::bytes(60, 140, 240),
                            Colour::bytes(250, 200, 40), Festive::hollyGreen().lighter(0.2)};
    for (int i = 0; i < 13; ++i) {
        // Flags 14 wide in steps of 16 leave gaps of 2. Their four colours repeat, so the
        // thirteenth flag is red like the first.
        const double x = 28 + i * 16;
        canvas.polygon({{x, 38}, {x + 14, 38}, {x + 7, 50}});
        canvas.fill(flags[i % 4]);
    }
    canvas.centredText("GRAND OPENING", 128, 68, 20, true, Festive::berryRed(),
                       Colour::bytes(255, 255, 255), 3.0);
    // A ribbon across the front with its bow.
    cairo_rectangle(cr, 24, 78, 208, 7);
    canvas.fill(Festive::berryRed());
    // The two loops meet at x = 128, overlapping by 2 units, and the lighter knot drawn afterwards
    // hides the joint.
    canvas.ellipse(118, 82, 11, 6);
    canvas.ellipse(138, 82, 11, 6);
    canvas.fill(Festive::berryRed().darker(0.15));
    canvas.circle(128, 82, 4.5);
    canvas.fill(Festive::berryRed().lighter(0.2));
    set.addTexture(SignImages::kGrandOpeningPath, canvas.image());
}

}  // namespace

void SignImages::add(ResourceSet& set) {
    addUnderConstruction(set);
    addRoadSignFood(set);
    addBillboard(set);
    addConfusingSign(set);
    addGrandOpening(set);
}

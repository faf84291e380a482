/*
 * Paints seven textures of flying shots, each in its own helper with its own canvas, and hands
 * them to the ResourceSet. Shots with several looks list their cells in a SkinIni and draw each
 * one between beginCell and endCell, in coordinates that start at the cell's corner; the purple
 * bolt and the zig-zag fill a whole canvas and pass no skins. Glows come from Glow, while forks,
 * missile and zig-zag are cairo paths. Within a cell later shapes cover earlier ones, so glows
 * behind a shape are drawn first.
 */
#include "images/ShotImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "draw/Glow.h"
#include "pack/ResourceSet.h"

namespace {

const Colour kIonRed = Colour::bytes(255, 60, 20);
const Colour kNeutronGreen = Colour::bytes(40, 255, 120);
const Colour kTracerBlue = Colour::bytes(60, 150, 255);
const Colour kBoltPurple = Colour::bytes(190, 60, 255);
const Colour kZigZagYellow = Colour::bytes(230, 255, 60);

void addIonBolts(ResourceSet& set) {
    Canvas canvas(64, 64);
    SkinIni skins;
    // The order of these calls sets the skin numbers, and the same rectangles are repeated in the
    // beginCell calls below, so both places change together.
    skins.add({0, 0, 32, 16});
    skins.add({0, 16, 48, 24});
    canvas.beginCell(0, 0, 32, 16);
    Glow::blob(canvas, 19, 8, 11, 5.5, kIonRed, 0.3);
    Glow::streak(canvas, 1, 26, 8, 3.0, kIonRed);
    canvas.endCell();
    canvas.beginCell(0, 16, 48, 24);
    // The glow ends at x = 45 and y = 21, inside the 48 by 24 cell, so the skin's edge doesn't cut
    // it.
    Glow::blob(canvas, 29, 12, 16, 9, kIonRed, 0.3);
    Glow::streak(canvas, 2, 40, 12, 4.5, kIonRed.lighter(0.2));
    canvas.endCell();
    set.addTexture(ShotImages::kIonPath, canvas.image(), skins);
}

// A glowing orb with a ring of swirl round its core.
void addNeutronOrbs(ResourceSet& set) {
    Canvas canvas(128, 32);
    SkinIni skins;
    skins.addGrid(32, 32, 4, ShotImages::kNeutronSizes);
    // The largest orb nearly fills its cell: its tail starts at 16 - 14.5 * 1.1 = 0.05.
    const double radii[ShotImages::kNeutronSizes] = {8.0, 11.0, 14.5};
    cairo_t* cr = canvas.cr();
    for (int k = 0; k < ShotImages::kNeutronSizes; ++k) {
        // Places the cells in one row, which matches the grid of four columns only while there are
        // at most four sizes.
        canvas.beginCell(k * 32, 0, 32, 32);
        const double r = radii[k];
        Glow::streak(canvas, 16 - r * 1.1, 16 + r * 0.2, 16, r * 0.5, kNeutronGreen);
        Glow::blob(canvas, 16, 16, r, r, kNeutronGreen, 0.35);
        for (int arm = 0; arm < 3; ++arm) {
            // Starts each arm afresh; otherwise cairo would join the end of one arc to the start
            // of the next with a straight line. The three arcs are then stroked as one path.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 16, 16, r * 0.55, arm * 2 * kPiDouble / 3, arm * 2 * kPiDouble / 3 + 1.2);
        }
        canvas.stroke(Colour::bytes(200, 255, 220, 200), 1.0 + 0.2 * k);
        canvas.endCell();
    }
    set.addTexture(ShotImages::kNeutronPath, canvas.image(), skins);
}

void addTracers(ResourceSet& set) {
    Canvas canvas(64, 32);
    SkinIni skins;
    skins.add({0, 0, 32, 12});
    skins.add({0, 12, 64, 12});
    canvas.beginCell(0, 0, 32, 12);
    // The streaks run from edge to edge of their skins, without a margin, because the skin's width
    // stands for the tracer's length.
    Glow::streak(canvas, 0, 32, 6, 4.0, kTracerBlue);
    canvas.endCell();
    canvas.beginCell(0, 12, 64, 12);
    Glow::streak(canvas, 0, 64, 6, 4.5, kTracerBlue);
    canvas.endCell();
    set.addTexture(ShotImages::kGatlingPath, canvas.image(), skins);
}

// A fork lying along +x, its tines forward.
void drawFork(Canvas& c, double length, const Colour& metal) {
    cairo_t* cr = c.cr();
    const double cy = 8, tineLength = length * 0.36, head = length - tineLength;
    // Handle: a slim rounded bar that widens towards the end.
    cairo_move_to(cr, 2, cy - 2.6);
    cairo_curve_to(cr, head * 0.5, cy - 2.2, head - 6, cy - 1.2, head - 3, cy - 1.2);
    cairo_line_to(cr, head - 3, cy + 1.2);
    cairo_curve_to(cr, head - 6, cy + 1.2, head * 0.5, cy + 2.2, 2, cy + 2.6);
    // Rounds off the handle's end: it starts at the bottom point just reached and passes through
    // the left to the top point where the path began.
    cairo_arc(cr, 2, cy, 2.6, kPiDouble / 2, 3 * kPiDouble / 2);
    cairo_close_path(cr);
    // The head: a rounded shoulder that splits into four tines.
    cairo_new_sub_path(cr);
    // The shoulder starts one unit before the handle ends. Both outlines turn the same way, so the
    // overlap is filled like the rest and no gap shows at the joint.
    cairo_move_to(cr, head - 4, cy - 1.4);
    cairo_curve_to(cr, head - 1, cy - 1.4, head, cy - 5.5, head + 2, cy - 5.5);
    cairo_line_to(cr, head + 2, cy + 5.5);
    cairo_curve_to(cr, head, cy + 5.5, head - 1, cy + 1.4, head - 4, cy + 1.4);
    cairo_close_path(cr);
    const Canvas::Stops shine = {
        {0.0, metal.lighter(0.7)}, {0.45, metal}, {1.0, metal.darker(0.45)}};
    c.fillLinearKeep(0, cy - 5.5, 0, cy + 5.5, shine);
    c.stroke(metal.darker(0.65), 0.7);
    // Four tines with gaps between them, each ending in a point; each is lit
    // on its own so that thin tines stay bright.
    for (int t = 0; t < 4; ++t) {
        // The tines start at y = 3.1, 6.2, 9.3 and 12.4 and are 1.6 high, which leaves gaps of
        // 1.5.
        const double y = cy - 5.5 + t * 3.1 + 0.6;
        c.polygon({{head + 1, y},
                   {length - 1.5, y},
                   {length, y + 0.8},
                   {length - 1.5, y + 1.6},
                   {head + 1, y + 1.6}});
        c.fillLinearKeep(0, y, 0, y + 1.6, {{0.0, metal.lighter(0.6)}, {1.0, metal.darker(0.2)}});
        c.stroke(metal.darker(0.5), 0.35);
    }
}

void addForks(ResourceSet& set) {
    Canvas canvas(64, 32);
    SkinIni skins;
    skins.addGrid(48, 16, 1, 2);
    canvas.beginCell(0, 0, 48, 16);
    drawFork(canvas, 38, Colour::bytes(190, 198, 214));
    canvas.endCell();
    canvas.beginCell(0, 16, 48, 16);
    // Drawn before the fork so that the metal stays clear on top; its right edge at x = 48 just
    // meets the cell's edge.
    Glow::blob(canvas, 40, 8, 8, 8, Festive::gold(), 0.1);
    drawFork(canvas, 44, Festive::gold());
    canvas.endCell();
    set.addTexture(ShotImages::kForkPath, canvas.image(), skins);
}

void addPurpleBolt(ResourceSet& set) {
    Canvas canvas(32, 16);
    Glow::blob(canvas, 20, 8, 11, 7, kBoltPurple, 0.25);
    Glow::streak(canvas, 1, 28, 8, 3.5, kBoltPurple);
    set.addTexture(ShotImages::kPurpleBoltPath, canvas.image());
}

// A zig-zag of electricity in a faint glow.
void addZigZag(ResourceSet& set) {
    Canvas canvas(32, 16);
    cairo_t* cr = canvas.cr();
    Glow::blob(canvas, 16, 8, 15, 7, kZigZagYellow.darker(0.2), 0.0);
    const double points[][2] = {{2, 8}, {7, 3}, {12, 12}, {18, 3}, {23, 12}, {29, 6}};
    const std::pair<Colour, double> passes[] = {{kZigZagYellow.withAlpha(0.6), 4.0},
                                                {Colour::bytes(255, 255, 230), 1.6}};
    // A wide translucent stroke first, then a narrow bright one along its middle. The path is
    // built again for each pass because the stroke uses it up.
    for (const auto& [colour, width] : passes) {
        cairo_move_to(cr, points[0][0], points[0][1]);
        for (const auto& p : points) cairo_line_to(cr, p[0], p[1]);
        canvas.stroke(colour, width);
    }
    set.addTexture(ShotImages::kZigZagPath, canvas.image());
}

// The missile along +x from its nozzle at x = 3 to its nose at x = 31;
// phase 0 to 1 turns its stripes one period and blinks its light.
void drawMissile(Canvas& c, double phase) {
    cairo_t* cr = c.cr();
    const double cy = 8, body = 3.0, bodyEnd = 23, nose = 31;
    const Colour red = Festive::berryRed();
    const Colour edge = red.darker(0.6);
    // Fins above and below, then the nozzle.
    for (int side = -1; side <= 1; side += 2)
        c.polygon({{5, cy + side * body},
                   {3, cy + side * 7},
                   {8, cy + side * 7},
                   {12, cy + side * body}});
    c.fillKeep(red);
    c.stroke(edge, 0.7);
    c.roundedRect(2.5, cy - 2, 4.5, 4, 1);
    c.fill(Colour::bytes(80, 80, 90));
    // The body, white with candy stripes that move as it spins.
    cairo_save(cr);
    cairo_rectangle(cr, 6, cy - body, bodyEnd - 6, 2 * body);
    // The rectangle serves twice: as the clip that cuts the slanted stripes to the body, and,
    // being preserved, as the shape of the white fill.
    cairo_clip_preserve(cr);
    c.fill(Festive::snow());
    const double period = 6.0;
    // Starts two periods before the body so that its left end stays covered at any phase. At phase
    // 0 the stripes stand at -6, 0, 6 and so on, at phase 1 at 0, 6, 12; within the clip the two
    // pictures are the same.
    for (double x = 6 - period * 2 + phase * period; x < bodyEnd + period; x += period)
        c.polygon({{x, cy + body}, {x + 2.4, cy + body}, {x + 4.4, cy - body}, {x + 2, cy - body}});
    c.fill(red);
    cairo_restore(cr);
    // The nose cone.
    cairo_move_to(cr, bodyEnd, cy - body);
    cairo_curve_to(cr, bodyEnd + 5, cy - body, nose - 1, cy - 1, nose, cy);
    cairo_curve_to(cr, nose - 1, cy + 1, bodyEnd + 5, cy + body, bodyEnd, cy + body);
    cairo_close_path(cr);
    c.fill(red);
    // Round shading over body and cone, and the outline.
    cairo_move_to(cr, 6, cy - body);
    // Body and cone as a single outline, so the shading runs over the joint unbroken. The curves
    // repeat those of the nose cone above and have to change with them.
    cairo_line_to(cr, bodyEnd, cy - body);
    cairo_curve_to(cr, bodyEnd + 5, cy - body, nose - 1, cy - 1, nose, cy);
    cairo_curve_to(cr, nose - 1, cy + 1, bodyEnd + 5, cy + body, bodyEnd, cy + body);
    cairo_line_to(cr, 6, cy + body);
    cairo_close_path(cr);
    c.fillLinearKeep(
        0, cy - body, 0, cy + body,
        {{0.0, Colour{1, 1, 1, 0.5}}, {0.4, Colour{1, 1, 1, 0}}, {1.0, Colour{0, 0, 0, 0.35}}});
    c.stroke(edge, 0.7);
    // The middle fin seen edge on, and a light that blinks on the body.
    cairo_move_to(cr, 4, cy);
    cairo_line_to(cr, 11, cy);
    c.stroke(edge, 1.2);
    // Brightest at phase 0 and dimmest at 0.5: the radius goes 3, 2.25, 1.5, 2.25 over the four
    // phases. The cosine has the same period as the stripes, so both close the cycle together.
    const double blink = 0.5 + 0.5 * std::cos(phase * 2 * kPiDouble);
    Glow::blob(c, bodyEnd - 1, cy, 1.5 + 1.5 * blink, 1.5 + 1.5 * blink,
               Colour::bytes(255, 230, 90).withAlpha(0.4 + 0.6 * blink), 0.35);
}

void addMissile(ResourceSet& set) {
    Canvas canvas(64, 64);
    SkinIni skins;
    skins.addGrid(32, 16, 2, ShotImages::kMissileFrames);
    // Four distinct phases, 0, 0.25, 0.5 and 0.75; skin 4 wraps to phase 0 through the remainder.
    // At least two frames are needed, as the cycle is a divisor.
    const int cycle = ShotImages::kMissileFrames - 1;
    for (int k = 0; k < ShotImages::kMissileFrames; ++k) {
        const SkinRect& s = skins.skins()[size_t(k)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        drawMissile(canvas, double(k % cycle) / cycle);
        canvas.endCell();
    }
    set.addTexture(ShotImages::kMissilePath, canvas.image(), skins);
}

}  // namespace

void ShotImages::add(ResourceSet& set) {
    addIonBolts(set);
    addNeutronOrbs(set);
    addTracers(set);
    addForks(set);
    addPurpleBolt(set);
    addZigZag(set);
    addMissile(set);
}

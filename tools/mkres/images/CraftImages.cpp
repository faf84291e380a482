/*
 * Paints two craft and adds them to a ResourceSet: a small animated saucer with a chicken pilot,
 * and a single large picture of a worn ship. Both are built up from back to front, since each
 * later shape simply covers what lies under it. The saucer is drawn once per grid cell from its
 * frame number, and only its rim lights change between frames. The ship is drawn once on a canvas
 * of its own, with a fixed random seed for its rust.
 */
#include "images/CraftImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "draw/SeededRandom.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kSaucerWidth = 64, kSaucerHeight = 40;
const Colour kMetal = Colour::bytes(170, 180, 196);

// Everything is a multiple of size around (x, y), with the beak pointing right. The comb is
// painted first so that the head overlaps its foot: its middle notch is at 0.8 sizes above y,
// under the head's top at 0.85.
void chickenHead(Canvas& c, double x, double y, double size) {
    c.polygon({{x - size * 0.35, y - size * 0.75},
               {x - size * 0.15, y - size * 1.1},
               {x, y - size * 0.8},
               {x + size * 0.2, y - size * 1.1},
               {x + size * 0.35, y - size * 0.7}});
    c.fill(Festive::berryRed());
    c.ellipse(x, y - size * 0.2, size * 0.55, size * 0.65);
    c.fill(Colour::bytes(250, 250, 245));
    c.polygon({{x + size * 0.45, y - size * 0.3},
               {x + size * 0.9, y - size * 0.15},
               {x + size * 0.45, y}});
    c.fill(Colour::bytes(250, 170, 30));
    c.circle(x + size * 0.15, y - size * 0.35, size * 0.12);
    c.fill(Colour::bytes(20, 20, 20));
}

void drawSaucer(Canvas& c, int frame) {
    cairo_t* cr = c.cr();
    const double cx = kSaucerWidth / 2.0, rimY = 25;
    // The dome with its pilot.
    c.ellipse(cx, rimY - 5, 13, 12);
    c.fill(Colour::bytes(120, 220, 255, 120));
    chickenHead(c, cx - 1, rimY - 6, 9);
    c.ellipse(cx, rimY - 5, 13, 12);
    c.fillRadial(cx - 5, rimY - 12, 16,
                 {{0.0, Colour{1, 1, 1, 0.7}},
                  {0.4, Colour{0.6, 0.9, 1, 0.2}},
                  {1.0, Colour{0.3, 0.6, 0.9, 0.35}}});
    // The hull.
    c.ellipse(cx, rimY, 30, 9);
    c.fillLinear(0, rimY - 9, 0, rimY + 9,
                 {{0.0, kMetal.lighter(0.5)}, {0.5, kMetal}, {1.0, kMetal.darker(0.5)}});
    c.ellipse(cx, rimY + 4, 16, 4);
    c.fill(kMetal.darker(0.35));
    c.ellipse(cx, rimY, 30, 9);
    c.stroke(kMetal.darker(0.65), 1.0);
    // Rim lights on the near half, turning by two lights per cycle so the
    // red and yellow pattern meets itself again.
    constexpr int kLights = 10;
    // Ten lights stand 36 degrees apart and alternate in colour, so the pattern repeats only after
    // 72 degrees. Spread over 8 frames that is 9 degrees each, and the step from the last frame to
    // the first is the same size as the others.
    const double turn = 2 * (2 * kPiDouble / kLights) * frame / CraftImages::kSaucerFrames;
    for (int i = 0; i < kLights; ++i) {
        const double a = 2 * kPiDouble * i / kLights + turn;
        // Positive sines are the lower, nearer side of the rim, as y grows downwards. The limit
        // just above 0 also drops lights at the far left and right ends.
        if (std::sin(a) < 0.05) continue;
        const double x = cx + 26 * std::cos(a), y = rimY + 5 * std::sin(a);
        const Colour light = i % 2 == 0 ? Colour::bytes(255, 60, 50) : Colour::bytes(255, 230, 80);
        c.circle(x, y, 3.6);
        c.fill(light.withAlpha(0.35));
        // The light shrinks towards the ends of the rim, from a radius of 1.8 at the nearest point
        // to about 1.1 where the lights drop out.
        c.circle(x, y, 1.8 * (0.6 + 0.4 * std::sin(a)));
        c.fill(light.lighter(0.3));
    }
    cairo_new_path(cr);
}

void addFlyingSaucer(ResourceSet& set) {
    Canvas canvas(256, 128);
    SkinIni skins;
    // Nine cells in 4 columns make 3 rows, 256 x 120 in all, which just fits the 256 x 128 canvas.
    skins.addGrid(kSaucerWidth, kSaucerHeight, 4, CraftImages::kSaucerFrames + 1);
    for (int f = 0; f <= CraftImages::kSaucerFrames; ++f) {
        const SkinRect& s = skins.skins()[size_t(f)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        // The modulo draws the extra last cell as frame 0, so it repeats the first skin exactly.
        drawSaucer(canvas, f % CraftImages::kSaucerFrames);
        canvas.endCell();
    }
    set.addTexture(CraftImages::kFlyingSaucerPath, canvas.image(), skins);
}

// A window with a crew member's round head in its light.
void crewWindow(Canvas& c, double x, double y) {
    c.roundedRect(x - 11, y - 8, 22, 16, 5);
    c.fillLinearKeep(0, y - 8, 0, y + 8,
                     {{0.0, Colour::bytes(255, 240, 170)}, {1.0, Colour::bytes(240, 180, 80)}});
    c.stroke(Colour::bytes(60, 56, 60), 2.0);
    c.circle(x, y + 3, 5);
    c.fill(Colour::bytes(80, 60, 50));
}

void addStarship(ResourceSet& set) {
    constexpr int kSize = 256;
    constexpr double kCx = kSize / 2.0, kCy = kSize / 2.0;
    const Colour paint = Colour::bytes(214, 204, 180);
    const Colour trim = Colour::bytes(120, 60, 50);
    Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.cr();
    // A tired engine coughing at the tail.
    for (int i = 0; i < 3; ++i) {
        // The middle puff sits 6 px lower than its neighbours, and the radii fall from 8 to 6 from
        // left to right.
        canvas.circle(kCx + (i - 1) * 9, 236 + i % 2 * 6, 8 - i);
        canvas.fill(Colour::bytes(150, 150, 150, 110));
    }
    canvas.polygon({{kCx - 22, 206}, {kCx + 22, 206}, {kCx + 28, 232}, {kCx - 28, 232}});
    canvas.fillLinearKeep(kCx - 28, 0, kCx + 28, 0,
                          {{0.0, Colour::bytes(80, 80, 86)},
                           {0.5, Colour::bytes(150, 150, 160)},
                           {1.0, Colour::bytes(70, 70, 76)}});
    canvas.stroke(Colour::bytes(40, 40, 44), 1.5);
    // Side pods on their struts.
    for (int side = -1; side <= 1; side += 2) {
        canvas.polygon({{kCx + side * 40, 120},
                        {kCx + side * 84, 128},
                        {kCx + side * 84, 146},
                        {kCx + side * 40, 156}});
        canvas.fill(paint.darker(0.2));
        canvas.roundedRect(kCx + side * 80 - 22, 108, 44, 72, 18);
        canvas.fillLinearKeep(
            kCx + side * 80 - 22, 0, kCx + side * 80 + 22, 0,
            {{0.0, paint.darker(0.35)}, {0.4, paint.lighter(0.2)}, {1.0, paint.darker(0.45)}});
        canvas.stroke(Colour::bytes(70, 64, 60), 1.5);
        canvas.roundedRect(kCx + side * 80 - 22, 170, 44, 10, 4);
        canvas.fill(trim);
    }
    // The hull: a long rounded body with a broad bridge section in front.
    // The outline is stroked under the fill, so only the union's edge shows.
    auto hull = [&]() {
        cairo_move_to(cr, kCx, 14);
        cairo_curve_to(cr, kCx + 20, 24, kCx + 34, 44, kCx + 34, 70);
        cairo_line_to(cr, kCx - 34, 70);
        cairo_curve_to(cr, kCx - 34, 44, kCx - 20, 24, kCx, 14);
        cairo_close_path(cr);
        canvas.roundedRect(kCx - 34, 40, 68, 172, 30);
        canvas.roundedRect(kCx - 72, 58, 144, 62, 28);
    };
    hull();
    canvas.stroke(Colour::bytes(70, 64, 60), 4.0);
    hull();
    canvas.fillLinear(
        kCx - 72, 0, kCx + 72, 0,
        {{0.0, paint.darker(0.35)}, {0.35, paint.lighter(0.25)}, {1.0, paint.darker(0.45)}});
    // A stripe, patches, rust and rivets: it has seen better days.
    cairo_rectangle(cr, kCx - 34, 150, 68, 9);
    canvas.fill(trim);
    // The fixed seed keeps the rust patches the same from one run to the next. Adding a draw from
    // random before or inside the loop would move the patches that follow.
    SeededRandom random(2601);
    for (int i = 0; i < 6; ++i) {
        canvas.ellipse(kCx + random.between(-28, 28), random.between(130, 200),
                       random.between(3, 7), random.between(2, 5));
        canvas.fill(Colour::bytes(150, 80, 40, 150));
    }
    canvas.roundedRect(kCx + 8, 170, 18, 14, 2);
    canvas.fill(paint.darker(0.15));
    for (double y = 176; y < 206; y += 8) {
        canvas.circle(kCx - 26, y, 1.2);
        canvas.circle(kCx + 26, y, 1.2);
    }
    canvas.fill(Colour::bytes(90, 84, 78));
    // Windows where the crew stand (centre-relative offsets, y up).
    crewWindow(canvas, kCx - 50, kCy - 45);
    crewWindow(canvas, kCx + 10, kCy - 40);
    crewWindow(canvas, kCx - 20, kCy - 42);
    crewWindow(canvas, kCx + 80, kCy + 10);
    // The nose light.
    canvas.circle(kCx, 30, 5);
    canvas.fill(Colour::bytes(255, 90, 60));
    set.addTexture(CraftImages::kStarshipPath, canvas.image());
}

}  // namespace

void CraftImages::add(ResourceSet& set) {
    addFlyingSaucer(set);
    addStarship(set);
}

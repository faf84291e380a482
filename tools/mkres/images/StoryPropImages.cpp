/*
 * Paints the props of the story scenes and adds each as a texture. The star and the burger sign
 * are sheets of several cells: a skin list records where the cells lie, and the painters work in
 * cell coordinates between beginCell and endCell. The egg and the fish fill a picture each and
 * need no skins. Skins are found by their position in the list, so the order in which they are
 * added must stay in step with the painting loops.
 */
#include "images/StoryPropImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "draw/SeededRandom.h"
#include "draw/SoftShapes.h"
#include "pack/ResourceSet.h"

namespace {

// Three cells of 340 px make 1020, which just fits the star sheet's width of 1024.
constexpr int kStarCell = 340;
constexpr double kStarCentre = kStarCell / 2.0, kStarRadius = 160;
constexpr int kEyeCell = 80;
const Colour kYolk = Colour::bytes(255, 196, 40);

// The outline of the sphere, for clipping what lies on it.
void starDisc(Canvas& c) {
    c.circle(kStarCentre, kStarCentre, kStarRadius);
}

void drawStarBody(Canvas& c) {
    cairo_t* cr = c.cr();
    SoftShapes::glow(c, kStarCentre, kStarCentre, kStarCell / 2.0 - 0.5,
                     Colour::bytes(255, 200, 80, 90), 0.85);
    SoftShapes::litSphere(c, kStarCentre, kStarCentre, kStarRadius, kYolk);
    starDisc(c);
    cairo_save(cr);
    cairo_clip(cr);
    // Panel seams: lines of latitude and longitude.
    for (int i = -3; i <= 3; ++i) {
        // Seven rings of latitude, 22.5 degrees apart. At i = 3 the ring lies 148 px below the
        // centre with a half width of 61 px, so its ends meet the sphere's outline.
        const double y = kStarCentre + kStarRadius * std::sin(i * kPiDouble / 8);
        const double half = kStarRadius * std::cos(i * kPiDouble / 8);
        c.ellipse(kStarCentre, y, half, half * 0.12);
        c.stroke(kYolk.darker(0.45).withAlpha(0.5), 1.2);
    }
    for (int i = 1; i < 6; ++i) {
        c.ellipse(kStarCentre, kStarCentre, kStarRadius * std::cos(i * kPiDouble / 6), kStarRadius);
        c.stroke(kYolk.darker(0.45).withAlpha(0.4), 1.0);
    }
    // The equatorial trench.
    c.ellipse(kStarCentre, kStarCentre + 8, kStarRadius, 14);
    c.fill(kYolk.darker(0.55).withAlpha(0.8));
    // The darker inner ellipse sits 3 px higher than the outer one, which leaves a thin strip
    // above and a wider one below and gives the trench its depth.
    c.ellipse(kStarCentre, kStarCentre + 5, kStarRadius, 9);
    c.fill(kYolk.darker(0.75).withAlpha(0.8));
    cairo_restore(cr);
}

void drawStarEye(Canvas& c) {
    const double centre = kEyeCell / 2.0;
    // Largest disc first, since each smaller and paler one is laid on top of the last.
    for (const auto& [radius, shade] :
         {std::pair<double, double>{36, 0.45}, {30, 0.2}, {22, 0.1}}) {
        c.circle(centre, centre, radius);
        // The bright point is off centre to the lower right, so each disc darkens towards the
        // upper left, the side where the glint is painted below.
        c.fillRadial(centre + 6, centre + 6, radius * 1.4,
                     {{0.0, Colour{1, 1, 1, 1}.darker(shade * 0.3)},
                      {1.0, Colour{1, 1, 1, 1}.darker(shade)}});
        c.circle(centre, centre, radius);
        c.stroke(Colour::bytes(60, 60, 70, 160), 1.2);
    }
    c.circle(centre, centre, 11);
    c.fill(Colour::bytes(30, 24, 40));
    c.circle(centre - 5, centre - 5, 4);
    c.fill(Colour{1, 1, 1, 0.9});
}

// The part of the sphere not yet built for a stage: a bite out of the lower
// right (in picture coordinates), away from the eye's resting places.
void drawStarStage(Canvas& c, int stage) {
    cairo_t* cr = c.cr();
    // The last stage has no gap, so it paints its lights and returns before any of the building
    // work. The sphere itself is not painted here; a stage's cell holds just what that stage adds.
    if (stage >= StoryPropImages::kYolkStarStages - 1) {
        // Finished: lights along the trench come on.
        for (int i = -6; i <= 6; ++i) {
            // The sine spaces the lights as even steps round a sphere would look from the front:
            // about 34 px apart in the middle and 11 px at the sides.
            const double x = kStarCentre + kStarRadius * 0.95 * std::sin(i * kPiDouble / 14);
            c.circle(x, kStarCentre + 8, 3.5);
            c.fill(Colour::bytes(255, 250, 200));
            SoftShapes::glow(c, x, kStarCentre + 8, 9, Colour::bytes(255, 240, 150, 160));
        }
        return;
    }
    // The gap shrinks by 32 px a stage: 135 at stage 0, 103 at stage 1. The radius must stay
    // positive for each unfinished stage.
    const double biteRadius = 135 - 32 * stage;
    const double bx = kStarCentre + 140, by = kStarCentre + 130;
    // The seed depends on the stage, so each gap has its own ragged shape. The edge further down
    // repeats this seed to get the same shape, so the two must change together.
    SeededRandom random(2800 + uint32_t(stage));
    auto bite = [&]() {
        SoftShapes::wobblyPath(c, bx, by, biteRadius, SoftShapes::Wobble::random(random, 6, 0.12));
    };
    cairo_save(cr);
    starDisc(c);
    // Clipping uses up the disc's path, so the bite starts a fresh one. The second clip then
    // narrows the first, leaving the area that is inside both sphere and bite.
    cairo_clip(cr);
    bite();
    cairo_clip_preserve(cr);
    c.fill(Colour::bytes(40, 32, 52));
    // Bare girders: arcs of the sphere's frame and spokes to its centre.
    for (double r = 40; r < kStarRadius; r += 30) {
        c.circle(kStarCentre, kStarCentre, r);
        c.stroke(Colour::bytes(150, 150, 160), 2.0);
    }
    // Eight spokes fan over the lower right quarter, as y grows downwards. They are 200 px long,
    // past the radius of 160, and the clip trims them.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPiDouble / 16;
        cairo_move_to(cr, kStarCentre, kStarCentre);
        cairo_line_to(cr, kStarCentre + 200 * std::cos(a), kStarCentre + 200 * std::sin(a));
    }
    c.stroke(Colour::bytes(120, 120, 135), 2.0);
    cairo_restore(cr);
    // The ragged edge of the plating.
    cairo_save(cr);
    starDisc(c);
    cairo_clip(cr);
    // A fresh generator with the same seed makes the same first wobble, so this line follows the
    // rim of the hole exactly. Drawing again from the earlier generator would give another
    // outline. The bite's clip is gone by now, so the stroke shows on both sides of the rim.
    SeededRandom edge(2800 + uint32_t(stage));
    SoftShapes::wobblyPath(c, bx, by, biteRadius, SoftShapes::Wobble::random(edge, 6, 0.12));
    c.stroke(kYolk.darker(0.5), 3.0);
    cairo_restore(cr);
    // A crane reaching over the gap, with a panel on its hook.
    const double baseX = kStarCentre + 10 + 12 * stage, baseY = kStarCentre + 80;
    // The crane moves 12 px to the right each stage as the gap draws back. It is painted after the
    // restore, so no clip cuts it.
    cairo_move_to(cr, baseX, baseY);
    cairo_line_to(cr, baseX + 30, baseY - 50);
    cairo_line_to(cr, baseX + 110, baseY - 36);
    c.stroke(Colour::bytes(230, 120, 30), 4.0);
    cairo_move_to(cr, baseX + 100, baseY - 38);
    cairo_line_to(cr, baseX + 100, baseY + 6);
    c.stroke(Colour::bytes(200, 200, 210), 1.2);
    cairo_rectangle(cr, baseX + 88, baseY + 6, 24, 14);
    c.fill(kYolk.darker(0.1));
}

void addYolkStar(ResourceSet& set) {
    Canvas canvas(1024, 1024);
    SkinIni skins;
    skins.add({0, 0, kStarCell, kStarCell});
    skins.add({0, 2 * kStarCell, kEyeCell, kEyeCell});
    for (int stage = 0; stage < StoryPropImages::kYolkStarStages; ++stage) {
        // Cell 0 is the sphere, so stages start at cell 1, counted three to a row: stage 0 goes to
        // (340, 0) and stage 2 to (0, 340). Cell 6 would fall on the eye at (0, 680), so the sheet
        // has room for five stages at most.
        const int cell = stage + 1;
        skins.add({(cell % 3) * kStarCell, (cell / 3) * kStarCell, kStarCell, kStarCell});
    }
    canvas.beginCell(0, 0, kStarCell, kStarCell);
    drawStarBody(canvas);
    canvas.endCell();
    canvas.beginCell(0, 2 * kStarCell, kEyeCell, kEyeCell);
    drawStarEye(canvas);
    canvas.endCell();
    for (int stage = 0; stage < StoryPropImages::kYolkStarStages; ++stage) {
        // Skins 0 and 1 are the sphere and the eye, hence the + 2. Reading the place back from the
        // list keeps the painting and the skins from drifting apart.
        const SkinRect& s = skins.skins()[size_t(stage + 2)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        drawStarStage(canvas, stage);
        canvas.endCell();
    }
    set.addTexture(StoryPropImages::kYolkStarPath, canvas.image(), skins);
}

// The layers are stacked from the bottom bun upwards, so each one overlaps the one below it.
void drawBurger(Canvas& c, double cx, double cy) {
    const Colour bun = Colour::bytes(226, 150, 60);
    c.ellipse(cx, cy + 34, 62, 14);
    c.fillLinear(0, cy + 20, 0, cy + 48, {{0.0, bun.lighter(0.2)}, {1.0, bun.darker(0.3)}});
    c.ellipse(cx, cy + 18, 66, 12);
    c.fill(Colour::bytes(110, 60, 30));
    c.polygon({{cx - 58, cy + 6},
               {cx + 58, cy + 6},
               {cx + 40, cy + 24},
               {cx + 20, cy + 12},
               {cx - 10, cy + 26},
               {cx - 36, cy + 12}});
    c.fill(Colour::bytes(255, 210, 40));
    // Nine circles 14 px apart with a radius of 8 overlap into one frilly edge, filled in a single
    // go.
    for (int i = 0; i < 9; ++i) {
        c.circle(cx - 56 + i * 14, cy + 4, 8);
    }
    c.fill(Colour::bytes(90, 180, 60));
    cairo_t* cr = c.cr();
    cairo_move_to(cr, cx - 64, cy);
    cairo_curve_to(cr, cx - 64, cy - 60, cx + 64, cy - 60, cx + 64, cy);
    cairo_close_path(cr);
    // The control points are 60 px up, which lifts the curve to three quarters of that, 45 px. The
    // gradient therefore starts at 46.
    c.fillLinear(0, cy - 46, 0, cy, {{0.0, bun.lighter(0.3)}, {1.0, bun.darker(0.15)}});
    // The generator is made anew on each call, so both skins get the same sesame seeds and these
    // do not jump when the sign blinks.
    SeededRandom random(2901);
    for (int i = 0; i < 9; ++i) {
        c.ellipse(cx + random.between(-44, 44), cy - random.between(12, 34), 3, 1.6);
        c.fill(Colour::bytes(255, 245, 210));
    }
}

// The sign's board with bulbs round its edge; lit picks which half of the
// bulbs glow, so the two skins shown in turn make the lights chase.
void drawBurgerSign(Canvas& c, int lit) {
    cairo_t* cr = c.cr();
    // The post comes before the board, which hides its top 4 px.
    cairo_rectangle(cr, 122, 196, 12, 56);
    c.fillLinear(122, 0, 134, 0,
                 {{0.0, Colour::bytes(90, 90, 100)},
                  {0.5, Colour::bytes(190, 190, 200)},
                  {1.0, Colour::bytes(80, 80, 90)}});
    c.roundedRect(14, 30, 228, 170, 22);
    c.fillLinearKeep(0, 30, 0, 200,
                     {{0.0, Colour::bytes(170, 30, 40)}, {1.0, Colour::bytes(100, 10, 20)}});
    c.stroke(Colour::bytes(255, 220, 120), 4.0);
    drawBurger(c, 128, 120);
    // The count must be even. With an odd one the first and last bulbs, which are neighbours,
    // would be lit together.
    constexpr int kBulbs = 22;
    for (int i = 0; i < kBulbs; ++i) {
        const double t = double(i) / kBulbs;
        double x, y;
        // Each quarter of t walks one side, clockwise from the top left. Bulb 11 has t = 0.5 and
        // lands on the lower right corner, (226, 190).
        if (t < 0.25) {
            x = 30 + t * 4 * 196;
            y = 40;
        } else if (t < 0.5) {
            x = 226;
            y = 40 + (t - 0.25) * 4 * 150;
        } else if (t < 0.75) {
            x = 226 - (t - 0.5) * 4 * 196;
            y = 190;
        } else {
            x = 30;
            y = 190 - (t - 0.75) * 4 * 150;
        }
        const bool bOn = i % 2 == lit;
        if (bOn) SoftShapes::glow(c, x, y, 10, Colour::bytes(255, 240, 150, 200));
        c.circle(x, y, 4);
        c.fill(bOn ? Colour::bytes(255, 255, 220) : Colour::bytes(150, 110, 60));
    }
    // This wide glow is in the second skin alone, so the whole sign brightens and dims as the
    // skins take turns.
    if (lit == 1) SoftShapes::glow(c, 128, 110, 90, Colour::bytes(255, 220, 120, 70), 0.3);
}

void addSpaceBurger(ResourceSet& set) {
    Canvas canvas(512, 256);
    SkinIni skins;
    // The grid has to match the cells painted below, two squares of 256 px side by side.
    skins.addGrid(256, 256, 2, 2);
    for (int i = 0; i < 2; ++i) {
        canvas.beginCell(i * 256, 0, 256, 256);
        drawBurgerSign(canvas, i);
        canvas.endCell();
    }
    set.addTexture(StoryPropImages::kSpaceBurgerPath, canvas.image(), skins);
}

// An egg outline, narrower at the top.
void eggPath(Canvas& c, double cx, double cy, double rx, double ry) {
    cairo_t* cr = c.cr();
    cairo_new_sub_path(cr);
    for (int i = 0; i < 96; ++i) {
        const double t = 2 * kPiDouble * i / 96;
        const double y = -std::cos(t);
        // The width factor follows the height: 0.92 halfway up and 1.08 halfway down. With no
        // current point after the new sub-path, the first call here acts as a move, so no stray
        // line leads in.
        cairo_line_to(cr, cx + rx * std::sin(t) * (1.0 + 0.16 * y), cy + ry * y);
    }
    cairo_close_path(cr);
}

void addIntroEgg(ResourceSet& set) {
    Canvas canvas(256, 256);
    eggPath(canvas, 128, 132, 88, 116);
    canvas.fillRadialKeep(96, 84, 190,
                          {{0.0, Colour::bytes(255, 255, 250)},
                           {0.5, Colour::bytes(244, 236, 218)},
                           {1.0, Colour::bytes(180, 164, 140)}});
    canvas.stroke(Colour::bytes(150, 132, 110), 2.0);
    canvas.ellipse(92, 70, 18, 28);
    canvas.fill(Colour{1, 1, 1, 0.75});
    set.addTexture(StoryPropImages::kIntroEggPath, canvas.image());
}

void addRedHerring(ResourceSet& set) {
    Canvas canvas(64, 32);
    cairo_t* cr = canvas.cr();
    const Colour red = Colour::bytes(210, 40, 40);
    // The tail reaches x 12 while the body starts at 8, so the body, painted next, covers the
    // joint.
    canvas.polygon({{12, 16}, {2, 6}, {5, 16}, {2, 26}});
    canvas.fill(red.darker(0.2));
    cairo_move_to(cr, 8, 16);
    cairo_curve_to(cr, 20, 4, 48, 4, 61, 16);
    cairo_curve_to(cr, 48, 26, 20, 27, 8, 16);
    cairo_close_path(cr);
    canvas.fillLinearKeep(0, 6, 0, 26,
                          {{0.0, red.lighter(0.35)}, {0.6, red}, {1.0, red.darker(0.35)}});
    canvas.stroke(red.darker(0.6), 1.0);
    for (double x = 22; x < 46; x += 6) {
        // Each scale needs its own sub-path, or cairo would join the arcs with straight lines. The
        // loop makes four, at x 22, 28, 34 and 40, and they are stroked together.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, 16, 4, -kPiDouble / 2.5, kPiDouble / 2.5);
    }
    canvas.stroke(red.darker(0.35).withAlpha(0.7), 0.8);
    canvas.polygon({{30, 9}, {38, 4}, {40, 10}});
    canvas.fill(red.darker(0.25));
    canvas.circle(53, 14, 2.4);
    canvas.fill(Colour::bytes(255, 255, 255));
    // The pupil is shifted 0.6 px towards the snout and still fits within the white, as 0.6 + 1.2
    // is less than 2.4.
    canvas.circle(53.6, 14, 1.2);
    canvas.fill(Colour::bytes(10, 10, 10));
    set.addTexture(StoryPropImages::kRedHerringPath, canvas.image());
}

}  // namespace

void StoryPropImages::add(ResourceSet& set) {
    addYolkStar(set);
    addSpaceBurger(set);
    addIntroEgg(set);
    addRedHerring(set);
}

/*
 * Draws the egg sheets: whole eggs in several sizes and directions, an egg breaking up frame by
 * frame, and a fried egg as separate textures for white and yolk. shadedEgg gives the whole eggs
 * and the first breaking frame the same look. The later breaking frames combine splash and
 * halfShell, placed by a time that runs from just above 0 to 1. Random shapes come from generators
 * seeded on the spot, so no picture depends on the order in which the sheets are made.
 */
#include "images/EggImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/SeededRandom.h"
#include "images/ChickenParts.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kEggCell = 32;
constexpr int kBreakCell = 64;

const Colour kShell = Colour::bytes(252, 246, 230);
const Colour kYolk = Colour::bytes(255, 196, 30);

void shadedEgg(Canvas& c, double cx, double cy, double rx, double ry, bool bBroadRight) {
    ChickenParts::eggPath(c, cx, cy, rx, ry, bBroadRight);
    c.fillRadialKeep(
        cx - rx * 0.3, cy - ry * 0.45, rx * 1.7,
        {{0.0, Colour::bytes(255, 255, 255)}, {0.5, kShell}, {1.0, Colour::bytes(200, 180, 150)}});
    // The outline grows with the egg but is never thinner than 1 px: a ry of 6.5 would give 0.91
    // and gets 1, while 9.5 gives 1.33.
    c.stroke(Colour::bytes(110, 90, 70), std::max(1.0, ry * 0.14));
    c.ellipse(cx - rx * 0.25, cy - ry * 0.45, rx * 0.3, ry * 0.18);
    c.fill(Colour{1, 1, 1, 0.8});
}

void addEggs(ResourceSet& set) {
    Canvas canvas(kEggCell * EggImages::kEggSkins, kEggCell);
    SkinIni skins;
    skins.addGrid(kEggCell, kEggCell, EggImages::kEggSkins, EggImages::kEggSkins);
    for (int i = 0; i < EggImages::kEggSkins; ++i) {
        // The skin number carries both choices: from 2 on the egg is big, and even numbers have
        // the broad end to the right. So skin 1 is small with its broad end to the left, and skin
        // 2 is big with it to the right.
        const bool bBig = i >= 2, bBroadAhead = i % 2 == 0;
        const double rx = bBig ? 12.5 : 8.5, ry = bBig ? 9.5 : 6.5;
        canvas.beginCell(i * kEggCell, 0, kEggCell, kEggCell);
        shadedEgg(canvas, kEggCell / 2.0, kEggCell / 2.0, rx, ry, bBroadAhead);
        if (bBig) {
            // Brown speckles tell the big egg apart.
            SeededRandom random(uint32_t(5 + i));
            // The circles gather in one path for the single fill below. Their centres stay within
            // 8 and 5 px of the middle, well inside the big egg's half sizes of 12.5 and 9.5.
            for (int s = 0; s < 7; ++s)
                canvas.circle(kEggCell / 2.0 + random.between(-8, 8),
                              kEggCell / 2.0 + random.between(-5, 5), random.between(0.8, 1.5));
            canvas.fill(Colour::bytes(170, 110, 60, 200));
        }
        canvas.endCell();
    }
    set.addTexture(EggImages::kEggPath, canvas.image(), skins);
}

// A jagged half shell, open side up when bUpper is false.
void halfShell(Canvas& c, double cx, double cy, double r, double angle, bool bUpper) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // Coming after the rotation, the flip acts on the shell's own shape first, so angle turns both
    // kinds of shell the same way.
    if (bUpper) cairo_scale(cr, 1, -1);
    cairo_move_to(cr, -r, 0);
    // Five points of the broken edge between -r and r, alternately above and just below the rim
    // line. For r = 8 they lie at y = -2 and 0.4, and the curve that follows closes the bowl
    // underneath.
    for (int i = 1; i < 6; ++i) cairo_line_to(cr, -r + i * r / 3, i % 2 ? -r * 0.25 : r * 0.05);
    cairo_line_to(cr, r, 0);
    cairo_curve_to(cr, r, r * 0.8, -r, r * 0.8, -r, 0);
    cairo_close_path(cr);
    c.fillKeep(kShell);
    c.stroke(Colour::bytes(110, 90, 70), 1.3);
    cairo_restore(cr);
}

void splash(Canvas& c, double cx, double cy, double size, double alpha) {
    // Seeded anew on each call, so the outline has the same spikes in every frame and only grows.
    // A generator kept across frames would make it flicker.
    SeededRandom random(21);
    cairo_t* cr = c.cr();
    cairo_new_sub_path(cr);
    for (int i = 0; i < 14; ++i) {
        const double a = i * 2 * kPiDouble / 14;
        const double r = size * (i % 2 ? 0.7 : 1.0) * random.between(0.8, 1.1);
        // With no current point after the new sub-path, the first line_to acts as a move_to. The
        // factor 0.45 flattens the splash as if it lay on the ground.
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r * 0.45);
    }
    cairo_close_path(cr);
    c.fill(Colour::bytes(255, 255, 250, int(220 * alpha)));
    c.ellipse(cx, cy, size * 0.4, size * 0.22);
    c.fill(kYolk.withAlpha(alpha));
}

void breakFrame(Canvas& c, int frame) {
    const double cx = kBreakCell / 2.0, cy = kBreakCell / 2.0;
    cairo_t* cr = c.cr();
    if (frame == 0) {
        shadedEgg(c, cx, cy, 9, 12, true);
        cairo_move_to(cr, cx - 8, cy - 1);
        cairo_line_to(cr, cx - 3, cy + 2);
        cairo_line_to(cr, cx + 1, cy - 2);
        cairo_line_to(cr, cx + 5, cy + 2);
        cairo_line_to(cr, cx + 8, cy - 1);
        c.stroke(Colour::bytes(90, 70, 50), 1.2);
        return;
    }
    const double t = double(frame) / (EggImages::kBreakFrames - 1);
    // Fades evenly towards half strength, then drops to 0.25 for the last frame, which shows the
    // splash without the shells.
    const double alpha = frame == EggImages::kBreakFrames - 1 ? 0.25 : 1.0 - t * 0.5;
    // At t = 1 the size is 28, and the spikes reach at most 1.1 times that, 30.8 px, which still
    // fits the 32 px from the middle to the cell's side.
    splash(c, cx, cy + 6, 10 + 18 * t, alpha);
    if (frame < EggImages::kBreakFrames - 1) {
        const double spread = 4 + 14 * t;
        // The quadratic terms throw the shells up and let them fall. The left one is highest near
        // t = 0.31 and the right one, thrown less, at t = 0.25, while spread drives them apart.
        halfShell(c, cx - spread, cy + 2 - 10 * t + 16 * t * t, 8, -0.6 - 2 * t, true);
        halfShell(c, cx + spread, cy + 4 - 6 * t + 12 * t * t, 8, 0.3 + t, false);
    }
}

void addEggBreak(ResourceSet& set) {
    Canvas canvas(256, 128);
    SkinIni skins;
    skins.addGrid(kBreakCell, kBreakCell, 4, EggImages::kBreakFrames);
    for (int f = 0; f < EggImages::kBreakFrames; ++f) {
        const SkinRect& s = skins.skins()[size_t(f)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        breakFrame(canvas, f);
        canvas.endCell();
    }
    set.addTexture(EggImages::kEggBreakPath, canvas.image(), skins);
}

// The white: a wobbly blob, a little fuller to the right, whose middle is
// glassy over the yolk.
void addYolkWhite(ResourceSet& set) {
    constexpr int kSize = 256;
    constexpr double kC = kSize / 2.0;
    Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.cr();
    SeededRandom random(31);
    cairo_new_sub_path(cr);
    constexpr int kLobes = 9;
    double radii[kLobes];
    for (double& r : radii) r = random.between(0.85, 1.05);
    // Runs one step past the last lobe, with indices wrapped, so that the final curve ends on the
    // starting point. Each curve has both control points at the angle halfway between its ends,
    // pushed out by 1.12 to make a bulge.
    for (int i = 0; i <= kLobes; ++i) {
        const double a0 = i * 2 * kPiDouble / kLobes, a1 = (i + 0.5) * 2 * kPiDouble / kLobes;
        // The cosine adds 8 px on the right and takes 8 off on the left: a lobe of factor 1 would
        // be 74 px out on one side and 58 on the other.
        const double r0 = 66 * radii[i % kLobes] + 8 * std::cos(a0);
        const double r1 = 66 * radii[(i + 1) % kLobes] + 8 * std::cos(a1);
        if (i == 0) {
            cairo_move_to(cr, kC + std::cos(a0) * r0, kC + std::sin(a0) * r0);
            continue;
        }
        const double am = (i - 0.5) * 2 * kPiDouble / kLobes;
        cairo_curve_to(cr, kC + std::cos(am) * r1 * 1.12, kC + std::sin(am) * r1 * 1.12,
                       kC + std::cos(am) * r1 * 1.12, kC + std::sin(am) * r1 * 1.12,
                       kC + std::cos(a0) * r0, kC + std::sin(a0) * r0);
    }
    cairo_close_path(cr);
    // The stops at 0.45 and 0.6 lie 36 and 48 px from the gradient's centre, so the change from
    // glassy to nearly opaque falls around the 40 px radius that addYolkYolk gives the yolk.
    canvas.fillRadialKeep(kC + 6, kC, 80,
                          {{0.0, Colour{1, 1, 1, 0.35}},
                           {0.45, Colour{1, 1, 1, 0.45}},
                           {0.6, Colour{1, 1, 1, 0.95}},
                           {1.0, Colour::bytes(236, 236, 228)}});
    canvas.stroke(Colour::bytes(170, 170, 160), 2.5);
    canvas.ellipse(kC - 30, kC - 36, 16, 7);
    canvas.fill(Colour{1, 1, 1, 0.9});
    set.addTexture(EggImages::kYolkWhitePath, canvas.image());
}

void addYolkYolk(ResourceSet& set) {
    constexpr int kSize = 128;
    constexpr double kC = kSize / 2.0;
    Canvas canvas(kSize, kSize);
    canvas.circle(kC, kC, 40);
    canvas.fillRadialKeep(
        kC - 12, kC - 14, 60,
        {{0.0, Colour::bytes(255, 245, 160)}, {0.35, kYolk}, {1.0, Colour::bytes(230, 130, 0)}});
    canvas.stroke(Colour::bytes(180, 100, 0), 2.0);
    canvas.ellipse(kC - 14, kC - 16, 11, 7);
    canvas.fill(Colour{1, 1, 1, 0.7});
    set.addTexture(EggImages::kYolkYolkPath, canvas.image());
}

}  // namespace

void EggImages::add(ResourceSet& set) {
    addEggs(set);
    addEggBreak(set);
    addYolkWhite(set);
    addYolkYolk(set);
}

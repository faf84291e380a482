/*
 * Paints five heavenly bodies, each on a canvas of its own, and hands the finished picture to the
 * resource set under its path. The painters share no state and can run in any order, but inside
 * each one the steps go from back to front. Clips keep surface detail inside a disc and are lifted
 * again by the matching restore. Where shapes are scattered, a generator with a fixed seed
 * supplies the numbers, so adding or removing one draw shifts the shapes that come after it.
 */
#include "images/SpaceImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/SeededRandom.h"
#include "draw/SoftShapes.h"
#include "pack/ResourceSet.h"

namespace {

void addSun(ResourceSet& set) {
    constexpr int kSize = 256;
    constexpr double kCentre = kSize / 2.0, kRadius = 120;
    Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.cr();
    // The glow ends half a pixel inside the picture's edge, so it fades out without being cut
    // square.
    SoftShapes::glow(canvas, kCentre, kCentre, 127.5, Colour::bytes(255, 200, 80, 200), 0.9);
    canvas.circle(kCentre, kCentre, kRadius);
    cairo_save(cr);
    // The circle is needed twice, as the clip for the surface detail and as the path filled next,
    // so the clip must preserve it.
    cairo_clip_preserve(cr);
    // The highlight lies up and to the left, which makes the shading lopsided. The near rim is
    // about 89 px from it, 0.62 of the gradient, while the far rim at 151 px is past the end at
    // 144 and takes the darkest colour.
    canvas.fillRadial(kCentre - 20, kCentre - 24, kRadius * 1.2,
                      {{0.0, Colour::bytes(255, 252, 220)},
                       {0.45, Colour::bytes(255, 222, 90)},
                       {0.85, Colour::bytes(255, 160, 30)},
                       {1.0, Colour::bytes(235, 110, 20)}});
    // Boiling granules over the surface.
    SeededRandom random(2101);
    for (int i = 0; i < 90; ++i) {
        // The square root spreads the granules evenly over the area. A draw of 0.25 gives r = 60,
        // half the radius, which encloses a quarter of the disc; without the root they would crowd
        // at the centre.
        const double a = random.between(0, 2 * kPiDouble), r = kRadius * std::sqrt(random.next());
        const bool bLight = random.next() < 0.5;
        canvas.circle(kCentre + r * std::cos(a), kCentre + r * std::sin(a), random.between(4, 11));
        canvas.fill(bLight ? Colour::bytes(255, 250, 200, 60) : Colour::bytes(230, 120, 20, 50));
    }
    for (int i = 0; i < 3; ++i) {
        // With r at most 80 and a half width of 6, the dark spots stay well clear of the rim at
        // 120.
        const double a = random.between(0, 2 * kPiDouble), r = random.between(30, 80);
        canvas.ellipse(kCentre + r * std::cos(a), kCentre + r * std::sin(a), 6, 4.5);
        canvas.fill(Colour::bytes(170, 70, 10, 160));
    }
    cairo_restore(cr);
    set.addTexture(SpaceImages::kSunPath, canvas.image());
}

// Flames licking outward from under the sun's rim (at 80 px of the 128 px
// half size, since the corona is drawn one and a half times larger).
void addSunCorona(ResourceSet& set) {
    // The rim of 80 matches the sun's disc: enlarged one and a half times it becomes 120, the
    // radius in the sun's picture. A change to either radius or to the scale needs the others
    // changed too.
    constexpr int kSize = 256;
    constexpr double kCentre = kSize / 2.0, kRim = 80;
    Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.cr();
    SoftShapes::glow(canvas, kCentre, kCentre, 127.5, Colour::bytes(255, 170, 40, 210), 0.55);
    SeededRandom random(2201);
    constexpr int kFlames = 28;
    for (int i = 0; i < kFlames; ++i) {
        // The flames stand about 0.224 radians apart. A jitter of at most 0.05 either way keeps
        // them in order and prevents large gaps.
        const double a = 2 * kPiDouble * i / kFlames + random.between(-0.05, 0.05);
        // The longest flame ends at 80 + 46 = 126 px, and with the strongest bend its tip is about
        // 127 px from the centre, just inside the half size of 128. Longer flames would be cut
        // off.
        const double length = random.between(22, 46), width = random.between(0.07, 0.12);
        const double bend = random.between(-0.12, 0.12);
        cairo_save(cr);
        cairo_translate(cr, kCentre, kCentre);
        cairo_rotate(cr, a);
        const double tip = kRim + length;
        // Each flame lies along the rotated x axis. Its root starts 6 px inside the rim, where the
        // sun covers it, and both curves use the tip as a control point too, which draws it to a
        // sharp end.
        cairo_move_to(cr, kRim - 6, -kRim * width);
        cairo_curve_to(cr, kRim + length * 0.5, -kRim * width * 0.6, tip, tip * bend, tip,
                       tip * bend);
        cairo_curve_to(cr, tip, tip * bend, kRim + length * 0.5, kRim * width * 0.6, kRim - 6,
                       kRim * width);
        cairo_close_path(cr);
        // The gradient is set in the flame's own rotated coordinates, so it must be filled before
        // the restore below. It reaches zero alpha at the tip.
        canvas.fillLinear(kRim, 0, tip, 0,
                          {{0.0, Colour::bytes(255, 230, 120, 230)},
                           {0.5, Colour::bytes(255, 140, 30, 170)},
                           {1.0, Colour::bytes(255, 90, 10, 0)}});
        cairo_restore(cr);
    }
    set.addTexture(SpaceImages::kSunCoronaPath, canvas.image());
}

// The picture holds the whole globe and the skin is its upper half. Textures
// repeat, so a filtered skin edge on the texture's edge blends in the
// opposite edge: were the picture the upper half alone, the globe's cut at
// the bottom would lay a dark seam along the clear top. Here the top edge
// meets the clear bottom of the lower half, and the cut meets more globe.
void addEarth(ResourceSet& set) {
    constexpr int kWidth = 512, kHeight = 256;
    constexpr double kCx = kWidth / 2.0, kCy = kHeight, kRadius = 238;
    Canvas canvas(kWidth, 2 * kHeight);
    cairo_t* cr = canvas.cr();
    // The atmosphere's blue haze around the rim.
    canvas.circle(kCx, kCy, 256);
    // The haze is visible only between the globe's radius of 238 and 256, so the middle stop is
    // placed at 238 / 256, about 0.93, where the fading begins.
    canvas.fillRadial(kCx, kCy, 256,
                      {{0.0, Colour::bytes(120, 180, 255, 255)},
                       {kRadius / 256.0, Colour::bytes(120, 190, 255, 220)},
                       {1.0, Colour::bytes(80, 150, 255, 0)}});
    canvas.circle(kCx, kCy, kRadius);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    canvas.fillRadial(kCx - 80, kCy - 160, 420,
                      {{0.0, Colour::bytes(70, 150, 230)},
                       {0.6, Colour::bytes(24, 84, 170)},
                       {1.0, Colour::bytes(10, 34, 90)}});
    SeededRandom random(2301);
    // Offsets from the globe's centre. All of them go upwards, which puts the land in the half
    // that the skin shows.
    const std::pair<double, double> lands[] = {
        {-120, -120}, {60, -170}, {150, -70}, {-190, -40}, {10, -60}};
    for (const auto& [dx, dy] : lands) {
        const double r = random.between(40, 70);
        SoftShapes::wobblyPath(canvas, kCx + dx, kCy + dy, r,
                               SoftShapes::Wobble::random(random, 6, 0.3), random.between(0, 6));
        canvas.fillRadial(kCx + dx - r * 0.3, kCy + dy - r * 0.3, r * 1.4,
                          {{0.0, Colour::bytes(120, 170, 70)},
                           {0.6, Colour::bytes(70, 130, 50)},
                           {1.0, Colour::bytes(150, 130, 80)}});
    }
    // The ice cap reaches above the globe's top edge at y 18, and the clip trims it to the curve.
    canvas.ellipse(kCx, kCy - kRadius + 6, 120, 26);
    canvas.fill(Colour::bytes(245, 250, 255));
    for (int i = 0; i < 14; ++i) {
        // Cloud centres lie between y 36 and 226. With a half height of at most 10 they end by
        // 236, above the cut at 256.
        const double x = kCx + random.between(-200, 200), y = kCy - random.between(30, 220);
        canvas.ellipse(x, y, random.between(30, 70), random.between(5, 10));
        canvas.fill(Colour{1, 1, 1, 0.55});
    }
    // Night falls on the right.
    cairo_rectangle(cr, 0, 0, kWidth, 2 * kHeight);
    // The shade is clear up to x 196 and deepens to 0.6 at the right rim, x 494. The rectangle
    // covers the whole picture, but the clip still in force holds it to the globe.
    canvas.fillLinear(kCx - 60, 0, kCx + kRadius, 0,
                      {{0.0, Colour{0, 0, 0.1, 0.0}}, {1.0, Colour{0, 0, 0.1, 0.6}}});
    cairo_restore(cr);
    SkinIni upperHalf;
    upperHalf.add({0, 0, kWidth, kHeight});
    set.addTexture(SpaceImages::kEarthPath, canvas.image(), upperHalf);
}

void addSaturn(ResourceSet& set) {
    constexpr int kWidth = 256, kHeight = 128;
    constexpr double kCx = kWidth / 2.0, kCy = kHeight / 2.0, kRadius = 42, kTilt = -0.2;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    const Colour bands[] = {Colour::bytes(214, 184, 130), Colour::bytes(190, 150, 96),
                            Colour::bytes(226, 204, 150), Colour::bytes(176, 136, 86)};
    // Rings as stroked ellipses; bFront draws only their lower half, which
    // passes in front of the planet.
    auto rings = [&](bool bFront) {
        cairo_save(cr);
        cairo_translate(cr, kCx, kCy);
        cairo_rotate(cr, kTilt);
        cairo_scale(cr, 1.0, 0.24);
        // The clip is set in the tilted and squashed space, so the split between back and front
        // follows the long axis of the rings. The outermost ring reaches 113 with its stroke,
        // inside the limit of 130.
        cairo_rectangle(cr, -130, bFront ? 0 : -130, 260, 130);
        cairo_clip(cr);
        const double radii[] = {66, 76, 88, 100, 110};
        for (int i = 0; i < 5; ++i) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, radii[i], 0, 2 * kPiDouble);
            cairo_save(cr);
            // The path is already fixed on the picture, so resetting the matrix affects just the
            // pen. Under the squash a 6 px line would shrink to 1.44 px at the front and back. The
            // reset also drops any outer offset, so this would not work inside a shifted cell.
            cairo_identity_matrix(cr);
            canvas.stroke(bands[i % 4].lighter(0.1).withAlpha(0.9), i == 2 ? 9 : 6);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    };
    rings(false);
    canvas.circle(kCx, kCy, kRadius);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_translate(cr, kCx, kCy);
    cairo_rotate(cr, kTilt);
    // Twelve strips of 8 px run from -48 to 48 and so cover the radius of 42. Adding 6 keeps the
    // index from going negative, as % keeps the sign of its left side.
    for (int i = -6; i < 6; ++i) {
        cairo_rectangle(cr, -kRadius, i * 8, 2 * kRadius, 8);
        canvas.fill(bands[(i + 6) % 4]);
    }
    // The bands tilt with the planet, but the light does not, so the shading goes back to plain
    // picture coordinates.
    cairo_identity_matrix(cr);
    canvas.circle(kCx, kCy, kRadius);
    canvas.fillRadial(
        kCx - 14, kCy - 16, kRadius * 1.5,
        {{0.0, Colour{1, 1, 1, 0.25}}, {0.5, Colour{0, 0, 0, 0.0}}, {1.0, Colour{0, 0, 0, 0.55}}});
    cairo_restore(cr);
    rings(true);
    set.addTexture(SpaceImages::kSaturnPath, canvas.image());
}

void addBlackHole(ResourceSet& set) {
    constexpr int kSize = 128;
    constexpr double kCentre = kSize / 2.0, kHorizon = 18;
    Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.cr();
    canvas.circle(kCentre, kCentre, 63.5);
    canvas.fillRadial(kCentre, kCentre, 63.5,
                      {{0.0, Colour{0, 0, 0, 1}},
                       {0.4, Colour{0.05, 0, 0.1, 0.75}},
                       {1.0, Colour{0.1, 0, 0.2, 0.0}}});
    // Glowing gas spiralling in, faint far out and bright near the hole.
    constexpr int kArms = 5;
    constexpr double kOuter = 62, kStep = 2;
    auto armPoint = [&](int arm, double r) {
        // The angle grows by 0.075 radians for each pixel inwards. Over the 44 px from 62 to 18
        // that makes 3.3 radians, slightly more than half a turn.
        const double a = 2 * kPiDouble * arm / kArms + (kOuter - r) * 0.075;
        return std::pair<double, double>{kCentre + r * std::cos(a), kCentre + r * std::sin(a)};
    };
    for (int arm = 0; arm < kArms; ++arm) {
        for (double r = kOuter; r > kHorizon; r -= kStep) {
            const double heat = (kOuter - r) / (kOuter - kHorizon);
            const auto [x0, y0] = armPoint(arm, r);
            const auto [x1, y1] = armPoint(arm, r - kStep);
            // Each segment is stroked twice, a wide violet line and then a narrow pale core over
            // it. Short separate segments let width and opacity rise with heat, which goes from 0
            // at the outside to about 0.95 at the last one.
            for (const auto& [width, colour] :
                 {std::pair<double, Colour>{1.0 + 6.0 * heat, Colour::bytes(150, 60, 255)},
                  std::pair<double, Colour>{0.5 + 2.0 * heat, Colour::bytes(235, 210, 255)}}) {
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
                canvas.stroke(colour.withAlpha(0.15 + 0.7 * heat), width);
            }
        }
    }
    canvas.circle(kCentre, kCentre, kHorizon + 3);
    canvas.stroke(Colour::bytes(255, 220, 255, 200), 2.0);
    // The black disc comes last because the thick inner ends of the arms stop right at its edge
    // and would otherwise spill into it.
    canvas.circle(kCentre, kCentre, kHorizon);
    canvas.fill(Colour{0, 0, 0, 1});
    set.addTexture(SpaceImages::kBlackHolePath, canvas.image());
}

}  // namespace

void SpaceImages::add(ResourceSet& set) {
    addSun(set);
    addSunCorona(set);
    addEarth(set);
    addSaturn(set);
    addBlackHole(set);
}

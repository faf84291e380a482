/*
 * Paints the burst textures and hands them to a ResourceSet. For the two animations, lumps() lays
 * out one cluster, addFrames() walks the cells of a grid, and a draw function scales and fades
 * that cluster by the frame's progress, so the same lumps grow from frame to frame. The two splats
 * are single still pictures. Every generator is seeded with a constant and its numbers are used in
 * drawing order, so an added, removed or moved random call changes whatever is drawn from that
 * generator afterwards.
 */
#include "images/BurstImages.h"

#include <algorithm>
#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/SeededRandom.h"
#include "draw/SoftShapes.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kFrame = 32;
// Must divide kBurstFrames evenly, because addFrames() gets its row count by whole-number
// division: 16 / 4 = 4 rows, a 128 x 128 sheet.
constexpr int kColumns = 4;

// One lump of a puff: where it sits (as a share of the puff's radius) and
// how big it is.
struct Lump {
    double dx, dy, size;
};

// Spreads count lumps evenly round a ring, then jitters each. With 6 lumps the spacing is about
// 1.05 radians, so jitter of up to 0.4 either way cannot make neighbours change places. The result
// holds count + 1 lumps.
std::vector<Lump> lumps(uint32_t seed, int count) {
    SeededRandom random(seed);
    std::vector<Lump> out;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * kPiDouble * i / count + random.between(-0.4, 0.4);
        const double distance = random.between(0.25, 0.55);
        out.push_back(
            {distance * std::cos(angle), distance * std::sin(angle), random.between(0.45, 0.65)});
    }
    // The middle lump fills the hole in the ring, and being last it is painted over the others.
    out.push_back({0.0, 0.0, 0.7});
    return out;
}

// Frame progress 0 at birth to 1 at death.
double progress(int frame) {
    // Divides by the last index, not the frame count, so that frame 15 reaches exactly 1; the cast
    // keeps the division from being done in whole numbers.
    return frame / double(BurstImages::kBurstFrames - 1);
}

// The square root makes the puff swell fast and then slow down: the radius runs from 6 to 15.5,
// and frame 4 (t = 0.27) already has about 10.9. Opacity falls from 0.9 to 0, so the last frame is
// blank.
void drawSmoke(Canvas& c, int frame, const std::vector<Lump>& puff) {
    const double t = progress(frame);
    const double radius = 6 + 9.5 * std::sqrt(t);
    const double alpha = 0.9 * std::pow(1.0 - t, 1.2);
    const Colour grey = Colour::bytes(214, 214, 218);
    for (const Lump& lump : puff) {
        const double x = kFrame / 2.0 + lump.dx * radius, y = kFrame / 2.0 + lump.dy * radius;
        const double r = lump.size * radius;
        c.circle(x, y, r);
        // Each lump fades to nothing at its own rim, which lets the overlapping circles merge
        // without visible edges.
        c.fillRadial(x, y, r,
                     {{0.0, grey.lighter(0.6).withAlpha(alpha)},
                      {0.6, grey.withAlpha(alpha * 0.75)},
                      {1.0, grey.darker(0.3).withAlpha(0.0)}});
    }
}

// The fire's colour by heat, from white hot (1) down to sooty smoke (0).
Colour heatColour(double heat) {
    const Colour ramp[] = {Colour::bytes(70, 64, 62),   Colour::bytes(110, 50, 30),
                           Colour::bytes(210, 60, 20),  Colour::bytes(255, 140, 30),
                           Colour::bytes(255, 215, 90), Colour::bytes(255, 255, 235)};
    // Heat beyond either end is clamped, so callers may pass offsets freely. Capping i at 4 keeps
    // ramp[i + 1] inside the six colours when heat is 1. Heat 0.5 gives at = 2.5, halfway between
    // ramp[2] and ramp[3].
    const double at = std::clamp(heat, 0.0, 1.0) * 5.0;
    const int i = std::min(int(at), 4);
    return ramp[i].mix(ramp[i + 1], at - i);
}

void drawExplosion(Canvas& c, int frame, const std::vector<Lump>& ball) {
    const double t = progress(frame);
    // Reaches its full 16 at t = 0.625 and stays there while the ball fades.
    const double radius = 4 + 12 * std::sqrt(std::min(t * 1.6, 1.0));
    // Opaque up to t = 0.55; from there the base (1 - t) / 0.45 starts at 1, so the fade begins
    // without a jump and ends at 0.
    const double alpha = t < 0.55 ? 1.0 : std::pow((1.0 - t) / 0.45, 1.3);
    const double heat = 1.0 - t * 1.15;
    for (size_t i = 0; i < ball.size(); ++i) {
        const Lump& lump = ball[i];
        const double x = kFrame / 2.0 + lump.dx * radius, y = kFrame / 2.0 + lump.dy * radius;
        const double r = lump.size * radius;
        // Lumps take three heats in turn, so the ball does not cool as one flat colour.
        const double lumpHeat = heat - 0.08 * double(i % 3);
        c.circle(x, y, r);
        c.fillRadial(x, y, r,
                     {{0.0, heatColour(lumpHeat + 0.25).withAlpha(alpha)},
                      {0.55, heatColour(lumpHeat).withAlpha(alpha * 0.95)},
                      {1.0, heatColour(lumpHeat - 0.2).withAlpha(0.0)}});
    }
    // The flash covers frames 0 to 4. Its strength 1 - t / 0.3 would turn negative later, hence
    // the test.
    if (t < 0.3)
        SoftShapes::glow(c, kFrame / 2.0, kFrame / 2.0, radius * 0.8,
                         Colour{1, 1, 0.9, 1.0 - t / 0.3});
}

// Calls draw once per frame between beginCell and endCell. The draw functions centre on kFrame / 2
// whatever the frame, so they rely on beginCell to place them.
template <typename Draw>
void addFrames(ResourceSet& set, const char* path, Draw draw) {
    Canvas canvas(kFrame * kColumns, kFrame * (BurstImages::kBurstFrames / kColumns));
    SkinIni skins;
    skins.addGrid(kFrame, kFrame, kColumns, BurstImages::kBurstFrames);
    for (int f = 0; f < BurstImages::kBurstFrames; ++f) {
        const SkinRect& s = skins.skins()[size_t(f)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        draw(canvas, f);
        canvas.endCell();
    }
    set.addTexture(path, canvas.image(), skins);
}

// Egg white thrown against the glass: a lumpy pool with drops flung out.
void addSplatWhite(ResourceSet& set) {
    constexpr int kSize = 256;
    constexpr double kCentre = kSize / 2;
    Canvas canvas(kSize, kSize);
    SeededRandom random(4242);
    const Colour white = Colour::bytes(250, 250, 244);
    const SoftShapes::Wobble outline = SoftShapes::Wobble::random(random, 7, 0.16);
    // Drawn opaque into a group, then laid down at once, so that the
    // overlapping parts show no seams.
    cairo_push_group(canvas.cr());
    // Tapering spikes of white thrown out from the pool, each ending in a drop.
    for (int i = 0; i < 14; ++i) {
        const double angle = 2 * kPiDouble * i / 14 + random.between(-0.2, 0.2);
        const double outer = random.between(96, 120), width = random.between(7, 12);
        // A vector across the spike, width long, so the base is twice width wide. The base lies 60
        // from the centre, under the pool of radius 80 painted afterwards.
        const double sideX = -std::sin(angle) * width, sideY = std::cos(angle) * width;
        const double baseX = kCentre + 60 * std::cos(angle), baseY = kCentre + 60 * std::sin(angle);
        const double tipX = kCentre + outer * std::cos(angle),
                     tipY = kCentre + outer * std::sin(angle);
        canvas.polygon(
            {{baseX + sideX, baseY + sideY}, {tipX, tipY}, {baseX - sideX, baseY - sideY}});
        canvas.fill(white);
        const double drop = outer + random.between(4, 10);
        canvas.circle(kCentre + drop * std::cos(angle), kCentre + drop * std::sin(angle),
                      random.between(2.5, 5));
        canvas.fill(white);
    }
    SoftShapes::wobblyPath(canvas, kCentre, kCentre, 80, outline);
    canvas.fillRadial(kCentre, kCentre, 100,
                      {{0.0, white.darker(0.04)}, {0.7, white}, {1.0, white.darker(0.1)}});
    // The popped group becomes the current source, so no other colour may be set before the paint
    // that follows.
    cairo_pop_group_to_source(canvas.cr());
    cairo_paint_with_alpha(canvas.cr(), 0.92);
    // Wet shine on the pool.
    canvas.ellipse(kCentre - 30, kCentre - 34, 26, 10);
    canvas.fill(Colour{1, 1, 1, 0.9});
    canvas.ellipse(kCentre + 40, kCentre + 30, 10, 4);
    canvas.fill(Colour{1, 1, 1, 0.8});
    set.addTexture(BurstImages::kSplatWhitePath, canvas.image());
}

// The stray drops lie 44 to 56 from the centre, clear of the yolk's radius of 38, and even the
// largest, at 56 + 5.5, stays inside the 64 pixel half width.
void addSplatYolk(ResourceSet& set) {
    constexpr int kSize = 128;
    constexpr double kCentre = kSize / 2;
    Canvas canvas(kSize, kSize);
    SeededRandom random(777);
    const Colour yolk = Colour::bytes(255, 176, 20);
    for (int i = 0; i < 5; ++i) {
        const double angle = 2 * kPiDouble * i / 5 + random.between(-0.3, 0.3);
        const double r = random.between(44, 56);
        canvas.circle(kCentre + r * std::cos(angle), kCentre + r * std::sin(angle),
                      random.between(3, 5.5));
        canvas.fill(yolk);
    }
    SoftShapes::wobblyPath(canvas, kCentre, kCentre, 38,
                           SoftShapes::Wobble::random(random, 5, 0.1));
    canvas.fillRadialKeep(
        kCentre - 12, kCentre - 14, 56,
        {{0.0, Colour::bytes(255, 236, 120)}, {0.5, yolk}, {1.0, Colour::bytes(220, 110, 0)}});
    canvas.stroke(Colour::bytes(200, 100, 0), 1.5);
    canvas.ellipse(kCentre - 14, kCentre - 16, 11, 6);
    canvas.fill(Colour{1, 1, 1, 0.85});
    set.addTexture(BurstImages::kSplatYolkPath, canvas.image());
}

}  // namespace

void BurstImages::add(ResourceSet& set) {
    const std::vector<Lump> puff = lumps(31, 6);
    // The lambda holds puff by reference, which works because addFrames() calls it only within its
    // own loop.
    addFrames(set, kSmokePath, [&](Canvas& c, int f) { drawSmoke(c, f, puff); });
    const std::vector<Lump> ball = lumps(57, 7);
    addFrames(set, kExplosionPath, [&](Canvas& c, int f) { drawExplosion(c, f, ball); });
    addSplatWhite(set);
    addSplatYolk(set);
}

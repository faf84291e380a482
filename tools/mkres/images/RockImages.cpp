/*
 * Paints procedural rocks and a comet with cairo and hands the finished images to the ResourceSet.
 * A fixed seed becomes a set of directions on a unit sphere; for each picture these are turned
 * about one shared axis and flattened by dropping z, which points at the viewer. The asteroid
 * sheets repeat that drawing once per frame, while the comet's head uses it once, unturned. The
 * comet's head and tail are separate textures that share a tint and a head radius, so they must be
 * changed together.
 */
#include "images/RockImages.h"

#include <array>
#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/SeededRandom.h"
#include "draw/SoftShapes.h"
#include "pack/ResourceSet.h"

namespace {

using Vec = std::array<double, 3>;

constexpr int kFrame = 64;
constexpr int kBigRock = 128;

// Turns v about the unit axis by angle (Rodrigues' formula).
Vec turn(const Vec& v, const Vec& axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double dot = v[0] * axis[0] + v[1] * axis[1] + v[2] * axis[2];
    const Vec cross = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                       axis[0] * v[1] - axis[1] * v[0]};
    Vec out;
    for (int i = 0; i < 3; ++i) out[i] = v[i] * c + cross[i] * s + axis[i] * dot * (1 - c);
    return out;
}

// Drawing z evenly, and not the polar angle, spreads the directions evenly over the sphere, with
// no crowding at the poles.
Vec randomDirection(SeededRandom& random) {
    const double z = random.between(-1, 1), a = random.between(0, 2 * kPiDouble);
    const double r = std::sqrt(1 - z * z);
    return {r * std::cos(a), r * std::sin(a), z};
}

// A rock as points on its surface that turn with it: craters, and for
// molten rocks the cracks that glow.
struct Rock {
    SoftShapes::Wobble outline;
    std::vector<std::pair<Vec, double>> craters;  // direction, size (share of the radius)
    // Each crack is a chain of five unit directions.
    std::vector<std::vector<Vec>> cracks;
    Colour colour;
    // Switches on only the halo; cracks are drawn whenever the list holds some.
    bool bMolten = false;

    // The same seed and counts give the same rock. Outline, craters and cracks draw from one
    // generator in that order, so one more crater also changes the cracks that follow.
    static Rock make(uint32_t seed, int craterCount, int crackCount, const Colour& colour,
                     bool bMolten) {
        SeededRandom random(seed);
        Rock rock;
        rock.outline = SoftShapes::Wobble::random(random, 5, 0.09);
        rock.colour = colour;
        rock.bMolten = bMolten;
        for (int i = 0; i < craterCount; ++i)
            rock.craters.push_back({randomDirection(random), random.between(0.12, 0.28)});
        for (int i = 0; i < crackCount; ++i) {
            std::vector<Vec> crack{randomDirection(random)};
            // Each step nudges the last point and pushes it back onto the sphere. The nudge is at
            // most 0.35 per axis, about 0.61 in length, so the sum cannot shrink to zero and the
            // division is sound.
            for (int step = 0; step < 4; ++step) {
                Vec next = crack.back();
                for (double& part : next) part += random.between(-0.35, 0.35);
                const double length =
                    std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
                for (double& part : next) part /= length;
                crack.push_back(next);
            }
            rock.cracks.push_back(crack);
        }
        return rock;
    }
};

// Very nearly of length 1 (the squares sum to 0.9988), as turn() needs; another length would
// distort the turned points. The large y part makes marks on the near side travel mainly from left
// to right.
const Vec kAxis = {0.36, 0.86, 0.36};

// The rock turned by the share turnShare of a whole turn, centred in a cell.
void drawRock(Canvas& c, const Rock& rock, double cx, double cy, double radius, double turnShare) {
    cairo_t* cr = c.cr();
    const double angle = 2 * kPiDouble * turnShare;
    // Painted before the clip is set, which would otherwise cut the halo off at the rock's edge.
    // For the lava rock it reaches 24 * 1.32 = 31.7 pixels, just inside the 32 of half a cell.
    if (rock.bMolten)
        SoftShapes::glow(c, cx, cy, radius * 1.32, Colour::bytes(255, 110, 20, 150), 0.55);
    SoftShapes::wobblyPath(c, cx, cy, radius, rock.outline, angle);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The light centre depends on the cell and not on the angle, so the lit side stays at the
    // upper left while the rock turns.
    c.fillRadial(
        cx - radius * 0.4, cy - radius * 0.45, radius * 1.7,
        {{0.0, rock.colour.lighter(0.35)}, {0.45, rock.colour}, {1.0, rock.colour.darker(0.6)}});
    for (const auto& [direction, size] : rock.craters) {
        const Vec p = turn(direction, kAxis, angle);
        // Skips craters on the far side and those almost edge-on. This also keeps the scale below
        // from reaching zero, which cairo rejects as an invalid matrix.
        if (p[2] <= 0.1) continue;
        const double x = cx + p[0] * radius * 0.9, y = cy + p[1] * radius * 0.9;
        const double r = size * radius;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Points the x axis from the rock's centre to the crater, so that the scale narrows it
        // towards the rim only: at p[2] = 0.5 it is half as wide that way and keeps its full size
        // across.
        cairo_rotate(cr, std::atan2(p[1], p[0]));
        cairo_scale(cr, p[2], 1.0);
        c.circle(0, 0, r);
        c.fill(rock.colour.darker(0.4).withAlpha(0.75));
        c.circle(r * 0.15, 0.12 * r, r * 0.8);
        c.fill(rock.colour.darker(0.15).withAlpha(0.6));
        cairo_restore(cr);
    }
    for (const std::vector<Vec>& crack : rock.cracks) {
        // Two passes: a wide orange band, then a narrow pale core on top of it.
        for (const double width : {4.0, 1.6}) {
            bool bDrawing = false;
            for (const Vec& direction : crack) {
                const Vec p = turn(direction, kAxis, angle);
                const double x = cx + p[0] * radius * 0.92, y = cy + p[1] * radius * 0.92;
                if (p[2] > 0.0) {
                    if (bDrawing)
                        cairo_line_to(cr, x, y);
                    else
                        cairo_move_to(cr, x, y);
                    bDrawing = true;
                } else {
                    // A point on the far side breaks the line, so the next visible one starts a
                    // new piece instead of being joined straight across the rock.
                    bDrawing = false;
                }
            }
            c.stroke(width > 2 ? Colour::bytes(255, 90, 10, 170) : Colour::bytes(255, 230, 120),
                     width * radius / 26);
        }
    }
    cairo_restore(cr);
    // The rim is stroked after the clip is gone, or its outer half would be cut away.
    SoftShapes::wobblyPath(c, cx, cy, radius, rock.outline, angle);
    c.stroke(rock.colour.darker(0.7).withAlpha(0.8), 1.0);
}

// The frames of a whole turn, 8 to a row, then the extra skin drawn by last.
template <typename Extra>
void addTumble(ResourceSet& set, const char* path, const Rock& rock, double radius,
               SkinRect extraSkin, Extra drawExtra) {
    // Forty frames fill 5 rows, 320 pixels, and the 128-pixel rock below them ends at 448. With
    // that rock there is room for 6 rows at most.
    Canvas canvas(512, 512);
    SkinIni skins;
    skins.addGrid(kFrame, kFrame, 8, RockImages::kTumbleFrames);
    for (int f = 0; f < RockImages::kTumbleFrames; ++f) {
        const SkinRect& s = skins.skins()[size_t(f)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        // Dividing by the frame count, not by one less, ends at 39/40 of a turn, so frame 0
        // follows without a repeated picture.
        drawRock(canvas, rock, kFrame / 2.0, kFrame / 2.0, radius,
                 f / double(RockImages::kTumbleFrames));
        canvas.endCell();
    }
    // Added after the grid so that its index is kTumbleFrames.
    skins.add(extraSkin);
    canvas.beginCell(extraSkin.left, extraSkin.top, extraSkin.width, extraSkin.height);
    drawExtra(canvas);
    canvas.endCell();
    set.addTexture(path, canvas.image(), skins);
}

void addAsteroids(ResourceSet& set) {
    // Whole rows only: a frame count that is no multiple of 8 would round down and put the extra
    // skin over the last row.
    const int extraTop = (RockImages::kTumbleFrames / 8) * kFrame;
    const Rock rock = Rock::make(1201, 9, 0, Colour::bytes(138, 122, 106), false);
    const Rock bigRock = Rock::make(1202, 16, 0, Colour::bytes(128, 114, 100), false);
    addTumble(set, RockImages::kAsteroidPath, rock, 26, {0, extraTop, kBigRock, kBigRock},
              [&](Canvas& c) { drawRock(c, bigRock, kBigRock / 2.0, kBigRock / 2.0, 58, 0.1); });
    const Rock lava = Rock::make(1301, 5, 6, Colour::bytes(74, 52, 44), true);
    addTumble(set, RockImages::kAsteroidLavaPath, lava, 24, {0, extraTop, kFrame, kFrame},
              [&](Canvas& c) { drawRock(c, lava, kFrame / 2.0, kFrame / 2.0, 24, 0.0); });
}

const Colour kIce = Colour::bytes(170, 190, 230);
const Colour kComa = Colour::bytes(190, 170, 255);

void addComet(ResourceSet& set) {
    constexpr int kSize = 256;
    constexpr double kCentre = kSize / 2.0;
    Canvas canvas(kSize, kSize);
    SoftShapes::glow(canvas, kCentre, kCentre, 127, kComa.withAlpha(0.55), 0.2);
    SoftShapes::glow(canvas, kCentre, kCentre, 80, Colour::bytes(230, 235, 255, 160), 0.3);
    const Rock nucleus = Rock::make(1401, 10, 0, kIce, false);
    // The radius 46 must match kHeadRadius in addCometTail.
    drawRock(canvas, nucleus, kCentre, kCentre, 46, 0.0);
    set.addTexture(RockImages::kCometPath, canvas.image());
}

// The tail is drawn from its root at the right (around the head) out to
// its end at the left, and the skin is moved left so that the head sits
// kHeadOffset units behind the sprite's position, as the comet places it.
void addCometTail(ResourceSet& set) {
    constexpr int kWidth = 256, kHeight = 128;
    constexpr double kHeadOffset = 60, kHeadRadius = 46, kMiddle = kHeight / 2.0;
    constexpr double kRoot = kWidth - kHeadRadius;  // the head's centre in the image
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    // Outlines a plume from the left edge to a half circle round the head; with rootHalf 46 that
    // ends exactly at the image's right edge, 210 + 46 = 256.
    auto plume = [&](double rootHalf, double endHalf) {
        cairo_move_to(cr, 0, kMiddle - endHalf);
        cairo_curve_to(cr, kRoot * 0.5, kMiddle - endHalf, kRoot - 20, kMiddle - rootHalf, kRoot,
                       kMiddle - rootHalf);
        cairo_arc(cr, kRoot, kMiddle, rootHalf, -kPiDouble / 2, kPiDouble / 2);
        cairo_curve_to(cr, kRoot - 20, kMiddle + rootHalf, kRoot * 0.5, kMiddle + endHalf, 0,
                       kMiddle + endHalf);
        cairo_close_path(cr);
    };
    // The head's centre lies at 210 / 256 = 0.82, where the tint is already fading; it is gone by
    // 0.92, so no hard edge shows in front of the head.
    const Canvas::Stops fade = {{0.0, kComa.withAlpha(0.0)},
                                {0.55, kComa.withAlpha(0.45)},
                                {0.72, kComa.lighter(0.3).withAlpha(0.55)},
                                {0.82, kComa.withAlpha(0.2)},
                                {0.92, kComa.withAlpha(0.0)}};
    plume(kHeadRadius, 62);
    canvas.fillLinear(0, 0, kWidth, 0, fade);
    plume(kHeadRadius * 0.5, 26);
    canvas.fillLinear(0, 0, kWidth, 0,
                      {{0.0, Colour{1, 1, 1, 0.0}},
                       {0.6, Colour{1, 1, 1, 0.5}},
                       {0.72, Colour{1, 1, 1, 0.5}},
                       {0.84, Colour{1, 1, 1, 0.0}}});
    SeededRandom random(1501);
    // Streaks fan out from 0.4 to 1.8 times their random offset: at most 12 pixels off the middle
    // at the root and 54 at the end, inside the half height of 64.
    for (int i = 0; i < 7; ++i) {
        const double y = kMiddle + random.between(-30, 30);
        cairo_move_to(cr, kRoot - 30, kMiddle + (y - kMiddle) * 0.4);
        cairo_curve_to(cr, kRoot * 0.6, y, kRoot * 0.3, y * 1.0, 0, kMiddle + (y - kMiddle) * 1.8);
        canvas.stroke(Colour{1, 1, 1, 0.18}, random.between(1.5, 3.5));
    }
    SkinIni skins;
    // The head's centre is 210 - 128 = 82 right of the skin's centre; moving the picture by -(60 -
    // 46 + 128) = -142 puts it at -60.
    skins.add({0, 0, kWidth, kHeight, -int(kHeadOffset - kHeadRadius + kWidth / 2), 0});
    set.addTexture(RockImages::kCometTailPath, canvas.image(), skins);
}

}  // namespace

// Each step seeds its own generators, so their order does not change the pictures.
void RockImages::add(ResourceSet& set) {
    addAsteroids(set);
    addComet(set);
    addCometTail(set);
}
